// The kit's sound operations on the headless backend: the game's own files
// load, bad files are reported in one line and stay silent, and what starts
// is recorded by number and name with its volume and pan, tick by tick.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/sounds.h"
#include "platform/file_io.h"
#include "platform/kit_internal.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> GameSoundNames() {
  std::vector<std::string> names;
  names.reserve(SoundTable.size());
  for (const SoundInfo& s : SoundTable)
    names.emplace_back(s.name);
  return names;
}

std::vector<uint8_t> GameFile(const std::string& name) {
  std::string content;
  EXPECT_TRUE(
      ReadWholeFile(std::string(ZORV_GAMEDATA_DIR) + "/" + name, content))
      << name;
  return std::vector<uint8_t>(content.begin(), content.end());
}

// Every sound the game names is made, decodes, and is as long as the table
// says: the game counts its voices by that length.
TEST(SoundFiles, EveryGameSoundIsMadeAsLongAsTheTableSays) {
  for (const SoundInfo& s : SoundTable) {
    std::vector<int16_t> samples;
    int rate = 0;
    std::string error;
    ASSERT_TRUE(
        DecodeWav(GameFile(std::string(s.name) + ".WAV"), samples, rate, error))
        << s.name << ": " << error;
    EXPECT_EQ(static_cast<int>(samples.size()), s.frames * rate / 30) << s.name;
    int peak = 0;
    for (int16_t v : samples)
      peak = std::max(peak, std::abs(static_cast<int>(v)));
    // Not silent, and made with headroom for the mix.
    EXPECT_GT(peak, 8000) << s.name;
    EXPECT_LT(peak, 20000) << s.name;
  }
}

TEST(SoundFiles, BrokenFilesAreRefusedWithTheReason) {
  const std::vector<uint8_t> good = GameFile("CLICK.WAV");
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* reason;
  };
  std::vector<uint8_t> cut(good.begin(), good.begin() + 60);
  std::vector<uint8_t> eightBit = good;
  eightBit[34] = 8;  // bits per sample
  std::vector<uint8_t> noFormat = good;
  noFormat[12] = 'x';  // "fmt " renamed: the data has no format before it
  const Case cases[] = {
      {"empty", {}, "not a WAV file"},
      {"text",
       {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'},
       "not a WAV file"},
      {"cut short", cut, "a chunk runs past the end of the file"},
      {"8-bit", eightBit, "not 16-bit PCM"},
      {"no format", noFormat, "the sound data comes before its format"},
  };
  for (const Case& c : cases) {
    std::vector<int16_t> samples;
    int rate = 0;
    std::string error;
    EXPECT_FALSE(DecodeWav(c.bytes, samples, rate, error)) << c.what;
    EXPECT_NE(error.find(c.reason), std::string::npos)
        << c.what << ": " << error;
  }
}

struct KitSound : ::testing::Test {
  TempDir dir;
  void SetUp() override { KitReset(); }
  void Copy(const std::string& name) const {
    fs::copy_file(std::string(ZORV_GAMEDATA_DIR) + "/" + name,
                  dir.Path() / name, fs::copy_options::overwrite_existing);
  }
};

TEST_F(KitSound, MissingAndBrokenFilesGiveOneLineAndStaySilent) {
  Copy("BOLT.WAV");
  dir.Write("HULL.WAV", "not a sound");
  testing::internal::CaptureStderr();
  SoundLoad({"BOLT", "HULL", "BOOMS", "BOOML"});
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(said,
            "zorv: HULL.WAV: not a WAV file (and 2 more); those sounds stay "
            "silent\n");
  // The names are known all the same; playing them breaks nothing.
  EXPECT_EQ(SoundNumber("BOOML"), 3);
  PlaySound("BOLT", 50, 0);
  PlaySound("BOOML", 50, 0);
  EXPECT_EQ(SoundsStarted().size(), 2u);

  Copy("HULL.WAV");
  testing::internal::CaptureStderr();
  SoundLoad({"BOLT", "HULL"});
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  testing::internal::CaptureStderr();
  SoundLoad({"BOLT", "GONE"});
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "zorv: GONE.WAV: File not found; that sound stays silent\n");
}

TEST_F(KitSound, StartedSoundsAreRecordedForOneTickByNumberAndName) {
  SoundLoad(GameSoundNames());  // no files here: silent, still named
  PlaySound(SoundNumber("SHIELD"), 60, -30);
  PlaySound("BOOML", 150, 300);  // clamped
  PlaySound("NOSUCH", 50, 0);    // not a sound: nothing
  PlaySound(99, 50, 0);
  PlaySound("CLICK", 0, 0);  // silent: not started
  ASSERT_EQ(SoundsStarted().size(), 2u);
  EXPECT_EQ(SoundName(SoundsStarted()[0].sound), "SHIELD");
  EXPECT_EQ(SoundsStarted()[0].volume, 60);
  EXPECT_EQ(SoundsStarted()[0].pan, -30);
  EXPECT_EQ(SoundName(SoundsStarted()[1].sound), "BOOML");
  EXPECT_EQ(SoundsStarted()[1].volume, 100);
  EXPECT_EQ(SoundsStarted()[1].pan, 100);
  LayerCopy(1, 0);  // a frame shown: the next tick's list starts empty
  EXPECT_TRUE(SoundsStarted().empty());

  SoundSwitch(false);
  PlaySound("SHIELD", 60, 0);
  EXPECT_TRUE(SoundsStarted().empty());
  SoundSwitch(true);
  PlaySound("SHIELD", 60, 0);
  EXPECT_EQ(SoundsStarted().size(), 1u);
}

// The notice F9 shows is drawn over the window's pixels only: layer 0, and so
// every screenshot, stays as the game drew it.
TEST_F(KitSound, ANoticeShowsOverTheWindowForItsFramesAndNeverInLayerZero) {
  Kit().font['O'].fill(0xFF);
  Kit().font['N'].fill(0x81);
  Kit().layers[0].fill(3);
  Palette grey{};
  grey.fill(0x40);
  ShowNotice("ON", 2);
  std::vector<uint32_t> pixels(ScreenW * ScreenH);
  for (int frame = 0; frame < 3; ++frame) {
    LayerToPixels(Kit().layers[0], grey, pixels.data());
    DrawNotice(pixels.data());
    const bool shown = frame < 2;
    EXPECT_EQ(pixels[3 * ScreenW + 3] == 0xFFFFFFFFu, shown) << frame;   // O
    EXPECT_EQ(pixels[3 * ScreenW + 10] == 0xFFFFFFFFu, shown) << frame;  // N
    EXPECT_EQ(pixels[3 * ScreenW + 12] == 0xFF000000u, shown) << frame;  // band
    EXPECT_EQ(pixels[0] == 0xFF000000u, shown) << frame;
    EXPECT_EQ(pixels[20 * ScreenW + 3], 0xFF404040u) << "below the band";
  }
  for (uint8_t c : Kit().layers[0])
    ASSERT_EQ(c, 3);

  // A font of narrow glyphs sets the notice as close as the game's texts.
  Kit().font['O'].fill(0xF0);
  Kit().font['N'].fill(0x90);
  ASSERT_EQ(GlyphAdvance(), 5);
  ShowNotice("ON", 1);
  LayerToPixels(Kit().layers[0], grey, pixels.data());
  DrawNotice(pixels.data());
  EXPECT_EQ(pixels[3 * ScreenW + 7], 0xFFFFFFFFu) << "N, 5 pixels on";
  EXPECT_EQ(pixels[3 * ScreenW + 10], 0xFFFFFFFFu) << "N's right column";
  EXPECT_EQ(pixels[3 * ScreenW + 13], 0xFF000000u) << "the band's end";
  EXPECT_EQ(pixels[3 * ScreenW + 14], 0xFF404040u) << "past the band";
}

}  // namespace
