// The sound module on the headless kit: each event a player should notice
// starts its sound in the frame it happens, placed by where it happened;
// far things are not heard, the limits hold, F9 turns sound off and on, and
// hearing writes nothing of the world but the list of events it empties.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "flight/flight_fixture.h"
#include "frontend/frontend.h"
#include "platform/scan_codes.h"
#include "runner/state_dump.h"
#include "sound/listener.h"

namespace {

struct Heard : ::testing::Test {
  std::unique_ptr<World> owned = MakeFlightWorld();
  World& w = *owned;
  Listener l;

  void SetUp() override {
    for (const SoundInfo& s : SoundTable)
      Kit().sound.names.emplace_back(s.name);
    w.CurrentScreen = Screen::Mission;
    w.PlayerHull = 50;
    HearFrame(w, l);  // the frame before: what changes is told from it
  }

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const StartedSound& s : SoundsStarted())
      names.push_back(SoundName(s.sound));
    return names;
  }
  // Runs a frame part, then hears the frame.
  void Frame(const std::function<void(World&)>& part) {
    Kit().sound.started.clear();
    part(w);
    HearFrame(w, l);
  }
  const StartedSound* Started(const std::string& name) const {
    for (const StartedSound& s : SoundsStarted())
      if (SoundName(s.sound) == name)
        return &s;
    return nullptr;
  }
  int Shot(float side, float x, float y, int target = 0) {
    return LaunchShot(w, side, x, y, 90, 0, target);
  }
};

struct EventCase {
  const char* what;
  std::function<void(Heard&)> setUp;
  std::function<void(World&)> part;
  const char* sound;
};

void Shields(Heard& t, int type, int hull, float shield) {
  PlaceShip(t.w, 4,
            {.type = static_cast<float>(type),
             .x = 100,
             .y = 0,
             .health = static_cast<int16_t>(hull)});
  t.w.ShipShield[4] = shield;
}

const EventCase EventCases[] = {
    {"the player's bolt", [](Heard&) { Kit().input.held[Scan::Alt] = 1; },
     PlayerControls, "BOLT"},
    {"a torpedo launch",
     [](Heard& t) {
       PlaceShip(t.w, 1, {.x = 300});
       t.w.PlayerTorps = 2;
       Kit().input.held[Scan::Ctrl] = 1;
     },
     PlayerControls, "TORPEDO"},
    {"a ship's bolt",
     [](Heard& t) { PlaceShip(t.w, 5, {.type = 6, .x = 100}, {"MULTI Y"}); },
     UpdateShips, "SHIPBOLT"},
    {"a bolt on a full shield",
     [](Heard& t) {
       Shields(t, 1, 50, 100);
       t.Shot(1, 100, 0);
     },
     UpdateShots, "SHIELD"},
    {"a bolt on a hull without shield",
     [](Heard& t) {
       Shields(t, 1, 50, 0);
       t.Shot(1, 100, 0);
     },
     UpdateShots, "HULL"},
    {"a torpedo through the shield",
     [](Heard& t) {
       Shields(t, 1, 50, 100);
       t.Shot(1, 100, 0, 4);
     },
     UpdateShots, "HULL"},
    {"an enemy bolt on the player's shield",
     [](Heard& t) {
       t.w.PlayerShield = 100;
       t.Shot(3, 0, 0);
     },
     UpdateShots, "SHIELD"},
    {"an enemy bolt on the player's hull",
     [](Heard& t) {
       t.w.PlayerShield = 0;
       t.Shot(2, 0, 0);
     },
     UpdateShots, "HULL"},
    {"a craft destroyed",
     [](Heard& t) {
       Shields(t, 2, 5, 0);
       t.Shot(1, 100, 0);
     },
     UpdateShots, "BOOMS"},
    {"a capital ship destroyed",
     [](Heard& t) {
       Shields(t, 6, 5, 0);
       t.Shot(1, 100, 0);
     },
     UpdateShots, "BOOML"},
    {"a warp out",
     [](Heard& t) {
       PlaceShip(t.w, 4, {.x = 100}, {"WARP"});
       t.w.ShipOrderState[4] = 3;
     },
     UpdateShips, "WARPOUT"},
    {"a whole warp out, heard from where it began",
     [](Heard& t) {
       PlaceShip(t.w, 4, {.x = 100, .angle = 90}, {"WARP"});
       RunShipFrames(t.w, 97);  // 97 jumps of 20 to the right
     },
     UpdateShips, "WARPOUT"},
    {"a ship created by its script",
     [](Heard& t) {
       PlaceShip(t.w, 4, {.x = 100}, {"CREATE 5 1"});
       PlaceShip(t.w, 5, {.type = 11, .x = -100});
     },
     UpdateShips, "WARPIN"},
    {"a ship created by an objective",
     [](Heard& t) {
       PlaceShip(t.w, 5, {.type = 11, .x = -100});
       t.w.Objective[1] = "CREATE 0 5 2";
       t.w.MissionSecs = 1;
     },
     CheckObjectives, "WARPIN"},
    {"a docking completed",
     [](Heard& t) {
       PlaceShip(t.w, 4, {.x = 100}, {"DOCK 1", "WAIT"});
     },
     UpdateShips, "DOCKED"},
    {"a new cockpit message", [](Heard&) {},
     [](World& w) {
       w.MsgText = "VESH FLEET SIGHTED";
       w.MsgTime = 99;
     },
     "MESSAGE"},
    {"the same status report asked for again",
     [](Heard& t) {
       PlaceShip(t.w, 4, {.x = 100}, {"MOVE 900 0 1"});
       t.w.TargetSlot = 4;
       t.w.MsgText = "PATROLLING AREA";  // the report of a while ago
       t.w.MsgTime = 40;
       HearFrame(t.w, t.l);
       t.w.StatusKey = 1;
     },
     UpdateShips, "MESSAGE"},
    {"the target changing", [](Heard&) {}, [](World& w) { w.TargetSlot = 7; },
     "TARGET"},
    {"the mission completed", [](Heard&) {},
     [](World& w) {
       w.MsgText = "MISSION COMPLETE";
       w.MsgTime = 9;
     },
     "COMPLETE"},
};

void PrintTo(const EventCase& c, std::ostream* out) {
  *out << c.what;
}

class HeardEvents : public Heard,
                    public ::testing::WithParamInterface<EventCase> {};

TEST_P(HeardEvents, StartTheirSoundInTheFrameTheyHappen) {
  const EventCase& c = GetParam();
  c.setUp(*this);
  Frame(c.part);
  EXPECT_NE(Started(c.sound), nullptr)
      << c.what << ": started " << ::testing::PrintToString(Names());
  // Heard once: the next frame, with nothing new, starts nothing of it.
  Kit().input.held.fill(0);
  Frame([](World&) {});
  EXPECT_EQ(Started(c.sound), nullptr) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Sound, HeardEvents, ::testing::ValuesIn(EventCases),
                         [](const auto& info) {
                           return std::to_string(info.index);
                         });

// A craft destroyed at (x, y) from the player, at a zoom: heard or not. The
// view reaches 160 pixels sideways and 100 up and down; hearing goes 40
// pixels further, all of them divided by the zoom.
TEST_F(Heard, AShipIsHeardUpTo40PixelsPastTheViewAndNoFurther) {
  struct Case {
    float x, y, zoom;
    bool heard;
  };
  const float past = std::nextafter(200.0f, 1000.0f);
  const Case cases[] = {
      {2000, 0, 1, false},
      {160 + HearingMargin, 0, 1, true},  // exactly 40 pixels past the edge
      {past, 0, 1, false},
      {0, 100 + HearingMargin, 1, true},
      {0, std::nextafter(140.0f, 1000.0f), 1, false},
      {200, 140, 1, true},  // the corner of hearing
      {past, 140, 1, false},
      // Zoomed out the view is larger, and so is the hearing.
      {300, 0, 0.5f, true},
      {400, 0, 0.5f, true},
      {std::nextafter(400.0f, 1000.0f), 0, 0.5f, false},
  };
  for (const Case& c : cases)
    for (float sign : {-1.0f, 1.0f}) {
      SCOPED_TRACE(::testing::Message() << sign * c.x << ", " << sign * c.y
                                        << " at zoom " << c.zoom);
      w.Zoom = c.zoom;
      l.voiceEnds = {};  // no explosion of the case before still sounding
      Shields(*this, 2, 5, 0);
      w.ShipX[4] = sign * c.x;
      w.ShipY[4] = sign * c.y;
      Shot(1, sign * c.x, sign * c.y);
      Frame(UpdateShots);
      EXPECT_EQ(w.ShipType[4], 0) << "destroyed all the same";
      EXPECT_EQ(Started("BOOMS") != nullptr, c.heard);
    }
}

// From full at the craft to a quarter at the edge of hearing, and never
// less than that quarter anywhere within it, corners included.
TEST_F(Heard, NothingWithinHearingIsBelowAQuarterOfItsVolume) {
  for (float zoom : {1.0f, 0.3f}) {
    w.Zoom = zoom;
    // The view's half and the margin, each in the ships' units.
    const float reachX = 160 / zoom + HearingMargin / zoom;
    const float reachY = 100 / zoom + HearingMargin / zoom;
    for (int k = 0; k < SoundCount; ++k) {
      const Sound s = static_cast<Sound>(k);
      const long quarter = std::lround(InfoOf(s).volume * 0.25);
      for (float fx = -1; fx <= 1; fx += 0.125f)
        for (float fy = -1; fy <= 1; fy += 0.125f) {
          const int volume = PlaceSound(w, s, fx * reachX, fy * reachY).volume;
          EXPECT_GE(volume, quarter)
              << SoundTable[k].name << " at " << fx << ", " << fy
              << " of the reach, zoom " << zoom;
        }
      EXPECT_EQ(PlaceSound(w, s, reachX, reachY).volume, quarter);
      EXPECT_EQ(PlaceSound(w, s, -reachX, 0).volume, quarter);
    }
  }
}

// A ship warped in out of hearing is heard once, where it first comes
// within hearing; one that leaves the flight first, or a flight that ends
// first, is not waited for any more.
TEST_F(Heard, AShipWarpedInFarOffIsHeardWhereItComesWithinHearing) {
  for (int n : {5, 6, 7})
    PlaceShip(w, n, {.type = 11, .x = 1000});
  w.Objective[1] = "CREATE 0 5 2";
  w.Objective[2] = "CREATE 0 6 2";
  w.MissionSecs = 1;
  Frame(CheckObjectives);
  EXPECT_EQ(Started("WARPIN"), nullptr) << "out of hearing";
  w.ShipX[5] = 300;
  Frame([](World&) {});
  EXPECT_EQ(Started("WARPIN"), nullptr);
  w.ShipX[5] = 195;
  Frame([](World&) {});
  ASSERT_NE(Started("WARPIN"), nullptr);
  EXPECT_GT(Started("WARPIN")->pan, 0);
  EXPECT_EQ(Started("WARPIN")->volume,
            PlaceSound(w, Sound::WarpIn, 195, 0).volume);
  Frame([](World&) {});
  EXPECT_EQ(Started("WARPIN"), nullptr) << "heard once";

  // Slot 6 is destroyed far off, then comes near as another ship.
  w.ShipType[6] = 0;
  Frame([](World&) {});
  w.ShipType[6] = 2;
  w.ShipX[6] = 0;
  Frame([](World&) {});
  EXPECT_EQ(Started("WARPIN"), nullptr) << "gone before it came near";

  // Slot 7 warps in far off; the flight ends before it comes near.
  w.Objective[1] = "CREATE 0 7 2";
  Frame(CheckObjectives);
  w.CurrentScreen = Screen::Briefing;
  Frame([](World&) {});
  w.CurrentScreen = Screen::Mission;
  w.ShipX[7] = 0;
  Frame([](World&) {});
  EXPECT_EQ(Started("WARPIN"), nullptr) << "not waited for in another flight";
}

TEST_F(Heard, VolumeFallsWithDistanceAndPanFollowsTheSide) {
  int last = 1000;
  for (float d : {0.0f, 50.0f, 100.0f, 150.0f, 195.0f}) {
    Placement right = PlaceSound(w, Sound::HullHit, d, 0);
    Placement left = PlaceSound(w, Sound::HullHit, -d, 0);
    EXPECT_LT(right.volume, last) << d;
    EXPECT_GT(right.volume, 0) << d;
    EXPECT_EQ(left.volume, right.volume) << d;
    EXPECT_EQ(left.pan, -right.pan) << d;
    if (d > 0) {
      EXPECT_GT(right.pan, 0) << d;
    }
    last = right.volume;
  }
  EXPECT_EQ(PlaceSound(w, Sound::HullHit, 0, 0).volume,
            InfoOf(Sound::HullHit).volume);
  EXPECT_EQ(PlaceSound(w, Sound::HullHit, 0, 0).pan, 0);
  // Above and below sound in the middle, quieter than at the craft.
  Placement below = PlaceSound(w, Sound::HullHit, 0, 120);
  EXPECT_EQ(below.pan, 0);
  EXPECT_LT(below.volume, InfoOf(Sound::HullHit).volume);
  EXPECT_EQ(PlaceSound(w, Sound::HullHit, 0, 100 + HearingMargin + 1).volume,
            0);
  // The player's position, not the world's origin, is the listener.
  w.CamX = 1000;
  EXPECT_EQ(PlaceSound(w, Sound::HullHit, 1000, 0).volume,
            InfoOf(Sound::HullHit).volume);
  EXPECT_EQ(PlaceSound(w, Sound::HullHit, 0, 0).volume, 0);
}

TEST_F(Heard, AFrameStartsAFewOfOneSoundLoudestFirstAndWaitsForThemToEnd) {
  for (int i = 0; i < 10; ++i)
    Hear(w.Heard, Sound::SmallBoom, 20.0f * i, 0);
  Frame([](World&) {});
  ASSERT_EQ(SoundsStarted().size(), static_cast<size_t>(MaxSameSound));
  EXPECT_EQ(SoundsStarted()[0].volume, InfoOf(Sound::SmallBoom).volume);
  EXPECT_GE(SoundsStarted()[1].volume, SoundsStarted()[2].volume);
  // While those three sound, no fourth starts; once they end, it does.
  for (int f = 1; f < InfoOf(Sound::SmallBoom).frames; ++f) {
    Hear(w.Heard, Sound::SmallBoom, 0, 0);
    Frame([](World&) {});
    EXPECT_TRUE(SoundsStarted().empty()) << f;
  }
  Hear(w.Heard, Sound::SmallBoom, 0, 0);
  Frame([](World&) {});
  EXPECT_EQ(SoundsStarted().size(), 1u);
  // Of many kinds at once, no more than the frame's limit.
  for (int k = 0; k < SoundCount; ++k)
    for (int i = 0; i < 3; ++i)
      Hear(w.Heard, static_cast<Sound>(k), 0, 0);
  Frame([](World&) {});
  EXPECT_EQ(SoundsStarted().size(), static_cast<size_t>(MaxStartsPerFrame));
  EXPECT_EQ(w.Heard.count, 0);
}

TEST_F(Heard, TheEventListNeverRunsOver) {
  for (int i = 0; i < 1000; ++i)
    Hear(w.Heard, Sound::ShipBolt, 0, 0);
  EXPECT_EQ(w.Heard.count, static_cast<int>(w.Heard.list.size()));
  Frame([](World&) {});
  EXPECT_EQ(SoundsStarted().size(), static_cast<size_t>(MaxSameSound));
}

TEST_F(Heard, F9TurnsSoundOffAndOnWithANotice) {
  Kit().input.held[Scan::Alt] = 1;
  Kit().input.held[Scan::F9] = 1;
  Frame(PlayerControls);
  EXPECT_FALSE(l.on);
  EXPECT_FALSE(SoundOn());
  EXPECT_TRUE(SoundsStarted().empty());
  EXPECT_EQ(Kit().noticeText, "SOUND OFF");
  EXPECT_GT(Kit().noticeFrames, 0);
  // Held, it does not turn again; the events of the silent frames are let go.
  Frame([](World&) {});
  EXPECT_FALSE(l.on);
  EXPECT_EQ(w.Heard.count, 0);
  Kit().input.held[Scan::F9] = 0;
  Frame([](World&) {});
  Kit().input.held[Scan::F9] = 1;
  w.KeyDelay = 0;
  Frame(PlayerControls);
  EXPECT_TRUE(l.on);
  EXPECT_EQ(Kit().noticeText, "SOUND ON");
  EXPECT_NE(Started("BOLT"), nullptr);
}

TEST_F(Heard, TheEnginesFollowTheSpeedAndStopOffTheFlight) {
  const auto flown = [](World& w) { w.Heard.flown = true; };
  Frame(flown);
  EXPECT_EQ(SoundName(Kit().sound.loopSound), "ENGINE");
  const int idleVolume = Kit().sound.loopVolume;
  const int idlePitch = Kit().sound.loopPitch;
  EXPECT_GT(idleVolume, 0);
  w.PlayerSpeed = 60;
  Frame(flown);
  EXPECT_GT(Kit().sound.loopPitch, idlePitch);
  EXPECT_GT(Kit().sound.loopVolume, idleVolume);
  // A frame shown without a mission frame flown (the pause) is silent.
  Frame([](World&) {});
  EXPECT_EQ(Kit().sound.loopVolume, 0);
  Frame(MissionFrame);
  EXPECT_GT(Kit().sound.loopVolume, 0) << "a mission frame notes itself";
  w.CurrentScreen = Screen::MainMenu;
  Frame(flown);
  EXPECT_EQ(Kit().sound.loopVolume, 0);
}

TEST_F(Heard, ClicksAndTypedKeysOffTheFlight) {
  w.CurrentScreen = Screen::Editor;
  Frame([](World&) {});
  EXPECT_TRUE(SoundsStarted().empty()) << "entering the editor is silent";
  // The button goes down after the frame polled the mouse (the kit reads
  // the devices as the frame is shown): the click is the next frame's, the
  // one that acts on it.
  Frame([](World& w) {
    PollMouse(w);
    Kit().input.left = true;
  });
  EXPECT_EQ(Started("CLICK"), nullptr) << "not before the game sees it";
  Frame(PollMouse);
  EXPECT_NE(Started("CLICK"), nullptr);
  Frame(PollMouse);
  EXPECT_EQ(Started("CLICK"), nullptr) << "held, not clicked again";
  Frame([](World& w) {
    PollMouse(w);
    Kit().input.left = false;
  });
  EXPECT_EQ(Started("CLICK"), nullptr) << "let go after the poll: still held";
  Kit().input.left = true;
  Frame(PollMouse);
  EXPECT_EQ(Started("CLICK"), nullptr) << "never seen let go: no new click";
  Frame([](World& w) { w.EditText = "M"; });
  EXPECT_NE(Started("KEY"), nullptr);
  // In the flight the mouse is not the game's, and clicks are not heard.
  Kit().input.left = false;
  w.CurrentScreen = Screen::Mission;
  Frame(PollMouse);
  Kit().input.left = true;
  Frame(PollMouse);
  EXPECT_EQ(Started("CLICK"), nullptr);
}

// Hearing reads the world and writes only the list it empties: the dump and
// the digest are those of the world before it.
TEST_F(Heard, HearingChangesNoValueOfTheWorld) {
  PlaceShip(w, 4, {.x = 100}, {"DOCK 1"});
  Kit().input.held[Scan::Alt] = 1;
  PlayerControls(w);
  UpdateShips(w);
  w.TargetSlot = 4;
  ASSERT_GT(w.Heard.count, 0);
  const std::string before = StateText(w, 1, false);
  const WorldDigest digest = DigestWorld(w, 1);
  const uint32_t rnd = w.Rnd.State;
  HearFrame(w, l);
  EXPECT_FALSE(SoundsStarted().empty());
  EXPECT_EQ(w.Heard.count, 0);
  EXPECT_EQ(DigestWorld(w, 1), digest);
  EXPECT_EQ(w.Rnd.State, rnd);
  // The dump differs in its list of sounds alone.
  std::string after = StateText(w, 1, false);
  auto cut = [](const std::string& s) {
    return s.substr(0, s.find("\"Sounds\""));
  };
  EXPECT_EQ(cut(after), cut(before));
  EXPECT_NE(
      after.find("\"Sounds\":[{\"Name\":\"BOLT\",\"Volume\":45,\"Pan\":0}"),
      std::string::npos)
      << after.substr(after.find("\"Sounds\""));
}

// ---- heard from the ship a crew member holds --------------------------------

// Player 2 holds ship 5 at (600, 0), far out of the hearing of the player's
// craft at the origin.
struct HeardFromCrew : Heard {
  void SetUp() override {
    Heard::SetUp();
    PlaceShip(w, 5, {.type = 2, .x = 600, .alleg = 1});
    w.CrewSlot[2] = 5;
    w.ViewPlayer = 2;
    HearFrame(w, l);
  }
};

TEST_F(HeardFromCrew, SoundsArePlacedFromTheHeldShip) {
  const int full = InfoOf(Sound::HullHit).volume;
  EXPECT_EQ(PlaceSound(w, Sound::HullHit, 600, 0).volume, full);
  EXPECT_EQ(PlaceSound(w, Sound::HullHit, 600, 0).pan, 0);
  EXPECT_EQ(PlaceSound(w, Sound::HullHit, 0, 0).volume, 0);
  EXPECT_GT(PlaceSound(w, Sound::HullHit, 650, 0).pan, 0);
  // The player's craft hit, at the screen's left edge seen from the ship.
  w.CamX = 450;
  Frame([](World& w) { Hear(w.Heard, Sound::HullHit, w.CamX, w.CamY); });
  ASSERT_NE(Started("HULL"), nullptr);
  EXPECT_LT(Started("HULL")->pan, 0);
  EXPECT_LT(Started("HULL")->volume, full);
  // Without the seat the craft is the listener again.
  w.CrewSlot[2] = 0;
  EXPECT_EQ(PlaceSound(w, Sound::HullHit, 450, 0).volume, full);
}

TEST_F(HeardFromCrew, TheCrewsTargetAndReportsAreHeardNotThePlayers) {
  Frame([](World& w) { w.TargetSlot = 7; });
  EXPECT_EQ(Started("TARGET"), nullptr) << "player 1's target";
  Frame([](World& w) { w.CrewTarget[2] = 7; });
  EXPECT_NE(Started("TARGET"), nullptr);
  Frame([](World& w) {
    w.CrewMsgText[2] = "HOLDING STEADY";
    w.CrewMsgTime[2] = 100;
  });
  EXPECT_NE(Started("MESSAGE"), nullptr);
  Frame([](World& w) { --w.CrewMsgTime[2]; });
  EXPECT_EQ(Started("MESSAGE"), nullptr) << "counting down is no news";
  Frame([](World& w) { w.CrewMsgTime[3] = 100; });
  EXPECT_EQ(Started("MESSAGE"), nullptr) << "another crew member's";
}

TEST_F(HeardFromCrew, TheEnginesAreTheHeldShipsAndStopWithIt) {
  const auto flown = [](World& w) { w.Heard.flown = true; };
  w.PlayerSpeed = 60;
  Frame(flown);
  const int idle = Kit().sound.loopPitch;
  EXPECT_GT(Kit().sound.loopVolume, 0);
  w.CrewSpeed[2] = 60;
  Frame(flown);
  EXPECT_GT(Kit().sound.loopPitch, idle);
  w.ShipType[5] = 0;  // destroyed
  Frame(flown);
  EXPECT_EQ(Kit().sound.loopVolume, 0);
}

}  // namespace
