// The world state: every table and variable that the game's parts share,
// under its own name, in one plain struct. Parts are free functions that take
// the world by reference, so a test builds a World, runs one part for one
// frame and looks at the tables.
//
// Sizes are fixed and index 0 of every slot table exists but is never used as
// a slot. Single-precision fields are float and 16-bit fields int16_t, so
// that positions, headings and the zoom round and compare exactly as the
// rules count them, on every machine alike.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/flight_news.h"
#include "core/random.h"
#include "core/sounds.h"
#include "platform/kit.h"

constexpr int MaxOrderLines = 20;  // order lines 1..20 per ship
constexpr int MaxObjectives = 20;  // objective lines 1..20
constexpr int MaxWords = 10;       // Tok(1..10)
constexpr int MaxShots = 50;      // projectile slots 1..50 (table holds 0..100)
constexpr int MaxBooms = 50;      // explosion slots 1..50
constexpr int MaxStars = 100;     // stars 1..100, 1..20 drawn
constexpr int MaxTriangles = 50;  // triangles 1..50 per capital-ship shape
constexpr int MaxBriefLines = 60;  // lines 1..60 per briefing section
constexpr int MaxFiles = 500;      // FileList entries 0..500
// Players of one game over the network: player 1 flies the player's craft,
// players 2..MaxPlayers each hold a ship of the mission (the crew).
constexpr int MaxPlayers = 4;

// Which screen the program is showing; part of the state dump.
enum class Screen : uint8_t {
  StartUp,
  MainMenu,
  HelpPicture,
  Briefing,
  Mission,
  Editor,
  SaveScreen,
  LoadScreen,
};

// An order line cut into its words Tok(1..10), each word's value read
// once, beside the text they were cut from (an empty text, no words).
struct LineWords {
  std::string line;
  std::array<std::string, MaxWords + 1> word;
  std::array<double, MaxWords + 1> value{};
};

struct World {
  // Defined out of line, so that a `static World` or `new World` is set up by
  // a call at run time: compilers that try to evaluate this initialiser at
  // compile time (clang 14 does) run out of stack on it. Every field still
  // starts from its initialiser below.
  World();

  // ---- per-degree tables, 0..360 --------------------------------------------
  std::array<float, 361> CosTab{};
  std::array<float, 361> SinTab{};

  // ---- per-type numbers: type 0..11, column 0..3 ----------------------------
  // Columns StatsHitRadius, StatsExplosions and StatsFullHull of the types
  // 1..10 in ShipClasses (core/ship_classes.h), which the game reads; kept
  // here for the state dump.
  std::array<std::array<int16_t, 4>, 12> ClassStats{};

  // ---- ship slots 0..50 -----------------------------------------------------
  std::array<float, MaxShips + 1> ShipX{};
  std::array<float, MaxShips + 1> ShipY{};
  // NoShip, a class 1..10 of ShipClasses, or InertType (core/ship_classes.h).
  std::array<float, MaxShips + 1> ShipType{};
  std::array<float, MaxShips + 1> ShipAngle{};
  // [slot][line]. The tables of texts go without "{}": their strings start
  // empty either way, and clang 14 (clang-tidy) crashes on a static World
  // whose nested string arrays are value-initialised.
  std::array<std::array<std::string, MaxOrderLines + 1>, MaxShips + 1>
      ShipOrders;
  std::array<int16_t, MaxShips + 1> ShipPc{};
  std::array<int16_t, MaxShips + 1> ShipOrderState{};
  std::array<std::string, MaxShips + 1> ShipCargo{};
  std::array<int16_t, MaxShips + 1> ShipHealth{};
  std::array<std::string, MaxShips + 1> ShipName{};
  std::array<int16_t, MaxShips + 1> ShipAlleg{};
  std::array<float, MaxShips + 1> ShipShield{};
  std::array<int16_t, MaxShips + 1> ShipFireDelay{};  // not in the mission file

  std::array<std::string, MaxObjectives + 1> Objective{};
  std::array<std::string, MaxWords + 1> Tok{};
  // Each ship's order line as last cut into words: a line is cut again only
  // when its text is no longer the one these words came from, so a line
  // that changes takes effect at once. It saves work and nothing more: the
  // flight runs the same with it emptied at any moment, and it is not part
  // of the dump or the digest.
  std::array<LineWords, MaxShips + 1> ShipLineWords;

  // ---- projectile pool 0..100, slots 1..50 used -----------------------------
  std::array<float, 101> ShotX{};
  std::array<float, 101> ShotY{};
  std::array<float, 101> ShotAngle{};
  std::array<float, 101> ShotSide{};  // Side::Free, ... (core/codes.h)
  std::array<float, 101> ShotTtl{};
  std::array<float, 101> ShotSpeed{};
  std::array<int16_t, 101> ShotTarget{};
  // Who fired each projectile (FiredByPlayer, a ship slot, FiredByNobody),
  // set wherever a slot is filled, for the news of who destroyed what. No
  // rule reads it, and it is not part of the dump or the digest.
  std::array<int16_t, 101> ShotFiredBy{};

  // ---- explosion pool 0..50 -------------------------------------------------
  std::array<float, MaxBooms + 1> BoomX{};
  std::array<float, MaxBooms + 1> BoomY{};
  std::array<float, MaxBooms + 1> BoomFrame{};  // 0 free, 1..10 picture
  std::array<float, MaxBooms + 1> BoomShrink{};
  int16_t BoomTick = 0;

  // ---- star field 0..100 ----------------------------------------------------
  std::array<float, MaxStars + 1> StarX{};
  std::array<float, MaxStars + 1> StarY{};
  std::array<float, MaxStars + 1> StarZ{};

  // ---- picture banks and ship shapes ----------------------------------------
  WordBank BoomSprites = WordBank(19051);
  std::array<int16_t, 11> BoomSpriteOfs{};
  WordBank ShipSprites = WordBank(18537);
  std::array<int16_t, 9> ShipSpriteOfs{};
  WordBank TextTextures = WordBank(176);
  WordBank CursorSprites = WordBank(701);
  WordBank HudSprites = WordBank(6001);
  // [shape 0..7][triangle 0..50][field 0..9]; fields 1..9 are angle, radius
  // and colour of corners 1, 2 and 3.
  std::array<std::array<std::array<int16_t, 10>, MaxTriangles + 1>, 8>
      ShapeTable{};
  Palette Pal{};  // the kit's palette buffer: every picture load writes it

  // ---- the player -----------------------------------------------------------
  int16_t PlayerClass = 1;
  int16_t PlayerAngle = 90;
  int16_t PlayerSpeed = 0;
  int16_t PlayerShield = 100;
  int16_t PlayerHull = 0;
  int16_t PlayerTorps = 0;
  float CamX = 0;
  float CamY = 0;
  float Zoom = 1;
  int16_t TargetSlot = 1;
  int16_t StatusKey = 0;
  int16_t KeyDelay = 0;  // ShortKeyDelay or LongKeyDelay, counting down

  // ---- the crew: players 2..4 of a network game
  // ------------------------------ Each holds a ship slot (0: none) and flies
  // it by the flight rules of its class: its order lines do not run while it is
  // held. CrewKeys are the FlightAction bits (ActionBit) the player holds this
  // frame, put there before the frame by whatever carries the players' input.
  // All of it is 0 in single play, and then no dump or digest lists it.
  std::array<int16_t, MaxPlayers + 1> CrewSlot{};
  std::array<uint16_t, MaxPlayers + 1> CrewKeys{};
  std::array<int16_t, MaxPlayers + 1> CrewSpeed{};
  std::array<int16_t, MaxPlayers + 1> CrewTarget{};
  std::array<int16_t, MaxPlayers + 1> CrewTorps{};
  std::array<int16_t, MaxPlayers + 1> CrewKeyDelay{};
  std::array<int16_t, MaxPlayers + 1> CrewStatusKey{};
  std::array<std::string, MaxPlayers + 1> CrewMsgText;
  std::array<int16_t, MaxPlayers + 1> CrewMsgTime{};

  // ---- the mission ----------------------------------------------------------
  int16_t MissionOutcome = 0;  // Outcome::Running, ... (core/codes.h)
  int16_t DoneCountdown = 0;
  int16_t OpenObjectives = 0;
  int16_t MissionSecs = 0;
  int16_t NextSecond = 0;
  // Seconds, 0 up to 1, that the mission clock runs behind the folded clock:
  // the fraction of a second that the pauses of this mission left over once
  // NextSecond was moved on by their whole seconds (MissionClock).
  double ClockLag = 0;
  std::string MsgText;
  int16_t MsgTime = 0;
  // How far the ship being run steps this frame, set by its order.
  int16_t CurrentShipStep = 0;
  int16_t PreviewAngle = 0;  // turning target picture

  // ---- campaign and main loop -----------------------------------------------
  int16_t CampaignNo = 1;
  int16_t MissionNo = 1;
  int16_t InMission = 0;
  int16_t MenuResult = 0;  // MenuChoice::... (core/codes.h)

  // ---- front end ------------------------------------------------------------
  int16_t MissionPicked = 0;
  int16_t MouseXv = 0;
  int16_t MouseYv = 0;
  int16_t MouseLv = 0;
  int16_t MouseRv = 0;
  int16_t MenuPage = 0;
  int16_t MenuHover = 0;
  int16_t SubItem = 0;
  std::array<std::array<std::string, 4>, MaxBriefLines + 1>
      BriefText;  // [line][section]
  std::array<int16_t, 4> BriefLines{};
  int16_t BriefSection = 1;
  int16_t ListTop = 0;
  int16_t ArrowDelay = 0;

  // ---- editor ---------------------------------------------------------------
  int16_t EdSel = 0;
  int16_t EdMoving = 0;
  int16_t EdShowObjectives = 0;
  int16_t EdTyping = 0;
  int16_t EdLine = 1;
  int16_t EdPage = 0;
  std::string EditText;
  std::array<std::string, MaxFiles + 1> FileList{};
  int16_t FileCount = 0;
  // A line at the foot of the editor (how to get the last session back, a
  // recovery that could not be saved) and the frames it is still shown.
  std::string EdNotice;
  int16_t EdNoticeTime = 0;
  // The mission as it was when the editor was entered or a mission was last
  // loaded or saved in it: leaving with other tables leaves work worth
  // keeping.
  std::string EdKept;
  // A digest of the recovery mission's bytes as the author last saw it
  // (announced on entry, or loaded); 0 when there was none.
  uint64_t EdRecoverySeen = 0;

  // ---- the machine ----------------------------------------------------------
  Random Rnd;  // every random number of the game comes from here
  Screen CurrentScreen = Screen::StartUp;

  // Whose craft this machine's picture is centred on: 1 the player's craft,
  // 2..4 the ship that crew member holds. It changes what is drawn and
  // heard, never the world, so it is not part of the dump or the digest.
  int16_t ViewPlayer = 1;

  // What the frame parts noted for the ears since the sound module last
  // looked; no rule reads it, and it is not part of the dump or the digest.
  SoundEvents Heard;
  // What the frame parts noted for the lines over the picture since the
  // runner last looked (core/flight_news.h); no rule reads it, and it is not
  // part of the dump or the digest.
  FlightNews News;
};
