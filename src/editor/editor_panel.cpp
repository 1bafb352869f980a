// The line panel (order lines of the selected ship or the mission's
// objectives), the typing of a line, the two naming commands, the markers of
// destinations on the map, and the property pages.
#include <string>

#include "core/codes.h"
#include "core/numbers.h"
#include "core/ship_classes.h"
#include "core/upper_case.h"
#include "core/world.h"
#include "editor/editor.h"
#include "editor/map_view.h"
#include "flight/flight.h"
#include "mission/mission_check.h"
#include "platform/kit.h"
#include "platform/scan_codes.h"

namespace {

constexpr int PanelColour = 71;
constexpr int TypingColour = 51;
constexpr int PageColour = 51;

bool Ready(const World& w) {
  return w.KeyDelay == 0 && w.EdTyping == 0;
}

int PanelY(int line) {
  return 6 * line - 6;
}

void DrawPanelLine(const World& w, int n, const std::string& text) {
  if (text.empty() || (w.EdTyping == 1 && n == w.EdLine))
    return;
  DrawText(Layers::Compose, text, 10, PanelY(n), PanelColour, TextPlain);
}

std::string FromFourth(const std::string& line) {
  return line.size() > 3 ? line.substr(3) : std::string();
}

// The first word decides what a line shows or does in the editor: MOVE,
// WARPTO and DOCKSHIP mark their destination with the line's number, TN and
// TC name the ship and set its cargo and then empty themselves.
void ReadOrderLine(World& w, int n) {
  const int s = w.EdSel;
  const std::string& line = w.ShipOrders[s][n];
  SplitWords(w, line);
  const std::string& word = w.Tok[1];
  if (word == "MOVE" || word == "WARPTO") {
    DrawMapNumber(w, n, static_cast<float>(WordValue(w.Tok[2])),
                  static_cast<float>(WordValue(w.Tok[3])));
  } else if (word == "DOCKSHIP") {
    // A slot number beyond the tables has no position to mark.
    const int k = Nearest(WordValue(w.Tok[2]));
    if (k >= 0 && k <= MaxShips)
      DrawMapNumber(w, n, w.ShipX[k], w.ShipY[k]);
  } else if (word == "TN") {
    w.ShipName[s] = FromFourth(line);
    w.ShipOrders[s][n].clear();
  } else if (word == "TC") {
    w.ShipCargo[s] = FromFourth(line);
    w.ShipOrders[s][n].clear();
  }
}

void DrawPanel(World& w) {
  if (w.EdShowObjectives == 1) {
    for (int n = 1; n <= MaxObjectives; ++n)
      DrawPanelLine(w, n, w.Objective[n]);
  } else if (HasSelection(w)) {
    for (int n = 1; n <= MaxOrderLines; ++n) {
      DrawPanelLine(w, n, w.ShipOrders[w.EdSel][n]);
      ReadOrderLine(w, n);
    }
  }
  DrawText(Layers::Compose, ">", 0, PanelY(w.EdLine), PanelColour, TextPlain);
}

void StoreTypedLine(World& w) {
  w.EdTyping = 0;
  if (w.EdShowObjectives == 1)
    w.Objective[w.EdLine] = w.EditText;
  else if (HasSelection(w))
    w.ShipOrders[w.EdSel][w.EdLine] = w.EditText;
}

void TypeLine(World& w) {
  if (w.EdTyping != 1)
    return;
  DrawText(Layers::Compose, w.EditText + "_", 10, PanelY(w.EdLine),
           TypingColour, TextPlain);
  const int code = TypeInto(w.EditText);
  // The Enter that started the line arrives while the delay still runs and
  // is dropped, so a line is only stored by a second Enter.
  if (code == 13 && w.KeyDelay == 0)
    StoreTypedLine(w);
}

void PanelKeys(World& w) {
  if (Ready(w) && KeyDown(Scan::F1)) {
    w.EdShowObjectives = w.EdShowObjectives == 1 ? 0 : 1;
    w.KeyDelay = LongKeyDelay;
  }
  if (Ready(w) && KeyDown(Scan::F2))
    SaveDialog(w);
  if (Ready(w) && KeyDown(Scan::F3))
    LoadDialog(w);
  if (w.KeyDelay == 0 && KeyDown(Scan::Enter)) {
    if (w.EdTyping == 0) {
      w.EdTyping = 1;
      w.EditText.clear();
    }
    w.KeyDelay = LongKeyDelay;
  }
}

// Z and X step a value once per delay; each page sets its own delay.
bool Stepped(const World& w, int scanCode) {
  return w.KeyDelay == 0 && KeyDown(scanCode);
}

int16_t Add(int16_t value, int amount) {
  return ToInt16(value + amount);
}

// Full hull points of a type; a type of no class (0, 11, or outside the
// table) has none.
int16_t FullHull(float type) {
  const ShipClass* known = KnownClass(Nearest(type));
  return known ? known->fullHull : 0;
}

void TypePage(World& w, int s) {
  DrawText(Layers::Compose, "SHIP TYPE:" + NumText(w.ShipType[s]), 160, 0,
           PageColour, TextPlain);
  if (Stepped(w, Scan::Z)) {
    w.ShipType[s] = w.ShipType[s] < InertType ? w.ShipType[s] + 1 : 1;
    w.KeyDelay = ShortKeyDelay;
  }
  if (Stepped(w, Scan::X)) {
    w.ShipType[s] = w.ShipType[s] > 1 ? w.ShipType[s] - 1 : InertType;
    w.KeyDelay = ShortKeyDelay;
  }
}

void HealthPage(World& w, int s) {
  DrawText(Layers::Compose,
           "SHIP HEALTH:" + NumText(w.ShipHealth[s]) + " OF" +
               NumText(FullHull(w.ShipType[s])),
           160, 0, PageColour, TextPlain);
  if (KeyDown(Scan::Space))
    w.ShipHealth[s] = FullHull(w.ShipType[s]);
  if (Stepped(w, Scan::Z)) {
    w.ShipHealth[s] = Add(w.ShipHealth[s], 5);
    w.KeyDelay = LongKeyDelay;
  }
  if (Stepped(w, Scan::X)) {
    if (w.ShipHealth[s] > 0)
      w.ShipHealth[s] = Add(w.ShipHealth[s], -5);
    w.KeyDelay = LongKeyDelay;
  }
}

void AnglePage(World& w, int s) {
  DrawText(Layers::Compose, "SHIP ANGLE:" + NumText(w.ShipAngle[s]), 160, 0,
           PageColour, TextPlain);
  if (Stepped(w, Scan::X)) {
    w.ShipAngle[s] = w.ShipAngle[s] < 360 ? w.ShipAngle[s] + 1 : 0;
    w.KeyDelay = ShortKeyDelay;
  }
  if (Stepped(w, Scan::Z)) {
    w.ShipAngle[s] = w.ShipAngle[s] > 0 ? w.ShipAngle[s] - 1 : 360;
    w.KeyDelay = ShortKeyDelay;
  }
}

// Only a side of 0 becomes 3 on the way down, so Z from 0 goes below the
// sides (to -1), and only 4 wraps to 1 on the way up.
void SidePage(World& w, int s) {
  DrawText(Layers::Compose, "SHIPS ALG: " + NumText(w.ShipAlleg[s]), 160, 0,
           PageColour, TextPlain);
  if (Stepped(w, Scan::Z)) {
    w.ShipAlleg[s] = Add(w.ShipAlleg[s], -1);
    if (w.ShipAlleg[s] == 0)
      w.ShipAlleg[s] = 3;
    w.KeyDelay = LongKeyDelay;
  }
  if (Stepped(w, Scan::X)) {
    w.ShipAlleg[s] = Add(w.ShipAlleg[s], 1);
    if (w.ShipAlleg[s] == 4)
      w.ShipAlleg[s] = 1;
    w.KeyDelay = LongKeyDelay;
  }
}

// Under the panel and the position texts, clear of every fixed text.
constexpr int FindingY = 124;
constexpr int FindingColour = 15;
constexpr size_t FindingWidth = 40;  // characters across the screen
constexpr int FindingRows = 3;

struct PageKey {
  int scanCode;
  int16_t page;
};
constexpr PageKey PageKeys[] = {{20, 1}, {35, 2}, {46, 3},
                                {30, 4}, {49, 5}, {38, 6}};

}  // namespace

int TypeInto(std::string& text) {
  const std::string c = UpperCase(KeyTyped());
  const int code = c.empty() ? 0 : static_cast<unsigned char>(c[0]);
  if (code != 13 && code != 8 && code != 0 && text.size() < MaxTypedLength)
    text += c;
  if (code == 8 && !text.empty())
    text.pop_back();
  return code;
}

void LineCheck(World& w, int slot) {
  if (slot < 1 || slot > MaxShips)
    return;
  // A line number beyond the script reads as an empty line, which sends the
  // script back to its first line like any empty one.
  const int pc = w.ShipPc[slot];
  const bool inScript = pc >= 0 && pc <= MaxOrderLines;
  if (SplitWords(w, inScript ? w.ShipOrders[slot][pc] : std::string())) {
    w.ShipPc[slot] = 1;
    w.ShipOrderState[slot] = 0;
  }
}

void EditorPanel(World& w) {
  DrawPanel(w);
  TypeLine(w);
  PanelKeys(w);
}

void DrawMarkedFinding(const World& w) {
  const bool objectives = w.EdShowObjectives == 1;
  if (!objectives && !HasSelection(w))
    return;
  const int slot = objectives ? 0 : w.EdSel;
  const int line =
      objectives ? ObjectiveFileLine(w.EdLine) : OrderFileLine(slot, w.EdLine);
  TypedLine typed{slot, w.EdLine, w.EditText};
  const std::vector<Finding> found = CheckMission(
      w, CheckRules::Author, w.EdTyping == 1 ? &typed : nullptr, line);
  // An error before a warning of the same line.
  const Finding* shown = nullptr;
  for (const Finding& f : found)
    if (!shown ||
        (f.severity == Severity::Error && shown->severity != Severity::Error))
      shown = &f;
  if (!shown)
    return;
  std::string text =
      (shown->severity == Severity::Error ? "ERROR: " : "WARNING: ") +
      UpperCase(shown->text);
  for (int row = 0; row < FindingRows && !text.empty(); ++row) {
    size_t cut = text.size();
    if (cut > FindingWidth) {
      cut = text.rfind(' ', FindingWidth);
      if (cut == std::string::npos || cut == 0)
        cut = FindingWidth;
    }
    DrawText(Layers::Compose, text.substr(0, cut), 0, FindingY + 8 * row,
             FindingColour, TextPlain);
    text.erase(0, cut);
    if (!text.empty() && text[0] == ' ')
      text.erase(0, 1);
  }
}

void MarkKeys(World& w) {
  if (Ready(w) && KeyDown(Scan::Up) && w.EdLine > 1) {
    --w.EdLine;
    w.KeyDelay = ShortKeyDelay;
  }
  if (Ready(w) && KeyDown(Scan::Down) && w.EdLine < MaxOrderLines) {
    ++w.EdLine;
    w.KeyDelay = ShortKeyDelay;
  }
}

void PropertyKeys(World& w) {
  if (w.EdTyping == 0)
    for (const PageKey& key : PageKeys)
      if (KeyDown(key.scanCode))
        w.EdPage = key.page;
  if (Ready(w) && KeyDown(Scan::Y)) {
    // The four player classes go round; a class from outside them starts
    // again at 1.
    ++w.PlayerClass;
    if (w.PlayerClass < 1 || w.PlayerClass > LastSmallCraft)
      w.PlayerClass = 1;
    w.KeyDelay = LongKeyDelay;
  }
  if (!HasSelection(w))
    return;
  const int s = w.EdSel;
  switch (w.EdPage) {
    case 1:
      TypePage(w, s);
      break;
    case 2:
      HealthPage(w, s);
      break;
    case 3:
      DrawText(Layers::Compose, "SHIPS CARGO: " + w.ShipCargo[s], 160, 0,
               PageColour, TextPlain);
      break;
    case 4:
      AnglePage(w, s);
      break;
    case 5:
      DrawText(Layers::Compose, "SHIPS NAME: " + w.ShipName[s], 160, 0,
               PageColour, TextPlain);
      break;
    case 6:
      SidePage(w, s);
      break;
    default:
      break;
  }
}
