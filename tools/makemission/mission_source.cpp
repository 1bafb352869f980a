/*
 * Reads a mission text line by line, fills the tables of a world directly and gathers the name and
 * briefing text in a separate result. Run trims each line and hands it to Statement or, while a
 * briefing section is open, to TextLine. Ship fields apply to the block opened last; its type and
 * default hull are written only when FinishShip closes the block, so "type", "hidden" and "hull"
 * may come in any order. A broken rule ends the reading at once through Fail. BriefingFileText
 * later joins the gathered sections into the bytes of the briefing file.
 */
#include "makemission/mission_source.h"

#include <cctype>
#include <cstdlib>
#include <sstream>

#include "core/fatal.h"
#include "core/numbers.h"
#include "core/ship_classes.h"
#include "core/world.h"

namespace {

// The longest briefing line that still fits the window, which starts at
// x = 120 in an 8-pixel font on a 320-pixel screen.
constexpr size_t BriefingWidth = 24;

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos)
    return "";
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

class Compiler {
 public:
  // Sets ShipPc to 1 in each slot, with or without a block, because the first "do" line of a ship
  // is stored at index 1, not 0.
  Compiler(World& w, const std::string& fileName) : w_(w), file_(fileName) {
    for (int s = 1; s <= MaxShips; ++s)
      w_.ShipPc[s] = 1;
  }

  MissionSource Run(const std::string& text) {
    std::istringstream in(text);
    std::string raw;
    while (std::getline(in, raw)) {
      ++line_;
      std::string statement = Trim(raw);
      // This test comes before the one for comments and blank lines, so inside a section a line
      // starting with "#" is briefing text and an empty line reaches the error in TextLine.
      if (section_ >= 0) {
        TextLine(statement);
        continue;
      }
      if (statement.empty() || statement[0] == '#')
        continue;
      size_t blank = statement.find(' ');
      std::string word = statement.substr(0, blank);
      std::string rest =
          blank == std::string::npos ? "" : Trim(statement.substr(blank));
      Statement(word, rest);
    }
    if (section_ >= 0)
      Fail("the last briefing section has no \"end\"");
    if (source_.name.empty())
      Fail("no \"mission\" line");
    if (nextSection_ != 3)
      Fail(
          "the briefing needs its three sections: briefing, background, "
          "objectives");
    // No further "ship" line follows the last block, so it has to be closed here or its type and
    // default hull would never reach the tables.
    FinishShip();
    return source_;
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const {
    throw FatalError{file_ + ":" + std::to_string(line_) + ": " + what};
  }

  double Number(const std::string& word) const {
    // The whole word must be a number: a slip such as "4O" is an error here,
    // not a silent 4.
    size_t used = 0;
    double value = 0;
    try {
      value = std::stod(word, &used);
    } catch (...) {
      // stod throws when it finds no number or one out of range; zero here sends both cases to the
      // same message as a partly read word. For "4O" used is 1 and the size 2, so it fails too.
      used = 0;
    }
    if (word.empty() || used != word.size())
      Fail("\"" + word + "\" is not a number");
    return value;
  }

  std::vector<double> Numbers(const std::string& rest, size_t count) const {
    std::istringstream words(rest);
    std::vector<double> values;
    std::string word;
    while (words >> word)
      values.push_back(Number(word));
    if (values.size() != count)
      Fail("expected " + std::to_string(count) + " number(s)");
    return values;
  }

  // Slots start at 1, so 0 can mean that no block is open.
  int Ship() const {
    if (ship_ == 0)
      Fail("a ship's field comes before any \"ship\" line");
    return ship_;
  }

  void Statement(const std::string& word, const std::string& rest) {
    if (word == "mission") {
      MissionName(rest);
    } else if (word == "class") {
      double c = Numbers(rest, 1)[0];
      // The last test refuses fractions: 2.5 becomes 2 in the cast and no longer matches.
      if (c < 1 || c > 4 || c != static_cast<int>(c))
        Fail("the player's class is 1..4");
      w_.PlayerClass = static_cast<int16_t>(c);
    } else if (word == "ship") {
      NewShip(rest);
    } else if (word == "name") {
      w_.ShipName[Ship()] = rest;
    } else if (word == "type") {
      Type(rest);
    } else if (word == "hidden") {
      // Only sets a flag, since the type may still follow; FinishShip combines the two. Ship() is
      // called just for its check that a block is open.
      hidden_ = true;
      Ship();
    } else if (word == "at") {
      std::vector<double> p = Numbers(rest, 2);
      w_.ShipX[Ship()] = static_cast<float>(p[0]);
      w_.ShipY[Ship()] = static_cast<float>(p[1]);
    } else if (word == "heading") {
      double a = Numbers(rest, 1)[0];
      if (a < 0 || a > 360)
        Fail("a heading is 0..360");
      w_.ShipAngle[Ship()] = static_cast<float>(a);
    } else if (word == "side") {
      double a = Numbers(rest, 1)[0];
      if (a != 1 && a != 2 && a != 3)
        Fail("an allegiance is 1, 2 or 3");
      w_.ShipAlleg[Ship()] = static_cast<int16_t>(a);
    } else if (word == "hull") {
      w_.ShipHealth[Ship()] = ToInt16(Numbers(rest, 1)[0]);
      // Keeps an explicit "hull 0" apart from a block without a hull line, which gets the default.
      hullGiven_ = true;
    } else if (word == "shield") {
      w_.ShipShield[Ship()] = static_cast<float>(Numbers(rest, 1)[0]);
    } else if (word == "cargo") {
      w_.ShipCargo[Ship()] = rest;
    } else if (word == "do") {
      int s = Ship();
      if (orders_ >= MaxOrderLines)
        Fail("more than twenty order lines");
      // The count goes up before the store, so lines fill indexes 1 to MaxOrderLines. A bare "do"
      // stores an empty text and still uses up a line.
      w_.ShipOrders[s][++orders_] = rest;
    } else if (word == "objective") {
      if (objectives_ >= MaxObjectives)
        Fail("more than twenty objective lines");
      // Unlike orders_, this count runs through the whole file and is not reset by a new ship.
      w_.Objective[++objectives_] = rest;
    } else if (word == "briefing" || word == "background" ||
               word == "objectives") {
      int k = word == "briefing" ? 0 : word == "background" ? 1 : 2;
      if (k != nextSection_)
        Fail(
            "the sections come in the order briefing, background, "
            "objectives, once each");
      section_ = k;
      ++nextSection_;
    } else {
      Fail("unknown statement \"" + word + "\"");
    }
  }

  void MissionName(const std::string& name) {
    // Campaign 1 only: the briefing files are named by mission number alone.
    size_t m = name.find('M');
    // The length test guarantees a digit after "C1M" for stoi. For "C1M3" m is 2, and the text
    // from index 3 gives 3.
    if (name.rfind("C1M", 0) != 0 || name.size() < 4 ||
        name.find_first_not_of("0123456789", m + 1) != std::string::npos)
      Fail("a mission name is C1M followed by its number");
    source_.name = name;
    source_.number = std::stoi(name.substr(m + 1));
    if (source_.number < 1 || source_.number > 10)
      Fail("mission numbers run from 1 to 10");
  }

  void Type(const std::string& rest) {
    Ship();
    for (int t = 1; t <= LastShipClass; ++t) {
      if (rest == ShipClasses[t].label) {
        type_ = t;
        return;
      }
    }
    char* end = nullptr;
    long t = std::strtol(rest.c_str(), &end, 10);
    // strtol stops at the first character it can't use, so "4x" leaves end on the "x" and is
    // refused.
    if (rest.empty() || *end != '\0' || t < 1 || t > LastShipClass)
      Fail("a ship type is 1..10 or its name (use \"hidden\" for 11)");
    type_ = static_cast<int>(t);
  }

  void NewShip(const std::string& rest) {
    // The previous block must be closed before ship_ changes, because FinishShip writes to the
    // slot that ship_ names and clears the fields gathered for it.
    FinishShip();
    double s = Numbers(rest, 1)[0];
    if (s < 1 || s > MaxShips || s != static_cast<int>(s))
      Fail("ship slots are 1..50");
    ship_ = static_cast<int>(s);
    if (seen_[ship_])
      Fail("ship " + std::to_string(ship_) + " is described twice");
    seen_[ship_] = true;
    shipLine_ = line_;
  }

  // A ship's block ends at the next "ship" line or the end of the file.
  void FinishShip() {
    if (ship_ == 0)
      return;
    if (type_ == 0) {
      // By now the reader stands on the next "ship" line or the last line of the file; going back
      // makes the message point at the block that lacks the type.
      line_ = shipLine_;
      Fail("ship " + std::to_string(ship_) + " has no type");
    }
    // A hidden ship needs a real type as well: the table gets InertType, but the default hull
    // below comes from the class named by type_.
    w_.ShipType[ship_] = static_cast<float>(hidden_ ? InertType : type_);
    if (!hullGiven_)
      w_.ShipHealth[ship_] = ShipClasses[type_].fullHull;
    ship_ = 0;
    type_ = 0;
    orders_ = 0;
    hidden_ = false;
    hullGiven_ = false;
  }

  void TextLine(const std::string& text) {
    if (text == "end") {
      section_ = -1;
      return;
    }
    if (text.empty())
      Fail("an empty line would end the briefing section; write \".\"");
    std::string shown = text == "." ? " " : text;
    if (shown.size() > BriefingWidth)
      Fail("a briefing line is at most 24 characters wide");
    // islower takes only values of unsigned char or EOF, hence the cast for characters that may be
    // negative.
    for (char c : shown) {
      if (std::islower(static_cast<unsigned char>(c)))
        Fail("briefing text is upper case");
    }
    auto& lines = source_.sections[section_];
    if (lines.size() >= static_cast<size_t>(MaxBriefLines))
      Fail("a briefing section holds at most 60 lines");
    lines.push_back(shown);
  }

  World& w_;
  std::string file_;
  MissionSource source_;
  int line_ = 0;
  int ship_ = 0;
  int shipLine_ = 0;
  int type_ = 0;
  int orders_ = 0;
  int objectives_ = 0;
  bool hidden_ = false;
  bool hullGiven_ = false;
  int section_ = -1;
  int nextSection_ = 0;
  std::array<bool, MaxShips + 1> seen_{};
};

}  // namespace

// The tables are written as statements are read, so after a throw w may hold part of the mission.
MissionSource CompileMissionSource(World& w, const std::string& text,
                                   const std::string& fileName) {
  return Compiler(w, fileName).Run(text);
}

std::string BriefingFileText(const MissionSource& source) {
  std::string out;
  for (const auto& section : source.sections) {
    // An empty line marks the end of a section, which is why TextLine refuses one; a "." line
    // arrives here as a single blank and stays distinct.
    for (const auto& line : section)
      out += line + "\r\n";
    out += "\r\n";
  }
  return out;
}

std::string BriefingFileName(const MissionSource& source) {
  return "ZORVB" + std::to_string(source.number) + ".TX1";
}
