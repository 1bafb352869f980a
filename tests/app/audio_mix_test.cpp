// The mix as a player hears it: the game in a window (SDL's dummy display)
// with SDL's disk audio driver writing the mix to a file, which the test
// reads back as 16-bit stereo samples.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/file_bytes.h"
#include "support/temp_dir.h"
#include "support/window_build.h"

namespace fs = std::filesystem;

namespace {

struct Mix {
  size_t samples = 0;
  // How far the mix leans to one ear at most, over windows of 10 ms: the
  // difference of the channels' energies over their sum.
  double rightLean = 0, leftLean = 0;
  int peak = 0;
  int atFullScale = 0;
  double loudestRms = 0;  // of the loudest tenth of a second
};

Mix ReadMix(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<int16_t> s;
  int16_t v;
  while (in.read(reinterpret_cast<char*>(&v), sizeof v))
    s.push_back(v);
  Mix m;
  m.samples = s.size();
  const size_t window = 8820;  // 0.1 s of stereo at 44100 Hz
  for (size_t at = 0; at + window <= s.size(); at += window) {
    double sum = 0;
    for (size_t i = at; i < at + window; ++i)
      sum += static_cast<double>(s[i]) * s[i];
    m.loudestRms = std::max(m.loudestRms, std::sqrt(sum / window));
  }
  for (size_t at = 0; at + 882 <= s.size(); at += 882) {
    double left = 0, right = 0;
    for (size_t i = at; i < at + 882; i += 2) {
      left += static_cast<double>(s[i]) * s[i];
      right += static_cast<double>(s[i + 1]) * s[i + 1];
    }
    if (left + right > 0) {
      m.rightLean = std::max(m.rightLean, (right - left) / (right + left));
      m.leftLean = std::max(m.leftLean, (left - right) / (right + left));
    }
  }
  for (int16_t x : s) {
    m.peak = std::max(m.peak, std::abs(static_cast<int>(x)));
    m.atFullScale += x >= 32767 || x <= -32768;
  }
  return m;
}

class AudioMix : public ::testing::Test {
 protected:
  TempDir dir;

  void SetUp() override {
    ZORV_SKIP_WITHOUT_WINDOW();
    fs::create_directory(dir.Path() / "data");
    fs::copy(ZORV_GAMEDATA_DIR, dir.Path() / "data");
    for (const char* m : {"TORPEDO.ZMS", "BUSY.ZMS"})
      fs::copy_file(fs::path(ZORV_SOURCE_DIR) / "tests/regression/data" / m,
                    dir.Path() / "data" / m);
  }

  // Runs the game in a window on `script`; its exit status, stderr in `err`.
  int Play(const std::string& driver, const std::string& script,
           const std::string& more, std::string& err) {
    std::ofstream(dir.Path() / "run.zin") << script;
    const std::string command =
        "cd '" + dir.Path().string() +
        "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=" + driver +
        " SDL_DISKAUDIOFILE='" + (dir.Path() / "mix.raw").string() +
        "' timeout 120 '" + ZORV_BINARY + "' --data data --input run.zin " +
        more + " >out.txt 2>err.txt";
    const int raw = std::system(command.c_str());
    err = FileBytes(dir.Path() / "err.txt");
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
};

// A bolt, then two torpedoes that destroy the courier (tick 67) and the
// mission's completion; the window stays open a little after.
const char* const BoltAndExplosion =
    "fly TORPEDO.ZMS\n"
    "2 key 56 down\n4 key 56 up\n"
    "5 key 13 down\n7 key 13 up\n"
    "10 key 75 down\n40 key 75 up\n"
    "40 key 29 down\n57 key 29 up\n"
    "100 quit\n";

TEST_F(AudioMix, ABoltAndAnExplosionAreHeardAndNothingClips) {
  std::string err;
  // Quit before the countdown ends: the mission is not completed.
  ASSERT_EQ(Play("disk", BoltAndExplosion, "", err), 3) << err;
  const Mix m = ReadMix(dir.Path() / "mix.raw");
  EXPECT_GT(m.samples, 44100u * 2) << "more than a second of sound";
  EXPECT_GT(m.loudestRms, 1500) << "not silent";
  EXPECT_LT(m.peak, 32767);
  EXPECT_EQ(m.atFullScale, 0);
  std::printf("bolt and explosion: %zu samples, peak %d, loudest rms %.0f\n",
              m.samples, m.peak, m.loudestRms);
}

TEST_F(AudioMix, TheBusyBattleStaysBelowFullScale) {
  std::string err;
  ASSERT_EQ(Play("disk", "fly BUSY.ZMS\nseed 11\n20 key 56 down\n150 quit\n",
                 "", err),
            3)
      << err;
  const Mix m = ReadMix(dir.Path() / "mix.raw");
  EXPECT_GT(m.loudestRms, 1500);
  EXPECT_LT(m.peak, 32767);
  EXPECT_EQ(m.atFullScale, 0);
  std::printf("busy battle: %zu samples, peak %d, loudest rms %.0f\n",
              m.samples, m.peak, m.loudestRms);
}

// A mission of a cruiser at (x, 0) whose turrets fire at a station beyond
// hearing on the same side: the bolts are the only sound of the flight not
// heard in the middle.
std::string TurretMission(int x) {
  std::string m;
  const auto line = [&](const std::string& text) { m += text + "\r\n"; };
  for (int s = 1; s <= 50; ++s) {
    const bool cruiser = s == 1, station = s == 2;
    const bool ship = cruiser || station;
    line(cruiser ? std::to_string(x) : station ? std::to_string(6 * x) : "0");
    line("0");
    line(cruiser ? "6" : station ? "9" : "0");
    line("0");
    line(cruiser ? "MULTI 2" : "");
    for (int k = 2; k <= 20; ++k)
      line("");
    for (const char* field :
         {"1", "0", "", ship ? "10000" : "0", ship ? "SHIP" : "",
          cruiser   ? "3"
          : station ? "1"
                    : "0",
          "0"})
      line(field);
  }
  line("DESTROY 1");
  for (int k = 2; k <= 20; ++k)
    line("");
  line("1");
  return m;
}

// The mix's two channels: the turrets on the right are louder in the right
// ear, on the left in the left ear; everything else sounds in the middle.
TEST_F(AudioMix, ASoundOnTheRightIsLouderInTheRightEar) {
  Mix mix[2];  // the cruiser on the right, on the left
  for (int side = 0; side < 2; ++side) {
    std::ofstream(dir.Path() / "data" / "TURRETS.ZMS", std::ios::binary)
        << TurretMission(side == 0 ? 120 : -120);
    std::string err;
    ASSERT_EQ(Play("disk", "fly TURRETS.ZMS\n40 quit\n", "", err), 3) << err;
    mix[side] = ReadMix(dir.Path() / "mix.raw");
    std::printf("turrets on the %s: leaning right %.2f, left %.2f\n",
                side == 0 ? "right" : "left", mix[side].rightLean,
                mix[side].leftLean);
  }
  EXPECT_GT(mix[0].rightLean, 0.3);
  EXPECT_LT(mix[0].leftLean, 0.05);
  EXPECT_GT(mix[1].leftLean, 0.3);
  EXPECT_LT(mix[1].rightLean, 0.05);
}

TEST_F(AudioMix, NoSoundOpensNoDeviceAndNoDeviceLeavesTheGameSilent) {
  std::string err;
  EXPECT_EQ(Play("disk", BoltAndExplosion, "--no-sound --frames 30", err), 3);
  EXPECT_FALSE(fs::exists(dir.Path() / "mix.raw"));
  EXPECT_EQ(err, "");
  // An audio driver that cannot open: one line, and the game plays on.
  EXPECT_EQ(Play("nosuchdriver", BoltAndExplosion, "--frames 30", err), 3);
  EXPECT_EQ(err.rfind("zorv: no sound: ", 0), 0u) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

}  // namespace
