// The ship order interpreter: every frame each ship is drawn, its shield
// regenerates and one frame's worth of its current order line runs (but not
// for a ship the crew of a network game holds: that one flies by hand). The
// words of a line are kept only as long as its text stays the same, so a
// line that a script rewrites takes effect at once.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "core/codes.h"
#include "core/geometry.h"
#include "core/numbers.h"
#include "core/order_words.h"
#include "core/ship_classes.h"
#include "core/view.h"
#include "core/world.h"
#include "flight/crew.h"
#include "flight/flight.h"
#include "flight/slots.h"
#include "platform/kit.h"

namespace {
constexpr int FireRange = 800;
constexpr int HoldRange = 400;
constexpr int BreakAwayRange = 150;
constexpr int VeerOffRange = 50;
constexpr int GunDelay = 15;     // a small craft's forward gun
constexpr int TurretDelay = 20;  // turrets of capital ships and MULTI
constexpr int TurnStep = 2;      // every computer ship, whatever its type
constexpr int WarpJump = 20;
constexpr int MessageFrames = 100;

// ---- reading other ships: a number that is no slot reads as an empty one --

float TypeOf(const World& w, int n) {
  return IsShipSlot(n) ? w.ShipType[n] : NoShip;
}
int HealthOf(const World& w, int n) {
  return IsShipSlot(n) ? w.ShipHealth[n] : 0;
}
float XOf(const World& w, int n) {
  return IsShipSlot(n) ? w.ShipX[n] : 0;
}
float YOf(const World& w, int n) {
  return IsShipSlot(n) ? w.ShipY[n] : 0;
}

// The rounded value of word k of the line.
int WordInt(const LineWords& t, int k) {
  return ToInt16(t.value[k]);
}

void NextLine(World& w, int i) {
  w.ShipPc[i] = ToInt16(w.ShipPc[i] + 1);
}
void NextLineCleared(World& w, int i) {
  NextLine(w, i);
  w.ShipOrderState[i] = 0;
}

struct Point {
  int x;
  int y;
};

Point PlayerPoint(const World& w) {
  return {ToInt16(w.CamX), ToInt16(w.CamY)};
}
Point SlotPoint(const World& w, int n) {
  return {ToInt16(XOf(w, n)), ToInt16(YOf(w, n))};
}

int DistanceTo(const World& w, int i, Point p) {
  return Distance(static_cast<float>(p.x), static_cast<float>(p.y), w.ShipX[i],
                  w.ShipY[i]);
}

// Compass bearing 0..359 from ship i to the point. The screen angle is taken
// from the point towards the ship, so subtracting 90 (not adding it) turns
// it into the compass bearing the other way round.
int BearingTo(const World& w, int i, Point p) {
  int b = AngleTo(p.x, p.y, ToInt16(w.ShipX[i]), ToInt16(w.ShipY[i])) - 90;
  if (b < 0)
    b += 360;
  return b;
}

// One frame of turning towards bearing b at the fixed turn step, the short
// way across north. The step chosen when the register is 0 stays in force
// until the ship is aligned (or the line ends), so a ship moved on in the
// middle of a turn carries its step into the next line. True when aligned.
bool Steer(World& w, int i, int b) {
  float& angle = w.ShipAngle[i];
  int16_t& step = w.ShipOrderState[i];
  if (step == 0) {
    if (angle < b)
      step = TurnStep;
    if (angle > b)
      step = -TurnStep;
    if (angle < 90 && b > 270)
      step = -TurnStep;
    if (angle > 270 && b < 90)
      step = TurnStep;
  }
  angle += step;
  if (angle < 0)
    angle += 360;
  if (angle > 360)
    angle -= 360;
  if (b - 5 < angle && angle < b + 5) {
    angle = static_cast<float>(b);
    step = 0;
    return true;
  }
  return false;
}

// A bolt from ship i into the lowest free projectile slot. With every slot
// in flight nothing is fired and the delay is not set. An allegiance other
// than 1..3 has no side: the ship goes through the motions and waits its
// delay, but no bolt leaves and the slot stays free.
void FireBolt(World& w, int i, float angle, int delay) {
  int j = FreeShotSlot(w);
  if (j == 0)
    return;
  w.ShipFireDelay[i] = static_cast<int16_t>(delay);
  const float side = ShotSideOf(w.ShipAlleg[i]);
  if (side == Side::Free)
    return;
  w.ShotSide[j] = side;
  w.ShotX[j] = w.ShipX[i] + 160;
  w.ShotY[j] = w.ShipY[i] + 100;
  w.ShotTtl[j] = 100;
  // The step of this moment: before an aligned attacker's full-speed step.
  w.ShotSpeed[j] = static_cast<float>(w.CurrentShipStep + 8);
  w.ShotAngle[j] = angle;
  w.ShotTarget[j] = 0;
  w.ShotFiredBy[j] = static_cast<int16_t>(i);
  Hear(w.Heard, Sound::ShipBolt, w.ShipX[i], w.ShipY[i]);
}

// ---- the orders -------------------------------------------------------------

void IfDead(World& w, int i, const LineWords& t) {
  int n = WordInt(t, 2);
  // The register is kept: a turn step carries on into the next line.
  if (TypeOf(w, n) == NoShip && HealthOf(w, n) <= 0)
    NextLine(w, i);
}

void Multi(World& w, int i, const LineWords& t) {
  if (w.ShipFireDelay[i] > 0)
    --w.ShipFireDelay[i];
  for (int k = 2; k <= MaxWords && !t.word[k].empty(); ++k) {
    // Only a bolt changes anything, and none leaves while the delay runs
    // (a bolt sets it): the distances and bearings of the other targets,
    // a root and an arc tangent each, are not worked out for nothing.
    if (w.ShipFireDelay[i] != 0)
      return;
    // "Y" is the player, who always counts as alive; any other word is a
    // ship slot.
    Point p;
    if (t.word[k] == "Y") {
      p = PlayerPoint(w);
    } else {
      const int n = WordInt(t, k);
      if (HealthOf(w, n) <= 0)
        continue;
      p = SlotPoint(w, n);
    }
    if (DistanceTo(w, i, p) < FireRange)
      FireBolt(w, i, static_cast<float>(BearingTo(w, i, p)), TurretDelay);
  }
}

void Attack(World& w, int i, const LineWords& t) {
  Point p;
  if (t.word[2] == "Y") {
    p = PlayerPoint(w);
  } else {
    const int n = WordInt(t, 2);
    p = SlotPoint(w, n);
    // The target is gone: the line ends, but this frame's attack still runs.
    if (TypeOf(w, n) == NoShip)
      NextLineCleared(w, i);
  }
  const double v = t.value[3];
  const bool hold = t.word[4] == "H";
  w.CurrentShipStep = ToInt16(v - 1);
  const int d = DistanceTo(w, i, p);
  int b = BearingTo(w, i, p);
  const int turretAim = b;
  if (hold && d < HoldRange)
    w.CurrentShipStep = 0;
  if (!hold && d < BreakAwayRange) {
    // Turn away for a strafing run; exactly 360 stays 360.
    b += 180;
    if (b > 360)
      b -= 360;
    w.ShipOrderState[i] = 0;
  }
  if (d < VeerOffRange) {
    b += 90;
    if (b > 360)
      b -= 360;
    w.ShipOrderState[i] = 0;
  }
  if (w.ShipFireDelay[i] > 0)
    --w.ShipFireDelay[i];
  // Small craft fire only forward, when lined up with the bearing they are
  // steering for (away from the target while breaking away).
  if (d < FireRange && w.ShipFireDelay[i] == 0 &&
      w.ShipType[i] <= LastSmallCraft && b - 5 < w.ShipAngle[i] &&
      w.ShipAngle[i] < b + 5) {
    FireBolt(w, i, w.ShipAngle[i], GunDelay);
  }
  // Turrets fire at the target whatever the heading.
  if (d < FireRange && w.ShipFireDelay[i] == 0 &&
      w.ShipType[i] >= FirstCapitalShip) {
    FireBolt(w, i, static_cast<float>(turretAim), TurretDelay);
  }
  if (Steer(w, i, b))
    w.CurrentShipStep = ToInt16(v);
  if (hold && d < HoldRange)
    w.CurrentShipStep = 0;
}

void Create(World& w, int i, const LineWords& t) {
  int n = WordInt(t, 2);
  // The type is taken as written, not rounded.
  if (IsShipSlot(n)) {
    const float before = w.ShipType[n];
    w.ShipType[n] = static_cast<float>(t.value[3]);
    HearTypeChange(w.Heard, n, before, w.ShipType[n], w.ShipX[n], w.ShipY[n]);
  }
  // The line rewrites itself so that it runs once; it ends next frame as
  // SKIP.
  int pc = w.ShipPc[i];
  if (pc >= 1 && pc <= MaxOrderLines)
    w.ShipOrders[i][pc] = "SKIP";
}

// The words of the MOVE line that DOCKSHIP n turns into: the position of
// ship n written out as number texts, which MOVE reads back and rounds.
LineWords DockShip(const World& w, const LineWords& t) {
  const int n = WordInt(t, 2);
  LineWords move = t;
  move.word[1] = "MOVE";
  move.word[2] = NumText(XOf(w, n));
  move.word[3] = NumText(YOf(w, n));
  move.word[4] = "1";
  for (int k = 1; k <= 4; ++k)
    move.value[k] = WordValue(move.word[k]);
  return move;
}

void Dock(World& w, int i, const LineWords& t) {
  // A register left non-zero (a turn step carried in by ACTIVATE) counts
  // down in place of the argument.
  if (w.ShipOrderState[i] == 0)
    w.ShipOrderState[i] = static_cast<int16_t>(WordInt(t, 2));
  int left = w.ShipOrderState[i] - 1;
  if (left <= 2) {
    w.MsgText = w.ShipName[i] + " REPORTS DOCKING COMPLETE";
    w.MsgTime = MessageFrames;
    Hear(w.Heard, Sound::Docked, w.ShipX[i], w.ShipY[i]);
    NextLineCleared(w, i);
  } else {
    w.ShipOrderState[i] = static_cast<int16_t>(left);
  }
}

void Warp(World& w, int i) {
  // A register of 0 starts a warp; one carried in from another line starts
  // it too when no warp of this ship is under way.
  SoundEvents::WarpStart& from = w.Heard.warpFrom[i];
  if (w.ShipOrderState[i] == 0 || !from.set)
    from = {w.ShipX[i], w.ShipY[i], true};
  if (w.ShipOrderState[i] == 0)
    w.ShipOrderState[i] = 100;
  w.ShipOrderState[i] = ToInt16(w.ShipOrderState[i] - 1);
  int a = DegreeIndex(ToInt16(w.ShipAngle[i]));
  w.ShipX[i] = w.ShipX[i] + WarpJump * w.SinTab[a];
  w.ShipY[i] = w.ShipY[i] - WarpJump * w.CosTab[a];
  if (w.ShipOrderState[i] <= 2) {
    w.MsgText = w.ShipName[i] + " HAS WARPED OUT OF THE AREA";
    w.MsgTime = MessageFrames;
    if (i == w.TargetSlot)
      w.TargetSlot = 1;
    for (int p = 2; p <= MaxPlayers; ++p) {
      if (i == w.CrewTarget[p])
        w.CrewTarget[p] = 1;
    }
    // Gone with its hull kept, which tells a departure from a loss. The line
    // never ends, so a ship created again here warps out at once.
    w.ShipType[i] = NoShip;
    Hear(w.Heard, Sound::WarpOut, from.x, from.y, i);
    from.set = false;
  }
}

void Cargo(World& w, int i, const LineWords& t) {
  int n = WordInt(t, 3);
  if (IsShipSlot(n))
    w.ShipCargo[n] = t.word[2];
  NextLine(w, i);
}

void ChangeAllegiance(World& w, int i, const LineWords& t) {
  int n = WordInt(t, 2);
  if (IsShipSlot(n))
    w.ShipAlleg[n] = ToInt16(t.value[3]);
  NextLine(w, i);
}

void Activate(World& w, int i, const LineWords& t) {
  int n = WordInt(t, 2);
  // Only the line number moves: the register of ship n is left as it is.
  if (IsShipSlot(n))
    w.ShipPc[n] = ToInt16(w.ShipPc[n] + 1);
  NextLine(w, i);
}

void WarpTo(World& w, int i, const LineWords& t) {
  Point p{WordInt(t, 2), WordInt(t, 3)};
  int d = DistanceTo(w, i, p);
  int b = BearingTo(w, i, p);
  if (d < 30)
    NextLineCleared(w, i);
  // No steering: the heading is set at once and the jump still happens in
  // the frame that ends the line.
  w.ShipAngle[i] = static_cast<float>(b);
  int a = DegreeIndex(b);
  w.ShipX[i] = w.ShipX[i] + WarpJump * w.SinTab[a];
  w.ShipY[i] = w.ShipY[i] - WarpJump * w.CosTab[a];
}

void Move(World& w, int i, const LineWords& t) {
  w.CurrentShipStep = 1;
  Point p{WordInt(t, 2), WordInt(t, 3)};
  int d = DistanceTo(w, i, p);
  int b = BearingTo(w, i, p);
  // Arrival ends the line but the ship still turns and steps this frame.
  if (d < 10)
    NextLineCleared(w, i);
  if (Steer(w, i, b) && t.value[4] == 2)
    w.CurrentShipStep = 2;
}

// ---- one ship's frame -------------------------------------------------------

// The picture follows from the type itself rather than from its row of
// ShipClasses: a mission file may hold any number as a type. Drawn as seen
// from the view's point.
void DrawShip(const World& w, const View& view, int i) {
  const float type = w.ShipType[i];
  const float zoom = w.Zoom;
  if (type <= LastSmallCraft) {
    // Only the eight craft pictures exist.
    const int picture = CraftPictureOf(type, w.ShipAlleg[i]);
    if (picture == 0)
      return;
    int x = ToInt16(zoom * (w.ShipX[i] - view.x - 34 / zoom) + 160);
    int y = ToInt16(zoom * (w.ShipY[i] - view.y - 34 / zoom) + 100);
    int angle = KitAngle(w.ShipAngle[i]);
    SpriteRotDraw(Layers::Compose, x, y, w.ShipSprites,
                  w.ShipSpriteOfs[picture], angle, ToInt16(zoom * 100));
  } else {
    int shape = ToInt16(type - LastSmallCraft);
    // Only the six capital-ship shapes exist.
    if (shape < 1 || shape > CapitalShapes)
      return;
    DrawShape(w, ToInt16((w.ShipX[i] - view.x) * zoom + 160),
              ToInt16((w.ShipY[i] - view.y) * zoom + 100), zoom,
              ToInt16(w.ShipAngle[i]), shape);
  }
}

void RegenerateShield(World& w, int i) {
  float& shield = w.ShipShield[i];
  if (w.ShipType[i] > LastSmallCraft) {
    // Above one and a half times the hull it drops to the hull value itself.
    const float cap = 1.5f * w.ShipHealth[i];
    if (shield < cap)
      shield += 5;
    if (shield > cap)
      shield = w.ShipHealth[i];
    if (shield > 90)
      shield = 90;
  } else if (shield < 100) {
    shield += 1;
  }
}

// Into the message line of whoever asked: the player's, or a crew member's.
void ReportStatus(std::string& text, int16_t& time, const LineWords& t) {
  const std::string& order = t.word[1];
  if (order == "MOVE") {
    text = "PATROLLING AREA";
  } else if (order == "DOCKSHIP") {
    text = "FINDING CRAFT TO BOARD";
  } else if (order == "DOCK") {
    text = "DOCKING";
  } else if (order.empty()) {
    text = "HOLDING STEADY";
  }
  // Any other order shows the previous message again.
  time = MessageFrames;
}

// Ship i reports to each crew member who targets it with the status key
// held, as to the player.
void ReportToCrew(World& w, int i, const LineWords& t) {
  for (int p = 2; p <= MaxPlayers; ++p) {
    if (w.CrewTarget[p] == i && w.CrewStatusKey[p] == 1 && CrewFlying(w, p))
      ReportStatus(w.CrewMsgText[p], w.CrewMsgTime[p], t);
  }
}

// The script line being run; a line number outside 1..20 reads as an empty
// line, which restarts the script.
const std::string& CurrentLine(const World& w, int i) {
  static const std::string none;
  int pc = w.ShipPc[i];
  if (pc < 1 || pc > MaxOrderLines)
    return none;
  return w.ShipOrders[i][pc];
}

// The first word names one handler at most, and no handler but DOCKSHIP's
// changes it; DOCKSHIP rewrites the words to MOVE, so a DOCKSHIP line runs
// the MOVE handler after its own, on the words it wrote into `rewritten`.
// Returns the words in force at the end.
const LineWords& RunOrder(World& w, int i, const LineWords& t,
                          LineWords& rewritten) {
  switch (OrderOf(t.word[1])) {
    case Order::None:
      break;
    case Order::IfDead:
      IfDead(w, i, t);
      break;
    case Order::Multi:
      Multi(w, i, t);
      break;
    case Order::Attack:
      Attack(w, i, t);
      break;
    case Order::Return:
      w.ShipPc[i] = 1;
      w.ShipOrderState[i] = 0;
      break;
    case Order::Create:
      Create(w, i, t);
      break;
    case Order::Skip:
      NextLine(w, i);
      break;
    case Order::DockShip:
      rewritten = DockShip(w, t);
      Move(w, i, rewritten);
      return rewritten;
    case Order::Dock:
      Dock(w, i, t);
      break;
    case Order::Warp:
      Warp(w, i);
      break;
    case Order::Cargo:
      Cargo(w, i, t);
      break;
    case Order::ChangeAllegiance:
      ChangeAllegiance(w, i, t);
      break;
    case Order::Activate:
      Activate(w, i, t);
      break;
    case Order::WarpTo:
      WarpTo(w, i, t);
      break;
    case Order::Move:
      Move(w, i, t);
      break;
  }
  return t;
}

// The word rule: every blank advances the word number, so two blanks leave
// an empty word between them; only a..z change case; words past the tenth
// have no room and are dropped. The words are cut out whole between blanks
// and upper-cased in place.
void CutWords(std::string_view line,
              std::array<std::string, MaxWords + 1>& words) {
  int n = 1;
  // An empty line is only empty words; most objective lines are, and every
  // one of them is cut in every frame.
  for (size_t start = 0; n <= MaxWords && !line.empty();) {
    const size_t blank = std::min(line.find(' ', start), line.size());
    std::string& word = words[n++];
    word.assign(line.substr(start, blank - start));
    for (char& c : word) {
      if (c >= 'a' && c <= 'z')
        c = static_cast<char>(c - 'a' + 'A');
    }
    if (blank == line.size())
      break;
    start = blank + 1;
  }
  for (; n <= MaxWords; ++n)
    words[n].clear();
}

// The words of ship i's current line. Cutting them and reading their values
// is most of a ship's frame, so they are kept from frame to frame and done
// again only when the line's text is not the one they were cut from.
const LineWords& WordsOfLine(World& w, int i, const std::string& line) {
  LineWords& t = w.ShipLineWords[i];
  if (t.line != line) {
    t.line = line;
    CutWords(line, t.word);
    for (int k = 1; k <= MaxWords; ++k)
      t.value[k] = WordValue(t.word[k]);
  }
  return t;
}
}  // namespace

bool SplitWords(World& w, const std::string& line) {
  CutWords(line, w.Tok);
  return line.empty();
}

void UpdateShips(World& w) {
  // Tok holds the words of the last ship run, as if each ship's line had
  // been split into it in turn.
  const LineWords* last = nullptr;
  LineWords rewritten;
  // A ship a crew member holds is drawn, mends its shield and reports its
  // status as ever, but its script waits where it stands: its line, its
  // register and its step are the crew's controls' now. Tok is not taken
  // from it, since its line did not run.
  const uint64_t held = HeldSlots(w);
  // Taken before any ship moves: a held ship is drawn at the centre.
  const View view = ViewOf(w);
  for (int i = 1; i <= MaxShips; ++i) {
    if (w.ShipType[i] == NoShip || w.ShipType[i] == InertType)
      continue;
    DrawShip(w, view, i);
    RegenerateShield(w, i);
    const bool flown = (held >> i & 1u) != 0;
    const std::string& line = CurrentLine(w, i);
    const LineWords& t = WordsOfLine(w, i, line);
    if (line.empty() && !flown) {
      w.ShipPc[i] = 1;
      w.ShipOrderState[i] = 0;
    }
    w.CurrentShipStep = 0;
    if (i == w.TargetSlot && w.StatusKey == 1)
      ReportStatus(w.MsgText, w.MsgTime, t);
    if (held != 0)
      ReportToCrew(w, i, t);
    if (flown)
      continue;
    last = &RunOrder(w, i, t, rewritten);
    if (w.CurrentShipStep != 0) {
      int a = DegreeIndex(ToInt16(w.ShipAngle[i]));
      w.ShipX[i] = w.ShipX[i] + w.CurrentShipStep * w.SinTab[a];
      w.ShipY[i] = w.ShipY[i] - w.CurrentShipStep * w.CosTab[a];
    }
  }
  if (last != nullptr)
    std::copy(last->word.begin() + 1, last->word.end(), w.Tok.begin() + 1);
}
