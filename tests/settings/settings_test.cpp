#include "settings/settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "flight/flight_fixture.h"
#include "platform/kit_internal.h"
#include "platform/scan_codes.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"

namespace {

// The device keys held, read as the window backend reads them.
void DeviceHold(const std::vector<int>& codes) {
  // Clears the keys first, so each call states everything that is held and not an addition to it.
  Kit().devices.keys.fill(0);
  for (int code : codes)
    Kit().devices.keys[code] = 1;
  ApplyKeyBindings();
}

TEST(Settings, FirstStartWritesTheDefaultsWithCommentsAndReadsThemBack) {
  TempDir dir;
  Settings s;
  s.sound = false;
  std::string message;
  EXPECT_TRUE(SettingsLoad("zorv.ini", s, message));
  EXPECT_EQ(message, "");
  EXPECT_TRUE(s.sound);
  EXPECT_TRUE(s.news);
  EXPECT_EQ(s.keys, DefaultKeyBindings());
  const std::string text = FileBytes("zorv.ini");
  EXPECT_NE(text.find("sound = on"), std::string::npos);
  EXPECT_NE(text.find("news = on"), std::string::npos);
  EXPECT_NE(text.find("previous_target = Minus, KeypadMinus"),
            std::string::npos);
  EXPECT_NE(text.find("status_report = LeftShift+R"), std::string::npos);
  EXPECT_NE(text.find("; fire a bolt"), std::string::npos);

  // Changed and saved, it reads back as saved.
  s.sound = false;
  s.news = false;
  s.keys[static_cast<int>(FlightAction::Bolt)] = {{Scan::Space}, {Scan::A}};
  std::string error;
  ASSERT_TRUE(SettingsSave("zorv.ini", s, error)) << error;
  Settings back;
  EXPECT_TRUE(SettingsLoad("zorv.ini", back, message)) << message;
  EXPECT_FALSE(back.sound);
  EXPECT_FALSE(back.news);
  EXPECT_EQ(back.keys, s.keys);
}

TEST(Settings, NewsIsReadOnOrOffAndEachSettingOnItsOwn) {
  struct Case {
    const char* text;
    bool sound;
    bool news;
  };
  const Case cases[] = {
      {"[game]\nnews = off\n", true, false},
      {"[game]\nNEWS = On\n", true, true},
      {"[game]\nsound = off\n", false, true},
      {"[game]\nsound = on\nnews = off\n", true, false},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.Write("zorv.ini", c.text);
    Settings s;
    s.news = !c.news;
    std::string message;
    ASSERT_TRUE(SettingsLoad("zorv.ini", s, message)) << message;
    EXPECT_EQ(s.sound, c.sound) << c.text;
    EXPECT_EQ(s.news, c.news) << c.text;
  }
}

TEST(Settings, BoltMappedToSpaceFiresWithSpaceAndNoLongerWithAlt) {
  TempDir dir;
  dir.Write("zorv.ini",
            "[keys]\n"
            "bolt = space   ; names are read in any case\n");
  Settings s;
  std::string message;
  ASSERT_TRUE(SettingsLoad("zorv.ini", s, message)) << message;
  EXPECT_TRUE(s.sound);  // not named: the default

  auto w = MakeFlightWorld();
  SetKeyBindings(s.keys);
  FlightKeys(true);
  // Alt is the default bolt key. Once bolt is mapped to Space, it must do nothing.
  DeviceHold({Scan::Alt});
  PlayerControls(*w);
  EXPECT_EQ(ShotsInFlight(*w), 0);
  DeviceHold({Scan::Space});
  // The game code keeps asking for Alt. The bindings turn the held Space into that code and hide
  // Space itself.
  EXPECT_TRUE(KeyDown(Scan::Alt));  // the game reads its own bolt key
  EXPECT_FALSE(KeyDown(Scan::Space));
  PlayerControls(*w);
  EXPECT_EQ(ShotsInFlight(*w), 1);

  // Out of a mission every key is itself: Space stays Space for the editor.
  FlightKeys(false);
  DeviceHold({Scan::Space});
  EXPECT_TRUE(KeyDown(Scan::Space));
  EXPECT_FALSE(KeyDown(Scan::Alt));
  KitReset();
}

TEST(Settings, DefaultKeysIncludeTheKeypadAndChordsNeedEveryKey) {
  auto w = MakeFlightWorld();
  FlightKeys(true);
  struct Case {
    std::vector<int> device;
    std::vector<int> game;  // what the game then sees held
  };
  const Case cases[] = {
      {{Scan::KeypadMinus}, {Scan::Minus}},
      {{Scan::KeypadPlus}, {Scan::Equals}},
      {{Scan::Minus}, {Scan::Minus}},
      {{PauseKeyCode}, {Scan::P}},
      {{Scan::R}, {}},  // R alone is no status report
      {{Scan::LeftShift, Scan::R}, {Scan::R, Scan::LeftShift}},
      {{Scan::F12}, {Scan::F12}},  // keys of no action pass as they are
  };
  for (const Case& c : cases) {
    DeviceHold(c.device);
    std::vector<int> held;
    // Codes are gathered in rising order, so the expected lists have to be in that order too: R
    // comes before LeftShift.
    for (int code = 0; code < 128; ++code)
      if (Kit().input.held[code])
        held.push_back(code);
    EXPECT_EQ(held, c.game) << "device key " << c.device[0];
  }
  KitReset();
}

// zorv.ini holding `text`, read in a folder of its own: read when `fault`
// is empty; else refused with that message, the defaults played and the
// file kept for the player to mend.
void ExpectLoad(const std::string& text, const std::string& fault) {
  SCOPED_TRACE(text.size() < 80 ? text
                                : std::to_string(text.size()) + " bytes");
  TempDir dir;
  dir.Write("zorv.ini", text);
  Settings s;
  std::string message;
  EXPECT_EQ(SettingsLoad("zorv.ini", s, message), fault.empty());
  if (fault.empty()) {
    EXPECT_EQ(message, "");
    return;
  }
  EXPECT_EQ(message, fault + "; the default settings are used");
  EXPECT_EQ(s.keys, DefaultKeyBindings());
  EXPECT_TRUE(s.sound);
  // Saving must not overwrite what the player has to mend.
  std::string error;
  EXPECT_FALSE(SettingsSave("zorv.ini", s, error));
  EXPECT_EQ(FileBytes("zorv.ini"), text);
}

TEST(Settings, ABrokenFileNamesItsLineAndTheDefaultsArePlayed) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"[keys]\nbolt = Space\ntorpedo = Spcae\n",
       "zorv.ini:3: torpedo: \"Spcae\" is not a key name"},
      {"[game]\nsound = loud\n",
       "zorv.ini:2: sound: \"loud\" is neither on "
       "nor off"},
      {"[game]\nnews = some\n",
       "zorv.ini:2: news: \"some\" is neither on nor off"},
      {"[game]\nvolume = 3\n", "zorv.ini:2: \"volume\" is not a setting"},
      {"[keys]\n\nwarp = W\n", "zorv.ini:3: \"warp\" is not a flight action"},
      {"[keys]\nbolt = \n", "zorv.ini:2: bolt: no key: give at least one"},
      {"[keys]\nbolt = Space,\n", "zorv.ini:2: bolt: a key name is missing"},
      {"[keys]\nbolt = LeftShift+\n",
       "zorv.ini:2: bolt: a key name is missing"},
      {"[keys]\nbolt Space\n",
       "zorv.ini:2: not a [section] or a \"name = value\" line"},
      {"[keys\n", "zorv.ini:1: not a [section] or a \"name = value\" line"},
      {"sound = on\n",
       "zorv.ini:1: a setting outside the [game] and [keys] sections"},
      {"[mouse]\nspeed = 2\n", "zorv.ini:2: [mouse] is not a section"},
      {"[keys]\nbolt = Space\n  torpedo = A\nfaster = Q\x01\n",
       "zorv.ini:4: faster: \"Q\x01\" is not a key name"},
      // The first of several faults is the one named.
      {"[keys]\nbolt = Spcae\ntorpedo = Spcea\n",
       "zorv.ini:2: bolt: \"Spcae\" is not a key name"},
      {"[keys]\nbolt Space\ntorpedo = Spcae\n",
       "zorv.ini:2: not a [section] or a \"name = value\" line"},
      {"[keys]\ntorpedo = Spcae\nbolt Space\n",
       "zorv.ini:2: torpedo: \"Spcae\" is not a key name"},
  };
  for (const Case& c : cases)
    ExpectLoad(c.text, c.message);
}

// A line holds at most 197 characters before its line end, whichever line
// end it has: room for a CR LF and the NUL in the reader's 200 bytes.
TEST(Settings, OverlongLinesAndNulBytesAreFaultsNotSplits) {
  // "bolt = Space" and blanks, `length` characters in all.
  const auto bolt = [](size_t length) {
    return "bolt = Space" + std::string(length - 12, ' ');
  };
  const std::string tooLong =
      "zorv.ini:2: the line is longer than 197 characters";
  const std::string notASetting =
      "zorv.ini:2: not a [section] or a \"name = value\" line";
  const struct {
    std::string text;
    std::string message;  // empty: read
  } cases[] = {
      {"[keys]\n" + bolt(197) + "\ntorpedo = A\n", ""},
      {"[keys]\r\n" + bolt(197) + "\r\ntorpedo = A\r\n", ""},
      {"[keys]\n" + bolt(197), ""},
      {"[keys]\n" + bolt(198) + "\ntorpedo = A\n", tooLong},
      {"[keys]\r\n" + bolt(198) + "\r\ntorpedo = A\r\n", tooLong},
      {"[keys]\n" + bolt(198), tooLong},
      {"[keys]\n" + bolt(199) + "\ntorpedo = A\n", tooLong},
      {"[keys]\n" + bolt(412) + "\ntorpedo = A\n", tooLong},
      // The first fault is named, a long line's or another's.
      {"[keys]\n" + bolt(198) + "\nbolt Space\n", tooLong},
      {"[keys]\nbolt Space\n" + bolt(198) + "\n", notASetting},
      {std::string("[keys]\nbolt = A\0B\n", 17),
       "zorv.ini:2: a NUL byte: this is not a text file"},
  };
  for (const auto& c : cases)
    ExpectLoad(c.text, c.message);
}

TEST(Settings, KeyNamesRoundTripAndUnknownNamesAreZero) {
  // Starts at 1, as 0 is the answer for an unknown name. Two codes sharing a name would fail here,
  // since the name can lead back to only one of them.
  for (int code = 1; code < 128; ++code) {
    const std::string name = KeyName(code);
    if (!name.empty()) {
      EXPECT_EQ(KeyCodeNamed(name), code) << name;
    }
  }
  EXPECT_EQ(KeyName(PauseKeyCode), "Pause");
  EXPECT_EQ(KeyCodeNamed("leftshift"), Scan::LeftShift);
  EXPECT_EQ(KeyCodeNamed(""), 0);
  EXPECT_EQ(KeyCodeNamed("Spacebar"), 0);
}

}  // namespace
