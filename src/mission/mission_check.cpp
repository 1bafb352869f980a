#include "mission/mission_check.h"

#include <algorithm>
#include <cctype>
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
  return s >= 0 && s <= MaxShips;
}

std::string Num(int n) {
  return std::to_string(n);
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
    bool goal = false;
    for (int b = 1; b <= MaxObjectives; ++b)
      goal = ObjectiveLine(b) || goal;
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
    return s >= 1 && s <= MaxShips && (Present(s) || created_.count(s));
  }
  // A ship of the mission in the campaign's sense: a whole slot number of a
  // slot with a type.
  bool MissionShip(const std::string& word) const {
    return IsWhole(word) && SlotOf(word) >= 1 && SlotOf(word) <= MaxShips &&
           Present(SlotOf(word));
  }

  static std::string ShipWhere(int s) { return "ship " + Num(s); }
  static std::string LineWhere(int s, int k) {
    return "ship " + Num(s) + " line " + Num(k);
  }

  // What the whole mission does to its slots: which are created, taken
  // aboard (CREATE n 0), warp out or change sides.
  void Gather() {
    for (int s = 1; s <= MaxShips; ++s) {
      for (int k = 1; k <= MaxOrderLines; ++k) {
        const std::string& text = Order(s, k);
        // Only these three orders tell; the others are not split.
        const std::string order = UpperCase(text.substr(0, text.find(' ')));
        if (order != "WARP" && order != "CREATE" && order != "CALG")
          continue;
        std::vector<std::string> words = Words(text);
        if (order == "WARP")
          warps_.insert(s);
        if (order == "CREATE" && words.size() >= 3)
          Created(SlotOf(words[1]), WordValue(words[2]));
        if (order == "CALG" && words.size() >= 3 && WordValue(words[2]) != 1)
          turncoats_.insert(SlotOf(words[1]));
      }
    }
    for (int b = 1; b <= MaxObjectives; ++b) {
      std::vector<std::string> words = Words(Objective(b));
      if (UpperCase(words[0]) == "CREATE" && words.size() >= 4)
        Created(SlotOf(words[2]), WordValue(words[3]));
    }
  }
  void Created(int n, double type) {
    if (type == 0)
      removed_.insert(n);
    else
      created_.insert(n);
  }

  void Slot(int s) {
    const float type = w_.ShipType[s];
    const std::string where = ShipWhere(s);
    if (type < 0 || type > InertType) {
      Error(SlotFieldLine(s, 3), where,
            "type " + NumText(type).substr(type < 0 ? 0 : 1) +
                " is outside 0 to 11");
    } else if (type != static_cast<int>(type)) {
      Strict(SlotFieldLine(s, 3), where, "the type is not a whole number");
    }
    if (Scripted(s) && (w_.ShipPc[s] < 1 || w_.ShipPc[s] > MaxOrderLines))
      Error(SlotFieldLine(s, 25), where,
            "the script starts at line " + Num(w_.ShipPc[s]) +
                ", outside 1 to 20");
    if (!Ship(s)) {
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
    const bool shootable =
        (type >= 1 && type <= LastShipClass) || type == InertType;
    if (shootable && w_.ShipHealth[s] <= 0) {
      if (campaign_)
        Error(SlotFieldLine(s, 28), where, "has no hull points");
      else if (type != InertType)
        Warning(SlotFieldLine(s, 28), where,
                "a ship that can be shot has no hull points");
    }
    if (!campaign_)
      return;
    if (w_.ShipName[s].empty())
      Error(SlotFieldLine(s, 29), where, "has no name");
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
      Error(line, where,
            "more than ten words: the words past the tenth are lost");
      return false;
    }
    bool doubled = false;
    for (size_t j = 1; j + 1 < words.size(); ++j)
      doubled = doubled || (words[j].empty() && !words[j - 1].empty());
    if (campaign_ &&
        (words.front().empty() || words.back().empty() || doubled)) {
      Error(line, where, "a leading, trailing or doubled blank");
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
    if (campaign_)
      Error(
          line, where,
          (orders ? "unknown order \"" : "unknown objective \"") + word + "\"");
    else
      Warning(line, where,
              word + ": did you mean " + NearestKeyword(word, keywords) + "?");
    return "";
  }

  // A slot argument; returns the slot, or -1 when it names none.
  int SlotWord(int line, const std::string& where, const std::string& word) {
    const int n = SlotOf(word);
    if (!InSlots(n)) {
      Error(line, where, "slot " + word + " is outside 0 to 50");
      return -1;
    }
    if (campaign_ && !MissionShip(word))
      Error(line, where, "\"" + word + "\" is not a ship of this mission");
    return n;
  }
  void TargetWord(int line, const std::string& where, const std::string& order,
                  const std::string& word) {
    const int n = SlotWord(line, where, word);
    if (n >= 0 && !Ship(n) && !campaign_)
      Warning(line, where, order + " names slot " + word + ", which is empty");
  }
  void NumberWord(int line, const std::string& where, const std::string& word) {
    if (campaign_ && !IsNumber(word))
      Error(line, where, "\"" + word + "\" is not a number");
  }
  void TypeWord(int line, const std::string& where, const std::string& word) {
    const double t = WordValue(word);
    if (t < 0 || t > InertType)
      Error(line, where, "type " + word + " is outside 0 to 11");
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
      if (count(2, 2) && campaign_ &&
          (!IsWhole(words[1]) || SlotOf(words[1]) < 1))
        Error(line, where, "DOCK counts whole frames, 1 or more");
    } else if (order == "CARGO") {
      if (count(3, 3))
        SlotWord(line, where, words[2]);
    } else if (order == "CALG") {
      if (count(3, 3)) {
        SlotWord(line, where, words[1]);
        const double a = WordValue(words[2]);
        if (a != 1 && a != 2 && a != 3)
          Error(line, where, "allegiance " + words[2] + " is outside 1 to 3");
      }
    } else if (count(3, order == "MOVE" ? 4 : 3)) {  // MOVE, WARPTO
      NumberWord(line, where, words[1]);
      NumberWord(line, where, words[2]);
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
            "ACTIVATE can move ship " + word + " past its line 20");
  }

  void Multi(int line, const std::string& where,
             const std::vector<std::string>& words, bool counted) {
    // The word after the last target must be an empty word of the table.
    if (words.size() > 9) {
      if (!campaign_)
        Error(line, where, "MULTI names at most eight targets");
      return;
    }
    if (!counted)
      return;
    for (size_t j = 1; j < words.size(); ++j)
      if (words[j] != "Y" && !words[j].empty())
        TargetWord(line, where, "MULTI", words[j]);
  }

  void Attack(int s, int line, const std::string& where,
              const std::vector<std::string>& words) {
    if (words[1] != "Y")
      TargetWord(line, where, "ATTACK", words[1]);
    if (!campaign_)
      return;
    if (words[1] == Num(s))
      Error(line, where, "a ship attacks itself");
    NumberWord(line, where, words[2]);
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
            "creates ship " + slot + ", which is not hidden (type 11)");
  }

  // True when ship s can stand on its line k when another ship's ACTIVATE
  // arrives: any line but the ones that move on at once.
  bool CanWaitOn(int s, int k) const {
    const std::string& text = Order(s, k);
    if (text.empty())
      return false;
    std::vector<std::string> words = Words(text);
    const std::string order = UpperCase(words[0]);
    return order != "RETURN" && order != "SKIP";
  }

  void ScriptEnd(int s) {
    int last = 0;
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
    const std::string kind =
        Keyword(line, where, words[0], ObjectiveWords, false);
    for (auto& word : words)
      word = UpperCase(word);
    if (kind == "DESTROY" || kind == "COMPLETE") {
      Goal(line, where, kind, words);
      return true;
    }
    if (kind == "CREATE") {
      if (words.size() < 4 ||
          (campaign_ &&
           (words.size() != 4 || !IsWhole(words[1]) || SlotOf(words[1]) < 0))) {
        Error(line, where, "CREATE takes a second, a ship and a type");
        return false;
      }
      Create(line, where, words[2], words[3], true);
    }
    return false;
  }

  void Goal(int line, const std::string& where, const std::string& kind,
            const std::vector<std::string>& words) {
    const std::string slot = words.size() > 1 ? words[1] : "";
    const std::string third = words.size() > 2 ? words[2] : "";
    if (campaign_ && words.size() != 2) {
      Error(line, where, kind + " names one ship and nothing else");
      return;
    }
    const int n = SlotOf(slot);
    if (!InSlots(n)) {
      Error(line, where, "slot " + slot + " is outside 0 to 50: never met");
      return;
    }
    if (campaign_ && !MissionShip(slot)) {
      Error(line, where, "\"" + slot + "\" is not a ship of this mission");
      return;
    }
    if (third == "F")
      return;  // met already
    if (!third.empty()) {
      Error(line, where,
            "the third word " + third + " is not F: never met, always open");
      return;
    }
    const bool destroy = kind == "DESTROY";
    if (!destroy && n == 0) {
      Error(line, where, "COMPLETE 0 is never met: slot 0 holds no ship");
      return;
    }
    if (n == 0 || (!Present(n) && !created_.count(n))) {
      // An empty slot: destroyed at once with no hull, gone with some.
      if (!destroy && w_.ShipHealth[n] <= 0)
        Error(line, where, "slot " + slot + " is empty: never met");
      return;
    }
    if (w_.ShipType[n] == InertType && !created_.count(n)) {
      Error(line, where, "ship " + slot + " stays hidden (type 11): never met");
      return;
    }
    if (!destroy && !warps_.count(n) && !removed_.count(n))
      Error(line, where,
            "ship " + slot + " never warps out nor is taken aboard (CREATE " +
                slot + " 0): never met");
    if (destroy && campaign_ && w_.ShipAlleg[n] == 1 && !turncoats_.count(n))
      Error(line, where,
            "ship " + slot +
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
};

int Distance(const std::string& a, const std::string& b) {
  std::vector<int> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j)
    row[j] = static_cast<int>(j);
  for (size_t i = 1; i <= a.size(); ++i) {
    int diagonal = row[0];
    row[0] = static_cast<int>(i);
    for (size_t j = 1; j <= b.size(); ++j) {
      const int above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1,
                         diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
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
  return CheckMission(*w, rules);
}

std::string FindingText(const std::string& file, const Finding& finding) {
  std::string text = file;
  if (finding.line > 0)
    text += ":" + Num(finding.line);
  text += finding.severity == Severity::Error ? ": error: " : ": warning: ";
  if (!finding.where.empty())
    text += finding.where + ": ";
  return text + finding.text;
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
    const int d = Distance(word, keyword);
    if (d < bestDistance) {
      bestDistance = d;
      best = keyword;
    }
  }
  return best;
}
