// Where the game's files are read and written: the choice of folders, the
// player's folder made on first start, reading the player's copy first, and
// the editor's listing of both folders.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "platform/game_dirs.h"
#include "platform/kit_internal.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Makes the parent folders first, so a test can name a deep path in one call. Binary mode keeps
// the text byte for byte, which the "\r\n" lines of the log rely on.
void Put(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// A file that cannot be opened reads as an empty string, so comparing with "" would not tell a
// missing file from an empty one.
std::string Get(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// GameFilePath and FindFile are not passed any folders: they go by what EnterGameDirs set up
// earlier in the process. KitReset therefore runs on both sides of each test.
class GameDirsTest : public ::testing::Test {
 protected:
  void SetUp() override { KitReset(); }
  void TearDown() override { KitReset(); }
  // The path is absolute, so it still names the same file after EnterGameDirs has changed the
  // current directory.
  fs::path At(const std::string& name) const { return dir.Path() / name; }
  // Lives from before SetUp until after TearDown, so the folder is there during both resets.
  TempDir dir;
};

TEST_F(GameDirsTest, ChoosesTheFoldersFromWhereTheGameIs) {
  // These marker files are empty: a folder counts as holding the game by the file's presence, not
  // its content.
  Put(At("prefix/share/zorv/CAPITOL.SHP"), "");    // bin/../share/zorv
  Put(At("unpacked/share/zorv/CAPITOL.SHP"), "");  // zorv beside share/
  Put(At("here/CAPITOL.SHP"), "");
  fs::create_directories(At("empty"));
  // No program file is put here, since the choice works from the program's path alone. The folder
  // itself must exist for prefix/bin/../share/zorv below to resolve on disk.
  fs::create_directories(At("prefix/bin"));
  const std::string empty = At("empty").string();
  const std::string prefix = At("prefix/share/zorv").string();
  using K = GameDirs::Kind;
  const struct {
    const char* what;
    // In order: the --data value, the current folder, the program's path, XDG_DATA_HOME, HOME, and
    // whether the current folder may be written. Cases that leave the last one out count as
    // writable.
    DirsInput in;
    K kind;
    // The two are the same except for Installed, where the player's files go to a folder apart.
    // The --data case expects empty/game although it was never made: choosing does not look, and
    // EnterGameDirs is what refuses a missing one.
    std::string gameDir, playerDir;
  } cases[] = {
      {"--data names one folder for everything",
       {"game", empty, At("prefix/bin/zorv").string(), "/x", "/h"},
       K::DataOption,
       At("empty/game").string(),
       At("empty/game").string()},
      {"a folder holding the game is used as it stands",
       {"", At("here").string(), At("prefix/bin/zorv").string(), "/x", "/h"},
       K::CurrentFolder,
       At("here").string(),
       At("here").string()},
      {"installed: share/zorv one up from bin/, the player's in XDG",
       {"", empty, At("prefix/bin/zorv").string(), "/x", "/h"},
       K::Installed,
       prefix,
       "/x/zorv"},
      {"installed under games/ just the same",
       {"", empty, At("prefix/games/zorv").string(), "", "/h"},
       K::Installed,
       prefix,
       "/h/.local/share/zorv"},
      {"an unpacked folder with share/ beside the program",
       {"", empty, At("unpacked/zorv").string(), "", "/h"},
       K::Installed,
       At("unpacked/share/zorv").string(),
       "/h/.local/share/zorv"},
      {"a relative XDG_DATA_HOME is ignored",
       {"", empty, At("prefix/bin/zorv").string(), "rel", "/h"},
       K::Installed,
       prefix,
       "/h/.local/share/zorv"},
      {"no installed game: the current folder, as always",
       {"", empty, At("nowhere/bin/zorv").string(), "/x", "/h"},
       K::CurrentFolder,
       empty,
       empty},
      // The installed files are never written, wherever zorv is started.
      {"started in the install's own folder: read as the install",
       {"", prefix, At("prefix/bin/zorv").string(), "/x", "/h"},
       K::Installed,
       prefix,
       "/x/zorv"},
      {"the same folder by another path",
       {"", At("prefix/bin/../share/zorv").string(),
        At("prefix/bin/zorv").string(), "/x", "/h"},
       K::Installed,
       prefix,
       "/x/zorv"},
      {"another install's folder is a game folder like any",
       {"", prefix, At("unpacked/zorv").string(), "/x", "/h"},
       K::CurrentFolder,
       prefix,
       prefix},
      {"a game's folder this user may not write: read as an install",
       {"", At("here").string(), At("nowhere/bin/zorv").string(), "/x", "/h",
        false},
       K::Installed,
       At("here").string(),
       "/x/zorv"},
  };
  for (const auto& c : cases) {
    GameDirs dirs;
    std::string error;
    ASSERT_TRUE(ChooseGameDirs(c.in, dirs, error)) << c.what << ": " << error;
    EXPECT_EQ(dirs.kind, c.kind) << c.what;
    EXPECT_EQ(dirs.gameDir, c.gameDir) << c.what;
    EXPECT_EQ(dirs.playerDir, c.playerDir) << c.what;
  }
  GameDirs dirs;
  std::string error;
  // An installed game with neither XDG_DATA_HOME nor HOME has no place for the player's folder, so
  // the choice fails and the message names HOME.
  EXPECT_FALSE(ChooseGameDirs(
      {"", empty, At("prefix/bin/zorv").string(), "", ""}, dirs, error));
  EXPECT_NE(error.find("HOME"), std::string::npos) << error;
}

TEST_F(GameDirsTest, FirstStartMakesThePlayersFolderWithTheStartingLog) {
  Put(At("share/CAPITOL.SHP"), "shapes");
  Put(At("share/MISSION.LOG"), " 1 \r\n 1 \r\n 1 \r\n");
  Put(At("share/C1M1.ZMS"), "game's mission");
  GameDirs dirs{GameDirs::Kind::Installed, At("share").string(),
                At("data/zorv").string(), ""};
  std::string error;
  // Neither data nor data/zorv exists yet; entering makes both and copies only the log.
  ASSERT_TRUE(EnterGameDirs(dirs, error)) << error;
  EXPECT_EQ(fs::current_path(), At("data/zorv"));
  EXPECT_EQ(Get(At("data/zorv/MISSION.LOG")), " 1 \r\n 1 \r\n 1 \r\n");
  int files = 0;  // no temporary left beside it
  for (const auto& entry : fs::directory_iterator(At("data/zorv")))
    files += entry.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 1);

  // Read: the player's copy first, then the game's; a name in neither stays
  // as it is, so that its failure names it.
  Put(At("data/zorv/C1M1.ZMS"), "edited");
  // The current directory is now the player's folder, so the plain name already reaches the edited
  // copy.
  EXPECT_EQ(GameFilePath("C1M1.ZMS"), "C1M1.ZMS");
  EXPECT_EQ(GameFilePath("CAPITOL.SHP"), At("share/CAPITOL.SHP").string());
  EXPECT_EQ(GameFilePath("NONE.ZMS"), "NONE.ZMS");

  // A later start keeps the player's raised log.
  Put(At("data/zorv/MISSION.LOG"), " 4 \r\n 1 \r\n 1 \r\n");
  // Copying the log again would turn the 4 back into 1.
  ASSERT_TRUE(EnterGameDirs(dirs, error)) << error;
  EXPECT_EQ(Get(At("data/zorv/MISSION.LOG")), " 4 \r\n 1 \r\n 1 \r\n");
  EXPECT_EQ(Get(At("share/MISSION.LOG")), " 1 \r\n 1 \r\n 1 \r\n");
}

TEST_F(GameDirsTest, APlayersFolderThatCannotBeMadeIsReported) {
  Put(At("share/CAPITOL.SHP"), "");
  // A plain file cannot have a folder inside it, so this fails even for root, whom permissions
  // would not stop.
  Put(At("blocked"), "a file where the folder should be");
  GameDirs dirs{GameDirs::Kind::Installed, At("share").string(),
                At("blocked/zorv").string(), ""};
  std::string error;
  EXPECT_FALSE(EnterGameDirs(dirs, error));
  EXPECT_NE(error.find(At("blocked/zorv").string()), std::string::npos)
      << error;
  // The last field is the folder as the player typed it, and the message shows that instead of the
  // full path.
  GameDirs data{GameDirs::Kind::DataOption, At("none").string(),
                At("none").string(), "none"};
  EXPECT_FALSE(EnterGameDirs(data, error));
  EXPECT_EQ(error, "--data none: no such directory");
}

TEST_F(GameDirsTest, FindFileListsBothFoldersOnce) {
  Put(At("share/CAPITOL.SHP"), "");
  Put(At("share/C1M1.ZMS"), "");
  Put(At("share/C1M2.ZMS"), "");
  Put(At("data/zorv/C1M2.ZMS"), "");  // an edited campaign mission
  Put(At("data/zorv/MINE.ZMS"), "");
  GameDirs dirs{GameDirs::Kind::Installed, At("share").string(),
                At("data/zorv").string(), ""};
  std::string error;
  ASSERT_TRUE(EnterGameDirs(dirs, error)) << error;
  std::vector<std::string> names;
  // The mask starts the search, each empty mask asks for the next name, and an empty result ends
  // it.
  for (std::string n = FindFile("*.ZMS", 32); !n.empty(); n = FindFile("", 32))
    names.push_back(n);
  // C1M2.ZMS lies in both folders but comes once, and the names of both are merged into one order.
  EXPECT_EQ(names,
            (std::vector<std::string>{"C1M1.ZMS", "C1M2.ZMS", "MINE.ZMS"}));
}

}  // namespace
