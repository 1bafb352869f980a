// The installed game, as a player gets it: `cmake --install` into a fresh
// DESTDIR, then the installed program started from an empty folder with an
// empty home. It must find its own files beside itself, keep the player's in
// $XDG_DATA_HOME/zorv, and write nothing under the prefix. A campaign
// mission is flown to completion through the menus by its own autopilot.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runner/options.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"
#include "support/window_build.h"

namespace fs = std::filesystem;

namespace {

int Shell(const std::string& command) {
  int raw = std::system(command.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// Every file under a folder with its content, to see that nothing changed.
std::map<std::string, std::string> Snapshot(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string name = fs::relative(entry.path(), root).string();
    files[name] =
        entry.is_regular_file() ? FileBytes(entry.path()) : "(folder)";
  }
  return files;
}

// The width and height in a PNG's header.
std::pair<int, int> PngSize(const fs::path& file) {
  const std::string b = FileBytes(file);
  if (b.size() < 24 || b.compare(1, 3, "PNG") != 0)
    return {0, 0};
  auto word = [&](size_t at) {
    return (static_cast<uint8_t>(b[at]) << 24) |
           (static_cast<uint8_t>(b[at + 1]) << 16) |
           (static_cast<uint8_t>(b[at + 2]) << 8) |
           static_cast<uint8_t>(b[at + 3]);
  };
  return {static_cast<int>(word(16)), static_cast<int>(word(20))};
}

// The menus into campaign 1, mission 1 and START, as a player clicks them;
// the program's own autopilot then flies the mission. Once it is won the
// next briefing waits for a click that never comes, until the quit.
constexpr const char* CampaignScript =
    "seed 4242\n"
    "0 mouse 60 35\n5 button left down\n6 button left up\n"
    "8 mouse 180 35\n10 button left down\n11 button left up\n"
    "14 mouse 127 43\n16 button left down\n17 button left up\n"
    "20 mouse 60 95\n25 button left down\n26 button left up\n"
    "20000 quit\n";

class InstalledGame : public ::testing::Test {
 protected:
  void SetUp() override {
    // The installed game and its package are the desktop's, with a window.
    ZORV_SKIP_WITHOUT_WINDOW();
    dest = dir.Path() / "dest";
    prefix = dest / "usr";
    const std::string command = "DESTDIR='" + dest.string() +
                                "' cmake --install '" ZORV_BUILD_DIR
                                "' --prefix /usr >install.txt 2>&1";
    ASSERT_EQ(Shell(command), 0) << FileBytes(dir.Path() / "install.txt");
    for (const char* folder : {"home", "data-home", "start"})
      fs::create_directory(dir.Path() / folder);
  }

  // The installed program from the empty start folder (or `from`), with an
  // empty home; `env` goes first to the env command (unsetting comes before
  // settings), `as` before the program (to run it as another user).
  int Zorv(const std::string& args, const std::string& env = "",
           const fs::path& from = {}, const std::string& as = "") {
    const std::string command =
        "cd '" + (from.empty() ? dir.Path() / "start" : from).string() +
        "' && env " + env + " HOME='" + (dir.Path() / "home").string() +
        "' XDG_DATA_HOME='" + (dir.Path() / "data-home").string() +
        "' timeout 120 " + as + " '" + (prefix / "bin" / "zorv").string() +
        "' " + args + " >'" + (dir.Path() / "out.txt").string() + "' 2>'" +
        (dir.Path() / "err.txt").string() + "'";
    return Shell(command);
  }
  std::string Out() { return FileBytes(dir.Path() / "out.txt"); }
  std::string Err() { return FileBytes(dir.Path() / "err.txt"); }

  TempDir dir;
  fs::path dest, prefix;
};

TEST_F(InstalledGame, LaysOutTheFilesWhereDebianKeepsThem) {
  for (const char* file :
       {"bin/zorv", "share/zorv/CAPITOL.SHP", "share/zorv/MISSION.LOG",
        "share/zorv/C1M1.ZMS", "share/zorv/C1M10.ZMS", "share/zorv/ZORVB1.TX1",
        "share/zorv/MAINMENU.PCX", "share/zorv/BOX.FNT",
        "share/applications/zorv.desktop",
        "share/metainfo/org.zorv.zorv.metainfo.xml",
        "share/man/man6/zorv.6.gz"})
    EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    const std::string px = std::to_string(size);
    const fs::path icon =
        prefix / "share/icons/hicolor" / (px + "x" + px) / "apps/zorv.png";
    EXPECT_EQ(PngSize(icon), std::make_pair(size, size)) << icon;
  }
}

TEST_F(InstalledGame, DesktopEntryAndMetainfoPassTheirValidators) {
  const fs::path desktop = prefix / "share/applications/zorv.desktop";
  EXPECT_EQ(Shell("desktop-file-validate '" + desktop.string() + "' >" +
                  (dir.Path() / "v.txt").string() + " 2>&1"),
            0)
      << FileBytes(dir.Path() / "v.txt");
  const fs::path metainfo =
      prefix / "share/metainfo/org.zorv.zorv.metainfo.xml";
  EXPECT_EQ(Shell("appstreamcli validate --no-net '" + metainfo.string() +
                  "' >" + (dir.Path() / "v.txt").string() + " 2>&1"),
            0)
      << FileBytes(dir.Path() / "v.txt");
}

TEST_F(InstalledGame, WhereNamesTheInstalledAndThePlayersFolders) {
  ASSERT_EQ(Zorv("--where"), 0) << Err();
  EXPECT_EQ(Out(), "game files:     " + (prefix / "share/zorv").string() +
                       " (installed)\nplayer's files: " +
                       (dir.Path() / "data-home/zorv").string() + "\n");
  // Asking makes nothing.
  EXPECT_FALSE(fs::exists(dir.Path() / "data-home/zorv"));
}

TEST_F(InstalledGame, FliesACampaignMissionAndRaisesThePlayersLog) {
  std::ofstream(dir.Path() / "c1m1.zin") << CampaignScript;

  const auto before = Snapshot(dest);
  const int status = Zorv(
      "--headless --autopilot --input '" + (dir.Path() / "c1m1.zin").string() +
      "' --dump-state '" + (dir.Path() / "end.json").string() + "'");
  ASSERT_EQ(status, 0) << Out() << Err();
  const std::string end = FileBytes(dir.Path() / "end.json");
  // Won and on to the next mission's briefing.
  EXPECT_NE(end.find("\"CurrentScreen\": \"Briefing\""), std::string::npos);
  EXPECT_NE(end.find("\"MissionNo\": 2,"), std::string::npos);

  const fs::path player = dir.Path() / "data-home/zorv";
  EXPECT_EQ(FileBytes(player / "MISSION.LOG"), " 2 \r\n 1 \r\n 1 \r\n");
  EXPECT_EQ(FileBytes(prefix / "share/zorv/MISSION.LOG"),
            " 1 \r\n 1 \r\n 1 \r\n");
  EXPECT_EQ(Snapshot(dest), before) << "something was written under the prefix";
  EXPECT_TRUE(fs::is_empty(dir.Path() / "start"));
  EXPECT_TRUE(fs::is_empty(dir.Path() / "home"));
}

// Started in the installed game's own folder, the game reads it as the
// install and writes the player's files to the player's folder, as root
// (who could write there) and as an ordinary user (who could not).
TEST_F(InstalledGame, StartedInItsOwnFolderWritesOnlyThePlayersFolder) {
  std::ofstream(dir.Path() / "c1m1.zin") << CampaignScript;
  const bool root = ::geteuid() == 0;
  if (root) {
    // The ordinary user reaches the install and the script, and owns the
    // player's folder.
    fs::permissions(dir.Path(), fs::perms::owner_all | fs::perms::group_read |
                                    fs::perms::group_exec |
                                    fs::perms::others_read |
                                    fs::perms::others_exec);
    ASSERT_EQ(::chown((dir.Path() / "data-home").c_str(), 65534, 65534), 0);
  }
  const struct {
    const char* who;
    std::string as;
  } users[] = {
      {"this user", ""},
      {"nobody",
       root ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : ""},
  };
  const fs::path share = prefix / "share/zorv";
  const fs::path player = dir.Path() / "data-home/zorv";
  const auto before = Snapshot(dest);
  for (const auto& u : users) {
    fs::remove_all(player);
    const int status = Zorv("--headless --autopilot --input '" +
                                (dir.Path() / "c1m1.zin").string() + "'",
                            "", share, u.as);
    EXPECT_EQ(status, 0) << u.who << ": " << Out() << Err();
    EXPECT_EQ(FileBytes(player / "MISSION.LOG"), " 2 \r\n 1 \r\n 1 \r\n")
        << u.who;
    // The names of what changed, not the files: a picture's bytes would
    // drown the message.
    std::set<std::string> changed;
    const auto after = Snapshot(dest);
    for (const auto* side : {&before, &after})
      for (const auto& [name, bytes] : *side)
        if (before.count(name) == 0 || after.count(name) == 0 ||
            before.at(name) != after.at(name))
          changed.insert(name);
    EXPECT_EQ(changed, std::set<std::string>{}) << u.who;
  }
}

TEST_F(InstalledGame, WithoutADisplayEndsAtOnceWithTheReason) {
  fs::create_directory(dir.Path() / "runtime");
  const auto started = std::chrono::steady_clock::now();
  const int status = Zorv(
      "", "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR='" +
              (dir.Path() / "runtime").string() + "'");
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started)
          .count();
  EXPECT_EQ(status, 1);
  EXPECT_LT(seconds, 1.0);
  const std::string out = Out();
  EXPECT_EQ(
      out.rfind("Initializing DirectQB...error!\ncannot open a window: ", 0),
      0u)
      << out;
  EXPECT_NE(out.find("x11 not available"), std::string::npos) << out;
  EXPECT_EQ(out.back(), '\n');
  EXPECT_EQ(Err(), "");
}

// The lines a shell command prints, sorted and each once.
std::set<std::string> Lines(const fs::path& dir, const std::string& command) {
  const fs::path out = dir / "lines.txt";
  Shell("(" + command + ") >'" + out.string() + "' 2>/dev/null");
  std::set<std::string> lines;
  std::istringstream text(FileBytes(out));
  for (std::string line; std::getline(text, line);)
    if (!line.empty())
      lines.insert(line);
  return lines;
}

// A shell command that prints the libraries the program names itself.
constexpr const char* NeededLibraries =
    "readelf -d '" ZORV_BINARY
    "' | sed -n 's/.*Shared library: \\[\\(.*\\)\\]/\\1/p'";

// The package's dependencies are the Debian packages of the libraries the
// program names itself (not those they pull in), as dpkg-shlibdeps finds
// them, and nothing else.
TEST(DebianPackage, DependsOnExactlyTheLibrariesTheProgramLinks) {
  ZORV_SKIP_WITHOUT_WINDOW();
  TempDir dir;
  // The build as it stands is installed into a folder of the test's own and
  // packaged from there: cpack given the build itself would first bring it
  // up to date, rebuilding the program under the tests running beside this.
  const std::string stage = (dir.Path() / "stage").string();
  ASSERT_EQ(Shell("DESTDIR='" + stage +
                  "' cmake --install '" ZORV_BUILD_DIR
                  "' --prefix /usr >install.txt 2>&1"),
            0)
      << FileBytes(dir.Path() / "install.txt");
  std::ofstream(dir.Path() / "copy.cmake")
      << "include(\"" ZORV_BUILD_DIR "/CPackConfig.cmake\")\n"
      << "set(CPACK_INSTALL_CMAKE_PROJECTS \"\")\n"
      << "set(CPACK_INSTALLED_DIRECTORIES \"" << stage
      << ";/\")\n"
      // Only the package's control fields and its list are read.
      << "set(CPACK_DEBIAN_COMPRESSION_TYPE none)\n";
  ASSERT_EQ(Shell("cpack -G DEB --config copy.cmake -B '" +
                  dir.Path().string() + "' >cpack.txt 2>&1"),
            0)
      << FileBytes(dir.Path() / "cpack.txt");
  EXPECT_EQ(FileBytes(dir.Path() / "cpack.txt").find("preinstall"),
            std::string::npos)
      << "cpack built the project";
  fs::path deb;
  for (const auto& entry : fs::directory_iterator(dir.Path()))
    if (entry.path().extension() == ".deb")
      deb = entry.path();
  ASSERT_EQ(deb.filename().string().rfind("zorv_" ZORV_VERSION "_", 0), 0u)
      << FileBytes(dir.Path() / "cpack.txt");
  const std::set<std::string> depends =
      Lines(dir.Path(), "dpkg-deb -f '" + deb.string() +
                            "' Depends | tr ',' '\\n' | sed 's/(.*//; s/ //g'");
  const std::string zorv = ZORV_BINARY;
  const std::set<std::string> linked = Lines(
      dir.Path(), "for lib in $(" + std::string(NeededLibraries) +
                      "); do path=$(ldd '" + zorv +
                      "' | awk -v l=\"$lib\" '$1 == l { print $3 }'); "
                      "dpkg -S \"$path\" || dpkg -S \"/usr$path\" || dpkg -S "
                      "\"${path#/usr}\"; done | cut -d: -f1");
  EXPECT_GE(linked.count("libsdl2-2.0-0"), 1u);
  EXPECT_EQ(depends, linked);
  // Laid out as installed, the program built in it.
  const std::set<std::string> files = Lines(
      dir.Path(), "dpkg-deb -c '" + deb.string() + "' | awk '{ print $6 }'");
  EXPECT_EQ(files.count("./usr/bin/zorv"), 1u);
  EXPECT_EQ(files.count("./usr/share/zorv/C1M1.ZMS"), 1u);
}

// The headless-only program names no library but the C and C++ ones: it
// runs where none of the desktop's is installed.
TEST(HeadlessOnly, TheProgramLinksTheCAndCxxLibrariesAlone) {
  if (BuildHasWindow)
    GTEST_SKIP() << "this build has a window";
  TempDir dir;
  const std::set<std::string> linked = Lines(dir.Path(), NeededLibraries);
  const std::set<std::string> system = {"libc.so.6", "libgcc_s.so.1",
                                        "libm.so.6", "libstdc++.so.6"};
  EXPECT_EQ(linked.count("libc.so.6"), 1u);
  for (const std::string& library : linked)
    EXPECT_EQ(system.count(library), 1u) << library;
}

// The targets `sh build.sh play` builds, as its play section names them.
std::set<std::string> PlayTargets() {
  std::istringstream script(FileBytes(fs::path(ZORV_SOURCE_DIR) / "build.sh"));
  std::set<std::string> targets;
  bool inPlay = false;
  for (std::string line; std::getline(script, line);) {
    if (line == "  play)")
      inPlay = true;
    else if (inPlay && line.find(";;") != std::string::npos)
      break;
    const size_t at = line.find("--target ");
    if (!inPlay || at == std::string::npos)
      continue;
    std::istringstream words(line.substr(at + 9));
    for (std::string word; words >> word && word[0] != '>' && word[0] != '-';)
      targets.insert(word);
  }
  return targets;
}

// After `sh build.sh play` the README's install works and ./build/zorv finds
// build/share/zorv: what play builds, with all it depends on, makes every
// file the install rules take from the build tree. The build's own model of
// its targets and install rules (CMake's file API, from a fresh configure)
// tells which target makes what.
TEST(PlayBuild, MakesAllThatTheInstallTakes) {
  ZORV_SKIP_WITHOUT_WINDOW();
  TempDir dir;
  const fs::path build = dir.Path() / "build";
  fs::create_directories(build / ".cmake/api/v1/query");
  const std::ofstream query(build / ".cmake/api/v1/query/codemodel-v2");
  ASSERT_EQ(Shell("cmake -S '" ZORV_SOURCE_DIR "' -B '" + build.string() +
                  "' -DZORV_BENCH=OFF >cmake.txt 2>&1"),
            0)
      << FileBytes(dir.Path() / "cmake.txt");
  const fs::path reply = build / ".cmake/api/v1/reply";
  fs::path index;
  for (const auto& entry : fs::directory_iterator(reply))
    if (entry.path().filename().string().rfind("index-", 0) == 0)
      index = entry.path();
  auto json = [&](const std::string& file) {
    return nlohmann::json::parse(FileBytes(reply / file));
  };
  const nlohmann::json model = json(
      json(index.filename().string())["reply"]["codemodel-v2"]["jsonFile"]);
  const nlohmann::json& config = model["configurations"][0];

  // Each target's name, what it needs built first, and the files it makes
  // (a custom command's output shows as OUTPUT.rule among its sources).
  // Paths in the model are relative to the sources when they lie within.
  auto absolute = [](const std::string& path) {
    return (fs::path(ZORV_SOURCE_DIR) / path).lexically_normal().string();
  };
  std::map<std::string, std::string> names;
  std::map<std::string, std::vector<std::string>> needs;
  std::map<std::string, std::string> madeBy;
  for (const auto& t : config["targets"])
    names[t["id"]] = t["name"];
  for (const auto& t : config["targets"]) {
    const nlohmann::json target = json(t["jsonFile"]);
    for (const auto& d : target.value("dependencies", nlohmann::json::array()))
      needs[t["name"]].push_back(names[d["id"]]);
    for (const auto& source : target["sources"]) {
      const std::string path = absolute(source["path"]);
      if (path.size() > 5 && path.compare(path.size() - 5, 5, ".rule") == 0) {
        // A command that makes several files names the first; the others
        // lie beside it.
        const fs::path made = path.substr(0, path.size() - 5);
        madeBy[made.string()] = madeBy[made.parent_path().string()] = t["name"];
      }
    }
  }
  // A folder laid out by a command each time has no output to show.
  const std::string tree = build.string();
  madeBy[tree + "/share/zorv"] = "gameshare";

  std::set<std::string> built;
  const std::set<std::string> play = PlayTargets();
  std::vector<std::string> next(play.begin(), play.end());
  ASSERT_FALSE(next.empty()) << "no --target in the play section of build.sh";
  while (!next.empty()) {
    const std::string target = next.back();
    next.pop_back();
    if (built.insert(target).second)
      next.insert(next.end(), needs[target].begin(), needs[target].end());
  }

  int installed = 0;
  for (const auto& d : config["directories"]) {
    if (!d.contains("jsonFile"))
      continue;
    for (const auto& rule :
         json(d["jsonFile"]).value("installers", nlohmann::json::array())) {
      std::vector<std::string> needed;
      if (rule["type"] == "target")
        needed.push_back(names[rule["targetId"]]);
      for (const auto& path : rule.value("paths", nlohmann::json::array())) {
        const std::string from =
            absolute(path.is_string() ? path : path["from"]);
        if (from.rfind(tree + "/", 0) != 0)
          continue;  // a file of the sources
        const std::string folder = fs::path(from).parent_path().string();
        const std::string made = madeBy.count(from) ? from : folder;
        ASSERT_EQ(madeBy.count(made), 1u) << "no target makes " << from;
        needed.push_back(madeBy[made]);
      }
      for (const std::string& target : needed) {
        EXPECT_EQ(built.count(target), 1u)
            << "sh build.sh play does not build " << target
            << ", which the install takes";
        ++installed;
      }
    }
  }
  EXPECT_GE(installed, 4);  // the program, share/zorv, icons, manual page
}

// Every option the program lists is in its manual page.
TEST(ManualPage, ListsEveryOption) {
  const std::string page =
      FileBytes(fs::path(ZORV_SOURCE_DIR) / "packaging" / "zorv.6.in");
  std::istringstream help(OptionsHelp());
  std::string line;
  int options = 0;
  while (std::getline(help, line)) {
    if (line.rfind("  --", 0) != 0)
      continue;
    std::string name = line.substr(2, line.find(' ', 2) - 2);
    std::string escaped;
    for (char c : name)
      escaped += c == '-' ? std::string("\\-") : std::string(1, c);
    EXPECT_TRUE(page.find("\n.B " + escaped + "\n") != std::string::npos ||
                page.find("\n.BI " + escaped + " ") != std::string::npos)
        << name;
    ++options;
  }
  EXPECT_GT(options, 10);
}

}  // namespace
