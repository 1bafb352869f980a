/*
 * Checks a mission held in a World and returns its problems as lines of text, an empty list
 * meaning that none of these rules is broken. Run looks at the ship slots first, then at the
 * orders and script shape of used slots, then at the objectives and last at the hidden ships. The
 * order matters: order lines fill three sets of ship numbers, the objectives read two of them and
 * add to the third, and the closing loop reads that one. A problem does not end the run, so one
 * call reports on the whole mission.
 */
#include "makemission/mission_check.h"

#include <cctype>
#include <set>

#include "core/ship_classes.h"
#include "core/world.h"

namespace {

// The type of a ship that stays hidden until a CREATE brings it in. It is also the highest type
// that Slot accepts.
constexpr int Placeholder = InertType;

// Words at single blanks, as the game splits them; a leading, trailing or
// doubled blank leaves an empty word, which counts as a word here too.
std::vector<std::string> Words(const std::string& line) {
  // Starting with one empty word means the result is never empty, so callers may read words[0] at
  // once. Two blanks between A and B give three words, the middle one empty.
  std::vector<std::string> words(1);
  for (char c : line) {
    if (c == ' ')
      words.emplace_back();
    else
      words.back() += c;
  }
  return words;
}

// Takes an optional minus, at least one digit and at most one point: -3.5 and .5 pass, while a
// lone minus, +3 and 1E3 fail. An empty word fails too, as no digit is found.
bool IsNumber(const std::string& word) {
  size_t k = word[0] == '-' ? 1 : 0;
  bool digits = false, point = false;
  for (; k < word.size(); ++k) {
    if (std::isdigit(static_cast<unsigned char>(word[k])))
      digits = true;
    else if (word[k] == '.' && !point)
      point = true;
    else
      return false;
  }
  return digits;
}

// Callers test this before std::stoi, which throws on a word without a number. A minus sign
// passes, so the range still has to be checked.
bool IsWhole(const std::string& word) {
  return IsNumber(word) && word.find('.') == std::string::npos;
}

bool HasLowerCase(const std::string& text) {
  for (char c : text) {
    if (std::islower(static_cast<unsigned char>(c)))
      return true;
  }
  return false;
}

// Good for one Run, because the problem list and the sets are never cleared. The World is held by
// reference and must outlive the checker.
class Checker {
 public:
  explicit Checker(const World& w) : w_(w) {}

  std::vector<std::string> Run() {
    if (w_.PlayerClass < 1 || w_.PlayerClass > LastSmallCraft)
      Problem("the player's class is " + std::to_string(w_.PlayerClass) +
              ", not 1..4");
    for (int s = 1; s <= MaxShips; ++s)
      Slot(s);
    // The orders of all ships are read before any objective, since a line of ship 20 may change
    // the side of a ship that objective 1 names.
    for (int s = 1; s <= MaxShips; ++s) {
      if (Used(s)) {
        for (int k = 1; k <= MaxOrderLines; ++k)
          OrderLine(s, k);
        ScriptShape(s);
      }
    }
    bool goal = false;
    // The call stands left of the || so that each objective is checked even after a goal is found;
    // swapped round, later lines would be skipped.
    for (int b = 1; b <= MaxObjectives; ++b)
      goal = ObjectiveLine(b) || goal;
    if (!goal)
      Problem(
          "no DESTROY or COMPLETE objective: the mission would end at "
          "once");
    // Must come last: a hidden ship may be created by an order or by an objective.
    for (int s = 1; s <= MaxShips; ++s) {
      if (Used(s) && w_.ShipType[s] == Placeholder && !created_.count(s))
        Problem("ship " + std::to_string(s) +
                " is hidden (type 11) but nothing creates it");
    }
    return problems_;
  }

 private:
  void Problem(const std::string& text) { problems_.push_back(text); }

  // The range is tested before the array is read, so a number straight from a script, such as 0 or
  // -4, may be passed in. Hidden ships count as used.
  bool Used(int s) const {
    return s >= 1 && s <= MaxShips && w_.ShipType[s] != NoShip;
  }

  std::string Where(int s, int k) const {
    return "ship " + std::to_string(s) + " line " + std::to_string(k) + ": ";
  }

  void Slot(int s) {
    const std::string ship = "ship " + std::to_string(s) + ": ";
    float type = w_.ShipType[s];
    // The type is stored as a float, so 2.5 is caught by comparing it with its truncated value 2.
    // The other fields are not looked at when the type makes no sense.
    if (type != static_cast<int>(type) || type < 0 || type > Placeholder) {
      Problem(ship + "type is not a whole number 0..11");
      return;
    }
    if (type == 0) {
      // An empty slot with hull points counts as departed, and one with a
      // name or orders was meant to be something: keep empty slots blank.
      bool blank = w_.ShipName[s].empty() && w_.ShipCargo[s].empty() &&
                   w_.ShipHealth[s] == 0;
      for (int k = 1; k <= MaxOrderLines; ++k)
        blank = blank && w_.ShipOrders[s][k].empty();
      if (!blank)
        Problem(ship +
                "an empty slot (type 0) holds a ship's fields; hide "
                "a ship with type 11");
      return;
    }
    if (w_.ShipAlleg[s] < 1 || w_.ShipAlleg[s] > 3)
      Problem(ship + "allegiance is not 1..3");
    if (w_.ShipHealth[s] <= 0)
      Problem(ship + "has no hull points");
    if (w_.ShipName[s].empty())
      Problem(ship + "has no name");
    if (HasLowerCase(w_.ShipName[s]) || HasLowerCase(w_.ShipCargo[s]))
      Problem(ship + "name and cargo are upper case");
    // Both 0 and 360 are accepted.
    if (w_.ShipAngle[s] < 0 || w_.ShipAngle[s] > 360)
      Problem(ship + "heading is not 0..360");
    if (w_.ShipPc[s] < 1 || w_.ShipPc[s] > MaxOrderLines)
      Problem(ship + "its script starts outside lines 1..20");
    if (w_.ShipOrderState[s] != 0)
      Problem(ship + "its order register does not start at 0");
  }

  // A slot argument: a ship of this mission.
  void SlotWord(int s, int k, const std::string& word) {
    // Used is asked only once the word is known to be whole, which keeps other text away from
    // std::stoi.
    if (!IsWhole(word) || !Used(std::stoi(word)))
      Problem(Where(s, k) + "\"" + word + "\" is not a ship of this mission");
  }

  void NumberWord(int s, int k, const std::string& word) {
    if (!IsNumber(word))
      Problem(Where(s, k) + "\"" + word + "\" is not a number");
  }

  void OrderLine(int s, int k) {
    const std::string& line = w_.ShipOrders[s][k];
    if (line.empty())
      return;
    // The word count and the blanks are settled first, so that the branches below work on words
    // that are not empty.
    std::vector<std::string> words = Words(line);
    if (words.size() > MaxWords) {
      Problem(Where(s, k) + "more than ten words");
      return;
    }
    for (const auto& word : words) {
      if (word.empty()) {
        Problem(Where(s, k) + "a leading, trailing or doubled blank");
        return;
      }
    }
    if (HasLowerCase(line))
      Problem(Where(s, k) + "orders are written in upper case");
    const std::string& order = words[0];
    size_t n = words.size();
    // How many words the order takes, fewest and most.
    auto count = [&](size_t fewest, size_t most) {
      // The order's own name is one of the n words, so the message takes one off: count(3, 4) for
      // ATTACK reads as 2..3 arguments.
      if (n < fewest || n > most) {
        Problem(Where(s, k) + order + " takes " + std::to_string(fewest - 1) +
                (most != fewest ? ".." + std::to_string(most - 1) : "") +
                " argument(s)");
        return false;
      }
      return true;
    };
    if (order == "RETURN" || order == "SKIP" || order == "WARP") {
      count(1, 1);
    } else if (order == "IFDEAD" || order == "DOCKSHIP" ||
               order == "ACTIVATE") {
      if (count(2, 2))
        SlotWord(s, k, words[1]);
    } else if (order == "MULTI") {
      // At most eight targets, so that the word after the last one is an
      // empty word within the table. MULTI alone waits for an ACTIVATE.
      if (count(1, 9)) {
        for (size_t j = 1; j < n; ++j) {
          // Y is accepted in place of a ship number, here and as the target of ATTACK.
          if (words[j] != "Y")
            SlotWord(s, k, words[j]);
        }
      }
    } else if (order == "ATTACK") {
      if (count(3, 4)) {
        if (words[1] != "Y")
          SlotWord(s, k, words[1]);
        if (words[1] == std::to_string(s))
          Problem(Where(s, k) + "a ship attacks itself");
        NumberWord(s, k, words[2]);
        if (n == 4 && words[3] != "H")
          Problem(Where(s, k) + "the fourth word of ATTACK is H or nothing");
      }
    } else if (order == "CREATE") {
      if (count(3, 3)) {
        SlotWord(s, k, words[1]);
        CreatedType(s, k, words[1], words[2]);
      }
    } else if (order == "DOCK") {
      if (count(2, 2) && (!IsWhole(words[1]) || std::stoi(words[1]) < 1))
        Problem(Where(s, k) + "DOCK counts whole frames, 1 or more");
    } else if (order == "CARGO") {
      // Only the second argument has to be a ship; the first is not examined.
      if (count(3, 3))
        SlotWord(s, k, words[2]);
    } else if (order == "CALG") {
      if (count(3, 3)) {
        SlotWord(s, k, words[1]);
        // Only a change to side 2 or 3 is remembered, because the DESTROY check asks whether a
        // ship that starts on side 1 ever leaves it. CALG 5 2 records ship 5, CALG 5 1 does not.
        if (words[2] != "1" && words[2] != "2" && words[2] != "3")
          Problem(Where(s, k) + "an allegiance is 1, 2 or 3");
        else if (IsWhole(words[1]) && words[2] != "1")
          turncoats_.insert(std::stoi(words[1]));
      }
    } else if (order == "WARPTO" || order == "MOVE") {
      // Both orders take two numbers, and MOVE alone may add a flag.
      if (count(3, order == "MOVE" ? 4 : 3)) {
        NumberWord(s, k, words[1]);
        NumberWord(s, k, words[2]);
        if (n == 4 && words[3] != "2")
          Problem(Where(s, k) + "the speed flag of MOVE is 2 or nothing");
      }
    } else {
      Problem(Where(s, k) + "unknown order \"" + order + "\"");
    }
  }

  // CREATE n 0 takes ship n out of the area with its hull points kept: it
  // counts as gone safely, like a ship that warped out (a pod taken aboard).
  void CreatedType(int s, int k, const std::string& slot,
                   const std::string& type) {
    if (!IsWhole(type) || std::stoi(type) < 0 || std::stoi(type) > 10) {
      Problem(Where(s, k) + "a created ship's type is 1..10 (0 removes it)");
      return;
    }
    // Returns without a message because SlotWord has already reported this word.
    if (!IsWhole(slot) || !Used(std::stoi(slot)))
      return;
    int n = std::stoi(slot);
    // Comes before the hidden test, as a ship being taken away need not have started hidden.
    // COMPLETE later accepts a ship in this set.
    if (std::stoi(type) == 0) {
      removed_.insert(n);
      return;
    }
    if (w_.ShipType[n] != Placeholder)
      Problem(Where(s, k) + "creates ship " + slot +
              ", which is not hidden (type 11)");
    created_.insert(n);
  }

  // The script never runs past line 20, and every line can be reached.
  void ScriptShape(int s) {
    const auto& lines = w_.ShipOrders[s];
    // Stays 0 for a ship without orders, and both checks below then find nothing.
    int last = 0;
    for (int k = 1; k <= MaxOrderLines; ++k) {
      if (!lines[k].empty())
        last = k;
    }
    for (int k = 1; k < last; ++k) {
      if (lines[k].empty())
        Problem(Where(s, k) +
                "empty line inside the script: the script "
                "restarts here and never runs line " +
                std::to_string(k + 1));
    }
    if (last == MaxOrderLines) {
      std::vector<std::string> words = Words(lines[last]);
      const std::string& order = words[0];
      // WARP never moves the line on: the ship leaves on it.
      bool stays = order == "RETURN" || order == "MULTI" || order == "WARP" ||
                   (order == "ATTACK" && words.size() > 1 && words[1] == "Y");
      if (!stays)
        Problem(Where(s, last) +
                "the script would run past line 20; end "
                "it with RETURN, MULTI, WARP or ATTACK Y");
    }
  }

  // True for a DESTROY or COMPLETE line.
  bool ObjectiveLine(int b) {
    const std::string& line = w_.Objective[b];
    if (line.empty())
      return false;
    const std::string where = "objective " + std::to_string(b) + ": ";
    std::vector<std::string> words = Words(line);
    const std::string& kind = words[0];
    if (kind == "DESTROY" || kind == "COMPLETE") {
      // A faulty DESTROY or COMPLETE line still returns true, so that Run does not also complain
      // that the mission has no goal.
      if (words.size() != 2) {
        Problem(where + kind + " names one ship and nothing else");
        return true;
      }
      if (!IsWhole(words[1]) || !Used(std::stoi(words[1]))) {
        Problem(where + "\"" + words[1] + "\" is not a ship of this mission");
        return true;
      }
      int n = std::stoi(words[1]);
      // The side is the one the ship starts on; turncoats_ covers a later change made by CALG.
      if (kind == "DESTROY" && w_.ShipAlleg[n] == 1 && !turncoats_.count(n))
        Problem(where + "ship " + words[1] +
                " is on the player's side and never changes sides: the "
                "player's guns cannot hurt it");
      // Two ways of leaving count: a WARP line in the ship's own script, or a CREATE order with
      // type 0 from any ship.
      if (kind == "COMPLETE" && !HasWarp(n) && !removed_.count(n))
        Problem(where + "ship " + words[1] +
                " never warps out nor is taken aboard");
      return true;
    }
    if (kind == "CREATE") {
      // The words after CREATE are a time, a ship and a type, whereas the order of the same name
      // has no time.
      if (words.size() != 4 || !IsWhole(words[1]) || std::stoi(words[1]) < 0) {
        Problem(where + "CREATE takes a second, a ship and a type");
        return false;
      }
      if (!IsWhole(words[2]) || !Used(std::stoi(words[2]))) {
        Problem(where + "\"" + words[2] + "\" is not a ship of this mission");
        return false;
      }
      int n = std::stoi(words[2]);
      if (w_.ShipType[n] != Placeholder)
        Problem(where + "creates ship " + words[2] +
                ", which is not hidden (type 11)");
      // Type 0 is refused here, although the CREATE order allows it for removing a ship.
      if (!IsWhole(words[3]) || std::stoi(words[3]) < 1 ||
          std::stoi(words[3]) > 10)
        Problem(where + "a created ship's type is 1..10");
      // Recorded even when the type is wrong, so that one mistake does not also bring the message
      // that nothing creates the ship.
      created_.insert(n);
      return false;
    }
    Problem(where + "unknown objective \"" + kind + "\"");
    return false;
  }

  // The whole line must be WARP, so a WARPTO does not count as leaving.
  bool HasWarp(int s) const {
    for (int k = 1; k <= MaxOrderLines; ++k) {
      if (w_.ShipOrders[s][k] == "WARP")
        return true;
    }
    return false;
  }

  const World& w_;
  std::vector<std::string> problems_;
  // Ships that some CREATE, order or objective, brings in.
  std::set<int> created_;
  // Ships that a CALG order moves to side 2 or 3.
  std::set<int> turncoats_;
  // Ships that a CREATE order with type 0 takes out of the area.
  std::set<int> removed_;
};

}  // namespace

// A new Checker for each call keeps the findings of one mission out of the next.
std::vector<std::string> CheckMission(const World& w) {
  return Checker(w).Run();
}
