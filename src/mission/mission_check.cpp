#include "mission/mission_check.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <memory>
#include <new>
#include <set>

#include "core/fatal.h"
#include "core/numbers.h"
#include "core/order_words.h"
#include "core/ship_classes.h"
#include "core/upper_case.h"
#include "core/world.h"
#include "mission/mission_file.h"
#include "mission/text_file.h"

namespace {

// Copied from OrderWords, so a word added there passes as a keyword here. OrderLine then needs a
// branch for it, or its last branch checks it as if it were WARPTO.
const std::vector<std::string> OrderKeywords = [] {
  std::vector<std::string> words;
  for (const OrderWord& k : OrderWords)
    words.emplace_back(k.word);
  return words;
}();
const std::vector<std::string> ObjectiveWords = {"COMPLETE", "DESTROY",
                                                 "CREATE"};

// The words of a line as the game splits them: every blank starts a new
// word, so a leading or doubled blank leaves an empty word.
std::vector<std::string> Words(const std::string& line) {
  // Starting with one empty word means that even an empty line has words[0]. "MOVE  5" with two
  // blanks gives "MOVE", "" and "5".
  std::vector<std::string> words(1);
  for (char c : line) {
    if (c == ' ')
      words.emplace_back();
    else
      words.back() += c;
  }
  return words;
}

bool HasLowerCase(const std::string& text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return c >= 'a' && c <= 'z'; });
}

bool Known(const std::vector<std::string>& words, const std::string& word) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

// The whole number the game takes from a word (rounded, clamped).
int SlotOf(const std::string& word) {
  return ToInt16(WordValue(word));
}

// A number written plainly: an optional minus, digits, at most one point.
bool IsNumber(const std::string& word) {
  size_t k = !word.empty() && word[0] == '-' ? 1 : 0;
  // A lone "-" or "." has no digit and fails. "5." and ".5" pass, while "+5" fails because a plus
  // sign is not accepted.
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

bool IsWhole(const std::string& word) {
  return IsNumber(word) && word.find('.') == std::string::npos;
}

bool InSlots(int s) {
  // Slot 0 passes, as the ship tables have room for it, but Ship refuses it. A caller that needs a
  // real ship must test for 1 or more as well.
  return s >= 0 && s <= MaxShips;
}

std::string Num(int n) {
  return std::to_string(n);
}

// A word of the mission as a message quotes it: a long one is cut, so that
// a file of one huge line gives a message of a line.
std::string Shown(const std::string& word) {
  constexpr size_t Longest = 40;
  return word.size() <= Longest ? word : word.substr(0, Longest) + "...";
}

// A value as the game writes it, without the blank that stands for a plus.
std::string ValueText(double v) {
  std::string text = NumText(v);
  return text[0] == ' ' ? text.substr(1) : text;
}

bool OutsideInt16(double v) {
  const double r = RoundHalfEven(v);
  return r < -32768 || r > 32767;
}

// How a script's line hands on: to the next line, back to line 1, or not
// at all until another ship's ACTIVATE moves it (a wait, MULTI, WARP, an
// attack on the player, who never leaves).
enum class Flow : uint8_t { Next, Restart, Stays };

Flow FlowOf(const std::string& text) {
  if (text.empty())
    return Flow::Restart;
  std::vector<std::string> words = Words(text);
  const std::string order = UpperCase(words[0]);
  if (order == "RETURN")
    return Flow::Restart;
  const bool attacksPlayer =
      order == "ATTACK" && words.size() > 1 && UpperCase(words[1]) == "Y";
  if (OrderOf(order) == Order::None || order == "MULTI" || order == "WARP" ||
      attacksPlayer)
    return Flow::Stays;
  return Flow::Next;
}

class Checker {
 public:
  Checker(const World& w, CheckRules rules, const TypedLine* typed,
          int onlyLine)
      : w_(w),
        campaign_(rules == CheckRules::Campaign),
        typed_(typed),
        only_(onlyLine) {}

  std::vector<Finding> Run() {
    Gather();
    for (int s = 1; s <= MaxShips; ++s)
      if (Asked(s))
        Slot(s);
    for (int s = 1; s <= MaxShips; ++s) {
      if (!Asked(s) || !Scripted(s))
        continue;
      for (int k = 1; k <= MaxOrderLines; ++k)
        OrderLine(s, k);
      ScriptEnd(s);
    }
    if (!campaign_)
      for (int s = 1; s <= MaxShips; ++s)
        if (Scripted(s))
          Cuts(s);
    bool goal = false;
    for (int b = 1; b <= MaxObjectives; ++b)
      goal = ObjectiveLine(b) || goal;
    BothGoals();
    if (!goal)
      Add(ObjectiveFileLine(1), campaign_ ? Severity::Error : Severity::Warning,
          "",
          "no DESTROY or COMPLETE objective: the mission completes in its "
          "first frame");
    if (w_.PlayerClass < 1 || w_.PlayerClass > LastSmallCraft)
      Add(ClassFileLine, campaign_ ? Severity::Error : Severity::Warning, "",
          "the player's class " + Num(w_.PlayerClass) + " is outside 1 to 4");
    std::stable_sort(
        found_.begin(), found_.end(),
        [](const Finding& a, const Finding& b) { return a.line < b.line; });
    return found_;
  }

 private:
  const std::string& Order(int s, int k) const {
    if (typed_ && typed_->slot == s && typed_->line == k)
      return typed_->text;
    return w_.ShipOrders[s][k];
  }
  const std::string& Objective(int b) const {
    // A typed line with slot 0 is an objective; its line number then counts objectives rather than
    // order lines.
    if (typed_ && typed_->slot == 0 && typed_->line == b)
      return typed_->text;
    return w_.Objective[b];
  }

  // Whether slot s's findings are wanted: everything a slot's checks find
  // lies in its own block of lines, so a check of one line skips the rest.
  bool Asked(int s) const {
    return only_ == 0 ||
           (only_ >= SlotFieldLine(s, 1) && only_ <= SlotFieldLine(s, 31));
  }

  void Add(int line, Severity severity, const std::string& where,
           const std::string& text) {
    // The one place where findings are limited to the wanted line. The checks may therefore report
    // freely on other lines while they look for what concerns this one.
    if (only_ == 0 || line == only_)
      found_.push_back({line, severity, where, text});
  }
  void Error(int line, const std::string& where, const std::string& text) {
    Add(line, Severity::Error, where, text);
  }
  void Warning(int line, const std::string& where, const std::string& text) {
    Add(line, Severity::Warning, where, text);
  }
  // A rule only the campaign keeps.
  void Strict(int line, const std::string& where, const std::string& text) {
    if (campaign_)
      Error(line, where, text);
  }

  bool Present(int s) const { return w_.ShipType[s] != NoShip; }
  // A slot whose script the checker reads: a ship, or order lines that a
  // CREATE may bring to life.
  bool Scripted(int s) const {
    if (Present(s))
      return true;
    for (int k = 1; k <= MaxOrderLines; ++k)
      if (!Order(s, k).empty())
        return true;
    return false;
  }
  // A slot that holds a ship at some time of the mission.
  bool Ship(int s) const {
    // The range test comes first because it guards the ship table: callers may pass a number
    // straight from an order.
    return s >= 1 && s <= MaxShips && (Present(s) || created_.count(s));
  }
  // A ship of the mission in the campaign's sense: a whole slot number of a
  // slot with a type.
  bool MissionShip(const std::string& word) const {
    // IsWhole rejects a word such as "3.4", which SlotOf alone would round to slot 3. The range
    // tests must precede Present, which indexes the ship table.
    return IsWhole(word) && SlotOf(word) >= 1 && SlotOf(word) <= MaxShips &&
           Present(SlotOf(word));
  }

  static std::string ShipWhere(int s) { return "ship " + Num(s); }
  static std::string LineWhere(int s, int k) {
    return "ship " + Num(s) + " line " + Num(k);
  }

  // What the whole mission does to its slots: which are created (and how
  // often they may come back), taken aboard (CREATE n 0), warp out or
  // change sides, counting only the lines a script can reach.
  void Gather() {
    for (int s = 1; s <= MaxShips; ++s)
      for (int k = 1; k <= MaxOrderLines; ++k) {
        std::vector<std::string> words = Words(Order(s, k));
        if (UpperCase(words[0]) == "ACTIVATE" && words.size() >= 2)
          activated_.insert(SlotOf(words[1]));
      }
    for (int s = 1; s <= MaxShips; ++s) {
      Reach(s);
      for (int k = 1; k <= MaxOrderLines; ++k) {
        const std::string& text = Order(s, k);
        // Only these three orders tell; the others are not split.
        const std::string order = UpperCase(text.substr(0, text.find(' ')));
        if (order != "WARP" && order != "CREATE" && order != "CALG")
          continue;
        if (!reach_[s][k])
          continue;
        std::vector<std::string> words = Words(text);
        if (order == "WARP")
          warps_.insert(s);
        if (order == "CREATE" && words.size() >= 3)
          Created(SlotOf(words[1]), WordValue(words[2]), s);
        if (order == "CALG" && words.size() >= 3 &&
            ToInt16(WordValue(words[2])) != 1)
          turncoats_.insert(SlotOf(words[1]));
      }
    }
    for (int b = 1; b <= MaxObjectives; ++b) {
      std::vector<std::string> words = Words(Objective(b));
      if (UpperCase(words[0]) == "CREATE" && words.size() >= 4)
        Created(SlotOf(words[2]), WordValue(words[3]), 0);
    }
  }
  // A CREATE of slot n with type t, in the script of slot `by` (0 for an
  // objective). Each such line runs once; one in n's own script cannot
  // bring n back, as it runs only while n is there.
  void Created(int n, double type, int by) {
    if (type == 0) {
      removed_.insert(n);
      return;
    }
    created_.insert(n);
    if (type != InertType && n != by)
      ++arrivals_[n];
  }

  // The lines of slot s's script that can ever run: from its start line on,
  // each line to the next unless it restarts or stays; an ACTIVATE of s
  // anywhere may move any line on.
  void Reach(int s) {
    const bool activated = activated_.count(s) > 0;
    const int pc = w_.ShipPc[s];
    std::vector<int> todo{pc >= 1 && pc <= MaxOrderLines ? pc : 1};
    while (!todo.empty()) {
      // Past line 20 reads as an empty line, which restarts the script.
      const int k = todo.back() > MaxOrderLines ? 1 : todo.back();
      todo.pop_back();
      if (reach_[s][k])
        continue;
      reach_[s][k] = true;
      const Flow flow = FlowOf(Order(s, k));
      if (flow == Flow::Restart)
        todo.push_back(1);
      if (flow == Flow::Next || activated)
        todo.push_back(k + 1);
    }
  }

  void Slot(int s) {
    // Kept as a float so that a fractional type can be noticed; converting it to int would hide
    // 2.5 as 2.
    const float type = w_.ShipType[s];
    const std::string where = ShipWhere(s);
    if (type < 0 || type > InertType) {
      Error(SlotFieldLine(s, 3), where,
            "type " + NumText(type).substr(type < 0 ? 0 : 1) +
                " is outside 0 to 11");
    } else if (type != static_cast<int>(type)) {
      Strict(SlotFieldLine(s, 3), where, "the type is not a whole number");
    }
    // Tested before the return for empty slots, since a slot with order lines but no ship may
    // still be created and run its script.
    if (Scripted(s) && (w_.ShipPc[s] < 1 || w_.ShipPc[s] > MaxOrderLines))
      Error(SlotFieldLine(s, 25), where,
            "the script starts at line " + Num(w_.ShipPc[s]) +
                ", outside 1 to 20");
    if (!Ship(s)) {
      // Outside the campaign, leftovers in a slot that never holds a ship are accepted without a
      // finding.
      if (campaign_ && !Blank(s))
        Error(SlotFieldLine(s, 1), where,
              "an empty slot holds a ship's fields; hide a ship with type "
              "11");
      return;
    }
    if (w_.ShipAlleg[s] < 1 || w_.ShipAlleg[s] > 3)
      Error(SlotFieldLine(s, 30), where,
            "allegiance " + Num(w_.ShipAlleg[s]) + " is outside 1 to 3");
    if (type == InertType && !created_.count(s))
      Warning(SlotFieldLine(s, 3), where,
              "a hidden ship (type 11) that nothing creates");
    // A hidden ship counts as shootable here because a CREATE can give it another type. Types
    // between LastShipClass and 11, and slots that start empty, are not asked for hull points.
    const bool shootable =
        (type >= 1 && type <= LastShipClass) || type == InertType;
    if (shootable && w_.ShipHealth[s] <= 0) {
      if (campaign_)
        Error(SlotFieldLine(s, 28), where, "has no hull points");
      else if (type != InertType)
        Warning(SlotFieldLine(s, 28), where,
                "a ship that can be shot has no hull points");
    }
    // The checks below are campaign rules only. The ones above also hold for other missions, some
    // of them as warnings.
    if (!campaign_)
      return;
    if (w_.ShipName[s].empty())
      Error(SlotFieldLine(s, 29), where, "has no name");
    // Name and cargo share one finding, placed on the name's line even when only the cargo has
    // lower-case letters.
    if (HasLowerCase(w_.ShipName[s]) || HasLowerCase(w_.ShipCargo[s]))
      Error(SlotFieldLine(s, 29), where, "name and cargo are upper case");
    if (w_.ShipAngle[s] < 0 || w_.ShipAngle[s] > 360)
      Error(SlotFieldLine(s, 4), where, "heading is not 0..360");
    if (w_.ShipOrderState[s] != 0)
      Error(SlotFieldLine(s, 26), where,
            "its order register does not start at 0");
  }

  // An empty slot with nothing in it: hull points would make it count as
  // departed, a name or orders mean it was meant to be something.
  bool Blank(int s) const {
    bool blank = w_.ShipName[s].empty() && w_.ShipCargo[s].empty() &&
                 w_.ShipHealth[s] == 0;
    for (int k = 1; k <= MaxOrderLines; ++k)
      blank = blank && Order(s, k).empty();
    return blank;
  }

  // The spacing of a line's words; false when the line is beyond the table.
  bool Spacing(int line, const std::string& where, const std::string& text,
               const std::vector<std::string>& words) {
    if (words.size() > static_cast<size_t>(MaxWords)) {
      // Returning false makes the caller drop the line, so nothing further is reported about words
      // that would be lost anyway.
      Error(line, where,
            "more than ten words: the words past the tenth are lost");
      return false;
    }
    bool doubled = false;
    // Looks only between the first and last word, and wants a filled word before the empty one. "A
    // B" is doubled; "  A" and "A " are not, and count as a leading and a trailing blank.
    for (size_t j = 1; j + 1 < words.size(); ++j)
      doubled = doubled || (words[j].empty() && !words[j - 1].empty());
    if (campaign_ &&
        (words.front().empty() || words.back().empty() || doubled)) {
      Error(line, where, "a leading, trailing or doubled blank");
      // True, because the words can still be checked. This return also skips the case test below,
      // so a line with bad spacing gets no second finding for lower case.
      return true;
    }
    if (doubled)
      Warning(line, where,
              "more than one blank between words: each blank starts a word");
    if (campaign_ && HasLowerCase(text))
      Error(line, where, "lines are written in upper case");
    return true;
  }

  // The first word: a keyword (perhaps in lower case), a deliberate wait, or
  // a slip. Returns the keyword, or empty.
  std::string Keyword(int line, const std::string& where,
                      const std::string& first,
                      const std::vector<std::string>& keywords, bool orders) {
    std::string word = UpperCase(first);
    if (first.empty())
      return "";  // a leading blank: the line waits, or does nothing
    if (Known(keywords, word)) {
      if (HasLowerCase(first) && !campaign_)
        Warning(line, where,
                "lower-case keyword " + first + ": written " + word);
      return word;
    }
    // WAIT says that the line waits on purpose; TN and TC are the editor's
    // naming lines, which it empties as soon as it reads them.
    if (!campaign_ && orders &&
        (word == "WAIT" || word == "TN" || word == "TC"))
      return "";
    const std::string near = NearestKeyword(word, keywords);
    const std::string shown = Shown(word);
    if (campaign_)
      Error(line, where,
            (orders ? "unknown order \"" : "unknown objective \"") + shown +
                "\"");
    else if (!near.empty())
      Warning(line, where, shown + ": did you mean " + near + "?");
    else if (orders)
      Warning(line, where,
              shown +
                  " is no order: the ship waits here (WAIT or a leading blank "
                  "says so)");
    else
      Warning(line, where,
              shown + " is no objective: the game reads nothing in this line");
    return "";
  }

  // A slot argument; returns the slot, or -1 when it names none.
  int SlotWord(int line, const std::string& where, const std::string& word) {
    const int n = SlotOf(word);
    if (!InSlots(n)) {
      Error(line, where, "slot " + Shown(word) + " is outside 0 to 50");
      return -1;
    }
    if (campaign_ && !MissionShip(word))
      Error(line, where,
            "\"" + Shown(word) + "\" is not a ship of this mission");
    else
      NumberWord(line, where, word, false);
    return n;
  }
  void TargetWord(int line, const std::string& where, const std::string& order,
                  const std::string& word) {
    const int n = SlotWord(line, where, word);
    if (n >= 0 && !Ship(n) && !campaign_)
      Warning(line, where,
              order + " names slot " + Num(n) + ", which is empty");
  }
  // A word the game reads as a number: what it reads when the word is not
  // one, and, for a `whole` number, what the 16-bit range makes of it. An
  // empty word is a doubled blank, named as such.
  void NumberWord(int line, const std::string& where, const std::string& word,
                  bool whole = true) {
    if (word.empty())
      return;
    const double v = WordValue(word);
    if (!IsNumberText(word)) {
      if (campaign_)
        Error(line, where, "\"" + Shown(word) + "\" is not a number");
      else
        Warning(
            line, where,
            "\"" + Shown(word) + "\" is not a number: read as " + ValueText(v));
      return;
    }
    if (whole && OutsideInt16(v))
      Warning(
          line, where,
          Shown(word) + " is beyond -32768..32767: read as " + Num(ToInt16(v)));
  }
  void TypeWord(int line, const std::string& where, const std::string& word) {
    const double t = WordValue(word);
    NumberWord(line, where, word, false);
    if (t < 0 || t > InertType)
      Error(line, where, "type " + Shown(word) + " is outside 0 to 11");
  }

  void OrderLine(int s, int k) {
    const std::string& text = Order(s, k);
    if (text.empty() || (only_ != 0 && OrderFileLine(s, k) != only_))
      return;
    const int line = OrderFileLine(s, k);
    const std::string where = LineWhere(s, k);
    std::vector<std::string> words = Words(text);
    if (!Spacing(line, where, text, words))
      return;
    const std::string order =
        Keyword(line, where, words[0], OrderKeywords, true);
    if (order.empty())
      return;
    for (auto& word : words)
      word = UpperCase(word);
    const size_t n = words.size();
    // How many words the order takes (the campaign's rule).
    auto count = [&](size_t fewest, size_t most) {
      if (!campaign_)
        return n >= fewest;
      if (n < fewest || n > most) {
        Error(
            line, where,
            order + " takes " + Num(static_cast<int>(fewest - 1)) +
                (most != fewest ? ".." + Num(static_cast<int>(most - 1)) : "") +
                " argument(s)");
        return false;
      }
      return true;
    };
    if (order == "RETURN" || order == "SKIP" || order == "WARP") {
      count(1, 1);
    } else if (order == "IFDEAD" || order == "DOCKSHIP") {
      if (count(2, 2))
        TargetWord(line, where, order, words[1]);
    } else if (order == "ACTIVATE") {
      if (count(2, 2))
        Activate(line, where, words[1]);
    } else if (order == "MULTI") {
      Multi(line, where, words, count(1, 9));
    } else if (order == "ATTACK") {
      if (count(3, 4))
        Attack(s, line, where, words);
    } else if (order == "CREATE") {
      if (count(3, 3))
        Create(line, where, words[1], words[2], false);
    } else if (order == "DOCK") {
      if (count(2, 2)) {
        NumberWord(line, where, words[1]);
        if (campaign_ && (!IsWhole(words[1]) || SlotOf(words[1]) < 1))
          Error(line, where, "DOCK counts whole frames, 1 or more");
      }
    } else if (order == "CARGO") {
      if (count(3, 3))
        SlotWord(line, where, words[2]);
    } else if (order == "CALG") {
      if (count(3, 3)) {
        SlotWord(line, where, words[1]);
        NumberWord(line, where, words[2]);
        const int a = ToInt16(WordValue(words[2]));
        if (a < 1 || a > 3)
          Error(line, where, "allegiance " + Num(a) + " is outside 1 to 3");
      }
    } else if (count(3, order == "MOVE" ? 4 : 3)) {  // MOVE, WARPTO
      NumberWord(line, where, words[1]);
      NumberWord(line, where, words[2]);
      if (order == "MOVE" && n >= 4)
        NumberWord(line, where, words[3], false);
      if (campaign_ && n == 4 && words[3] != "2")
        Error(line, where, "the speed flag of MOVE is 2 or nothing");
    }
  }

  void Activate(int line, const std::string& where, const std::string& word) {
    const int n = SlotWord(line, where, word);
    // Only a line that stays put can be moved on; from line 20 it would go
    // past the end of the script.
    if (n >= 1 && CanWaitOn(n, MaxOrderLines))
      Error(line, where,
            "ACTIVATE can move ship " + Num(n) + " past its line 20");
  }

  void Multi(int line, const std::string& where,
             const std::vector<std::string>& words, bool counted) {
    // The word after the last target must be an empty word of the table.
    if (words.size() > 9) {
      // MULTI and eight targets make nine words. A tenth still passes Spacing but would fill the
      // place that must stay empty. The campaign says nothing here because count has already
      // refused the line.
      if (!campaign_)
        Error(line, where, "MULTI names at most eight targets");
      return;
    }
    if (!counted)
      return;
    // Y is no slot number, and an empty word comes from a doubled or trailing blank, so neither is
    // looked up as a target.
    for (size_t j = 1; j < words.size(); ++j)
      if (words[j] != "Y" && !words[j].empty())
        TargetWord(line, where, "MULTI", words[j]);
  }

  void Attack(int s, int line, const std::string& where,
              const std::vector<std::string>& words) {
    if (words[1] != "Y")
      TargetWord(line, where, "ATTACK", words[1]);
    NumberWord(line, where, words[2]);
    if (!campaign_)
      return;
    if (words[1] == Num(s))
      Error(line, where, "a ship attacks itself");
    if (words.size() == 4 && words[3] != "H")
      Error(line, where, "the fourth word of ATTACK is H or nothing");
  }

  // CREATE n t in an order line, or the slot and type of an objective's
  // CREATE t n y.
  void Create(int line, const std::string& where, const std::string& slot,
              const std::string& type, bool objective) {
    const int n = SlotWord(line, where, slot);
    TypeWord(line, where, type);
    if (!campaign_ || n < 1)
      return;
    const double t = WordValue(type);
    if (!IsWhole(type) || t > 10 || t < (objective ? 1 : 0)) {
      Error(line, where,
            objective ? "a created ship's type is 1..10"
                      : "a created ship's type is 1..10 (0 removes it)");
      return;
    }
    if (t != 0 && MissionShip(slot) && w_.ShipType[n] != InertType)
      Error(line, where,
            "creates ship " + Num(n) + ", which is not hidden (type 11)");
  }

  // True when ship s can stand on its line k when another ship's ACTIVATE
  // arrives: any line but the ones that move on at once.
  bool CanWaitOn(int s, int k) const {
    // Read through Order, so a line just typed for the other ship counts. A line with an unknown
    // word or a leading blank counts as one the ship can wait on.
    const std::string& text = Order(s, k);
    if (text.empty())
      return false;
    std::vector<std::string> words = Words(text);
    const std::string order = UpperCase(words[0]);
    return order != "RETURN" && order != "SKIP";
  }

  // A goal line's slot: the slot that objective b must see destroyed or
  // leave (kind DESTROY or COMPLETE), or -1 for any other line and for a
  // goal already met or never met by its third word.
  int GoalSlot(int b, std::string* kind = nullptr) const {
    std::vector<std::string> words = Words(Objective(b));
    for (auto& word : words)
      word = UpperCase(word);
    if ((words[0] != "DESTROY" && words[0] != "COMPLETE") || words.size() < 2 ||
        (words.size() > 2 && !words[2].empty()))
      return -1;
    if (kind)
      *kind = words[0];
    const int n = SlotOf(words[1]);
    return n >= 1 && n <= MaxShips ? n : -1;
  }

  // An empty line that a script reaches, with written lines after it that
  // it never reaches: the script restarts there each time. It is an error
  // when a goal needs what those lines do (the ship's WARP, the CREATE of a
  // hidden ship), which is then named here instead of at the goal.
  void Cuts(int s) {
    for (int k = 1; k < MaxOrderLines; ++k) {
      if (!Order(s, k).empty() || !reach_[s][k] || Order(s, k + 1).empty() ||
          reach_[s][k + 1])
        continue;
      int last = k + 1;
      bool warp = false;     // the ship's only WARP, a COMPLETE needs
      std::set<int> hidden;  // hidden ships that only these lines bring in
      for (int j = k + 1; j <= MaxOrderLines && !reach_[s][j]; ++j) {
        const std::string& text = Order(s, j);
        if (text.empty())
          continue;
        last = j;
        std::vector<std::string> words = Words(text);
        const std::string order = UpperCase(words[0]);
        if (order == "WARP" && !warps_.count(s) && !removed_.count(s))
          warp = true;
        if (order == "CREATE" && words.size() >= 3 &&
            WordValue(words[2]) != 0) {
          const int n = SlotOf(words[1]);
          if (n >= 1 && n <= MaxShips && w_.ShipType[n] == InertType &&
              !created_.count(n))
            hidden.insert(n);
        }
      }
      std::string text = "the script never gets past this empty line: " +
                         (last == k + 1 ? "line " + Num(last) + " never runs"
                                        : "lines " + Num(k + 1) + " to " +
                                              Num(last) + " never run");
      std::string unmet;
      for (int b = 1; b <= MaxObjectives; ++b) {
        std::string kind;
        const int n = GoalSlot(b, &kind);
        if (n < 0 ||
            !((warp && n == s && kind == "COMPLETE") || hidden.count(n)))
          continue;
        explained_.insert(b);
        unmet += (unmet.empty() ? "" : ", ") + Num(b);
      }
      if (unmet.empty()) {
        Warning(OrderFileLine(s, k), LineWhere(s, k), text);
      } else {
        Error(OrderFileLine(s, k), LineWhere(s, k),
              text + ", so objective " + unmet + " is never met");
      }
    }
  }

  // The same slot as a DESTROY and a COMPLETE goal: a ship is destroyed or
  // leaves, so both are met only when it leaves alive and a later CREATE
  // brings it back to be destroyed. Named at the later of the two lines.
  void BothGoals() {
    std::map<int, std::pair<int, std::string>> first;  // slot: line, kind
    for (int b = 1; b <= MaxObjectives; ++b) {
      std::string kind;
      const int n = GoalSlot(b, &kind);
      if (n < 0 || !Ship(n))
        continue;  // an empty slot's goals are named each on its own
      auto [at, fresh] = first.emplace(n, std::make_pair(b, kind));
      if (fresh || at->second.second == kind)
        continue;
      const float type = w_.ShipType[n];
      const bool there = type != NoShip && type != InertType;
      // An empty slot with hull points has left already.
      const bool gone = type == NoShip && w_.ShipHealth[n] > 0;
      const int arrivals = arrivals_[n] + (there ? 1 : 0);
      const std::string text = "ship " + Num(n) + " is also objective " +
                               Num(at->second.first) + "'s " +
                               at->second.second + ": ";
      if (arrivals >= (gone ? 1 : 2))
        Warning(ObjectiveFileLine(b), "objective " + Num(b),
                text +
                    "both are met only if it leaves and a CREATE brings it "
                    "back");
      else
        Error(ObjectiveFileLine(b), "objective " + Num(b),
              text + "a ship is destroyed or leaves, never both: never met");
    }
  }

  void ScriptEnd(int s) {
    int last = 0;
    // Ends with the last filled line, or 0 for a slot without orders.
    for (int k = 1; k <= MaxOrderLines; ++k)
      if (!Order(s, k).empty())
        last = k;
    if (campaign_)
      for (int k = 1; k < last; ++k)
        if (Order(s, k).empty())
          Error(OrderFileLine(s, k), LineWhere(s, k),
                "empty line inside the script: the script restarts here and "
                "never runs line " +
                    Num(k + 1));
    if (last != MaxOrderLines)
      return;
    std::vector<std::string> words = Words(Order(s, last));
    const std::string order = UpperCase(words[0]);
    const bool waits = !Known(OrderKeywords, order);
    const bool stays =
        order == "RETURN" || order == "MULTI" || order == "WARP" ||
        (order == "ATTACK" && words.size() > 1 && UpperCase(words[1]) == "Y") ||
        (waits && !campaign_);
    if (!stays)
      Error(OrderFileLine(s, last), LineWhere(s, last),
            "the script can run past line 20: end it with RETURN, MULTI, "
            "WARP or ATTACK Y");
  }

  // True for a DESTROY or COMPLETE line.
  bool ObjectiveLine(int b) {
    const std::string& text = Objective(b);
    if (text.empty())
      return false;
    const int line = ObjectiveFileLine(b);
    const std::string where = "objective " + Num(b);
    std::vector<std::string> words = Words(text);
    if (!Spacing(line, where, text, words))
      return false;
    // Unlike an order line, a leading blank is no way of waiting: the line
    // is no objective at all.
    if (!campaign_ && words[0].empty() &&
        std::any_of(words.begin(), words.end(),
                    [](const std::string& word) { return !word.empty(); })) {
      Warning(line, where,
              "a leading blank: the game reads no objective in this line");
      return false;
    }
    const std::string kind =
        Keyword(line, where, words[0], ObjectiveWords, false);
    for (auto& word : words)
      word = UpperCase(word);
    if (kind == "DESTROY" || kind == "COMPLETE") {
      Goal(b, kind, words);
      return true;
    }
    if (kind == "CREATE") {
      if (words.size() < 4 ||
          (campaign_ &&
           (words.size() != 4 || !IsWhole(words[1]) || SlotOf(words[1]) < 0))) {
        Error(line, where, "CREATE takes a second, a ship and a type");
        return false;
      }
      NumberWord(line, where, words[1], false);
      Create(line, where, words[2], words[3], true);
    }
    return false;
  }

  void Goal(int b, const std::string& kind,
            const std::vector<std::string>& words) {
    const int line = ObjectiveFileLine(b);
    const std::string where = "objective " + Num(b);
    const std::string slot = words.size() > 1 ? words[1] : "";
    const std::string third = words.size() > 2 ? words[2] : "";
    if (campaign_ && words.size() != 2) {
      Error(line, where, kind + " names one ship and nothing else");
      return;
    }
    const int n = SlotOf(slot);
    if (!InSlots(n)) {
      Error(line, where,
            "slot " + Shown(slot) + " is outside 0 to 50: never met");
      return;
    }
    if (campaign_ && !MissionShip(slot)) {
      Error(line, where,
            "\"" + Shown(slot) + "\" is not a ship of this mission");
      return;
    }
    NumberWord(line, where, slot, false);
    if (third == "F")
      return;  // met already
    if (!third.empty()) {
      Error(line, where,
            "the third word " + Shown(third) +
                " is not F: never met, always open");
      return;
    }
    const bool destroy = kind == "DESTROY";
    const std::string ship = "ship " + Num(n);
    if (!destroy && n == 0) {
      Error(line, where, "COMPLETE 0 is never met: slot 0 holds no ship");
      return;
    }
    if (n == 0 || (!Present(n) && !created_.count(n))) {
      // An empty slot: destroyed at once with no hull, gone with some.
      const std::string empty = "slot " + Num(n) + " is empty";
      const bool hull = n != 0 && w_.ShipHealth[n] > 0;
      if (destroy && hull)
        Error(line, where,
              empty +
                  " with hull points, which counts as gone alive: never "
                  "met");
      else if (destroy)
        Warning(line, where,
                empty +
                    " with no hull points, which counts as destroyed: "
                    "met at once");
      else if (hull)
        Warning(line, where,
                empty +
                    " with hull points, which counts as gone alive: met "
                    "at once");
      else
        Error(line, where, empty + ": never met");
      return;
    }
    if (explained_.count(b))
      return;  // named at the order line that is never reached
    if (w_.ShipType[n] == InertType && !created_.count(n)) {
      Error(line, where, ship + " stays hidden (type 11): never met");
      return;
    }
    if (!destroy && !warps_.count(n) && !removed_.count(n))
      Error(line, where,
            ship + " never warps out nor is taken aboard (CREATE " + Num(n) +
                " 0): never met");
    if (destroy && campaign_ && w_.ShipAlleg[n] == 1 && !turncoats_.count(n))
      Error(line, where,
            ship +
                " is on the player's side and never changes sides: the "
                "player's guns cannot hurt it");
  }

  const World& w_;
  const bool campaign_;
  const TypedLine* typed_;
  const int only_;
  std::vector<Finding> found_;
  std::set<int> created_;
  std::set<int> removed_;
  std::set<int> warps_;
  std::set<int> turncoats_;
  std::set<int> activated_;
  std::map<int, int> arrivals_;
  std::array<std::array<bool, MaxOrderLines + 1>, MaxShips + 1> reach_{};
  std::set<int> explained_;  // objectives whose fault an order line names
};

// Letters added, dropped, changed or two neighbours swapped: a swap is one
// slip of the fingers, as in DESTORY.
int Distance(const std::string& a, const std::string& b) {
  // Three rows of the table: a swap looks two rows back.
  std::vector<int> before(b.size() + 1), above(b.size() + 1), row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j)
    row[j] = static_cast<int>(j);
  for (size_t i = 1; i <= a.size(); ++i) {
    before.swap(above);
    above.swap(row);
    row[0] = static_cast<int>(i);
    for (size_t j = 1; j <= b.size(); ++j) {
      row[j] = std::min({above[j] + 1, row[j - 1] + 1,
                         above[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        row[j] = std::min(row[j], before[j - 2] + 1);
    }
  }
  return row[b.size()];
}

bool IsTextLine(int line) {
  if (line > ObjectiveFileLine(0))
    return line < ClassFileLine;
  const int field = (line - 1) % 31 + 1;
  return (field >= 5 && field <= 24) || field == 27 || field == 29;
}

std::string FieldName(int line) {
  if (line == ClassFileLine)
    return "the player's class";
  static const char* const names[] = {
      "x position",     "y position", "type",       "heading", "start line",
      "order register", "hull",       "allegiance", "shield"};
  static const int fields[] = {1, 2, 3, 4, 25, 26, 28, 30, 31};
  const int field = (line - 1) % 31 + 1;
  for (size_t k = 0; k < std::size(fields); ++k)
    if (fields[k] == field)
      return names[k];
  return "";
}

bool IsIntegerLine(int line) {
  const int field = (line - 1) % 31 + 1;
  return line == ClassFileLine ||
         (line < ObjectiveFileLine(1) &&
          (field == 25 || field == 26 || field == 28 || field == 30));
}

// A CR left at the end of every line (CR CR LF) would make nearly every
// text line a finding of its own: one finding tells it all.
bool LineEnds(const std::vector<std::string>& lines, Finding& finding) {
  int crs = 0, first = 0;
  bool inText = false;
  for (int line = 1; line <= MissionLines; ++line) {
    const std::string& text = lines[line - 1];
    if (text.empty() || text.back() != '\r')
      continue;
    first = first == 0 ? line : first;
    ++crs;
    inText = inText || IsTextLine(line);
  }
  if (crs == 0)
    return false;
  finding = {first, inText ? Severity::Error : Severity::Warning, "",
             Num(crs) + (crs == 1 ? " line ends" : " lines end") +
                 " in CR CR LF from here: the game keeps the extra CR in "
                 "text lines, where WARP, RETURN or an empty line then do "
                 "nothing; write line ends as CR LF"};
  return true;
}

// What the lines of a mission file hold that its tables cannot show:
// number fields that are no numbers or that the 16-bit range clamps, and
// lines past the last the game reads.
std::vector<Finding> FileFindings(const std::vector<std::string>& lines,
                                  const std::string& content) {
  std::vector<Finding> found;
  for (int line = 1; line <= MissionLines; ++line) {
    if (IsTextLine(line))
      continue;
    std::string text = lines[line - 1];
    text.erase(0, text.find_first_not_of(" \t"));
    text.erase(text.find_last_not_of(' ') + 1);
    const int slot = line < ObjectiveFileLine(1) ? (line - 1) / 31 + 1 : 0;
    const std::string where = slot != 0 ? "ship " + Num(slot) : "";
    const double v = WordValue(text);
    if (!IsNumberText(text))
      found.push_back({line, Severity::Warning, where,
                       FieldName(line) + " \"" + Shown(text) +
                           "\" is not a number: read as " + ValueText(v)});
    else if (IsIntegerLine(line) && OutsideInt16(v))
      found.push_back({line, Severity::Warning, where,
                       FieldName(line) + " " + Shown(text) +
                           " is beyond -32768..32767: read as " +
                           Num(ToInt16(v))});
  }
  int past = 0, from = 0;
  bool objectives = false;
  // The lines past the last are walked in place, never split into strings,
  // so that a file of millions of them costs nothing more.
  size_t start = 0;
  for (int line = 0; line < MissionLines && start != std::string::npos;
       ++line) {
    start = content.find('\n', start);
    start = start == std::string::npos ? start : start + 1;
  }
  for (int k = MissionLines + 1;
       start != std::string::npos && start < content.size(); ++k) {
    size_t end = content.find('\n', start);
    end = end == std::string::npos ? content.size() : end;
    size_t length = end - start;
    if (length > 0 && content[start + length - 1] == '\r')
      --length;
    if (length > 0) {
      from = from == 0 ? k : from;
      ++past;
      const size_t blank = content.find(' ', start);
      const size_t word = std::min(blank, start + length) - start;
      objectives =
          objectives ||
          Known(ObjectiveWords,
                UpperCase(content.substr(start, std::min(word, size_t{16}))));
    }
    start = end + 1;
  }
  if (past > 0)
    found.push_back(
        {from, Severity::Warning, "",
         Num(past) + (past == 1 ? " line" : " lines") +
             " with text past line 1571, the last of a mission file: the "
             "game reads none of them" +
             (objectives ? ", objectives included" : "")});
  return found;
}

// Bytes that a terminal would take as commands (ESC, BEL, ...) or show as
// nothing (NUL), written out instead; a backslash is doubled so that the
// text reads back unambiguously.
std::string Printable(const std::string& text) {
  std::string out;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == 0) {
      out += "\\0";
    } else if (byte == '\\') {
      out += "\\\\";
    } else if (byte < 0x20 || byte >= 0x7F) {
      static const char* const hex = "0123456789abcdef";
      out += "\\x";
      out += hex[byte >> 4];
      out += hex[byte & 15];
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::vector<Finding> CheckMission(const World& w, CheckRules rules,
                                  const TypedLine* typed, int onlyLine) {
  return Checker(w, rules, typed, onlyLine).Run();
}

std::vector<Finding> CheckMissionFile(const std::string& name,
                                      std::string& shownName,
                                      CheckRules rules) {
  shownName = MissionFileName(name);
  // Loaded as the game loads it, from wherever the game finds it.
  auto w = std::make_unique<World>();
  try {
    LoadMission(*w, name);
  } catch (const FatalError& e) {
    // A short file is named by the line where it ends.
    std::string content;
    if (ReadWholeFile(shownName, content)) {
      size_t lines = MissionLines;
      try {
        lines = SplitLines(content, MissionLines).size();
      } catch (const std::bad_alloc&) {
        // The loader's own message says so.
      }
      if (lines < static_cast<size_t>(MissionLines))
        return {{static_cast<int>(lines) + 1, Severity::Error, "",
                 "the file ends after line " + Num(static_cast<int>(lines)) +
                     ": a mission file has 1571 lines"}};
    }
    // The loader's message starts with the file's name.
    const std::string prefix = shownName + ": ";
    const bool named = e.message.rfind(prefix, 0) == 0;
    return {{0, Severity::Error, "",
             named ? e.message.substr(prefix.size()) : e.message}};
  }
  std::vector<Finding> found = CheckMission(*w, rules);
  std::string content;
  if (ReadWholeFile(shownName, content)) {
    const std::vector<std::string> lines = SplitLines(content, MissionLines);
    if (lines.size() >= static_cast<size_t>(MissionLines)) {
      Finding lineEnds;
      if (LineEnds(lines, lineEnds))
        return {lineEnds};
      std::vector<Finding> file = FileFindings(lines, content);
      found.insert(found.end(), file.begin(), file.end());
      std::stable_sort(
          found.begin(), found.end(),
          [](const Finding& a, const Finding& b) { return a.line < b.line; });
    }
  }
  return found;
}

std::string FindingText(const std::string& file, const Finding& finding) {
  std::string text = file;
  if (finding.line > 0)
    text += ":" + Num(finding.line);
  text += finding.severity == Severity::Error ? ": error: " : ": warning: ";
  if (!finding.where.empty())
    text += finding.where + ": ";
  return Printable(text + finding.text);
}

int SlotFieldLine(int slot, int field) {
  return 31 * (slot - 1) + field;
}

int OrderFileLine(int slot, int line) {
  return SlotFieldLine(slot, 4 + line);
}

int ObjectiveFileLine(int line) {
  return 50 * 31 + line;
}

std::string NearestKeyword(const std::string& word,
                           const std::vector<std::string>& keywords) {
  std::string best;
  int bestDistance = 1 << 30;
  for (const auto& keyword : keywords) {
    // A slip changes one letter in three at most, and always one may.
    const size_t near = std::max<size_t>(1, keyword.size() / 3);
    const size_t longer = std::max(word.size(), keyword.size());
    if (longer - std::min(word.size(), keyword.size()) > near)
      continue;  // more letters added or dropped than that
    const int d = Distance(word, keyword);
    if (d <= static_cast<int>(near) && d < bestDistance) {
      bestDistance = d;
      best = keyword;
    }
  }
  return best;
}
