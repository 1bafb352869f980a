#include "platform/game_dirs.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/file_io.h"
#include "platform/kit_internal.h"

namespace fs = std::filesystem;

namespace {

// The file without which the game cannot start: a folder that holds it holds
// the game.
constexpr const char* GameMarker = "CAPITOL.SHP";
constexpr const char* StartingLog = "MISSION.LOG";

bool HoldsGame(const fs::path& dir) {
  std::error_code ec;
  return fs::is_regular_file(dir / GameMarker, ec);
}

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The installed game's own folder, from where the program lies: bin/zorv or
// games/zorv beside share/zorv, or an unpacked folder (or a build tree) with
// share/zorv next to the program. Empty when there is none.
std::string InstalledGameDir(const std::string& program) {
  if (program.empty())
    return "";
  const fs::path bin = fs::path(program).parent_path();
  for (const fs::path& dir :
       {bin.parent_path() / "share" / "zorv", bin / "share" / "zorv"}) {
    if (HoldsGame(dir))
      return dir.lexically_normal().string();
  }
  return "";
}

bool Fail(std::string& error, const std::string& what, const std::string& dir,
          const std::error_code& ec) {
  error = what + " " + dir + ": " + ec.message();
  return false;
}

}  // namespace

DirsInput MachineDirsInput(const std::string& dataOption) {
  DirsInput in;
  in.dataOption = dataOption;
  std::error_code ec;
  in.current = fs::current_path(ec).string();
  in.program = fs::read_symlink("/proc/self/exe", ec).string();
  in.xdgDataHome = Env("XDG_DATA_HOME");
  in.currentWritable =
      ::faccessat(AT_FDCWD, in.current.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
  in.home = Env("HOME");
  if (in.home.empty()) {
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir)
      in.home = pw->pw_dir;
  }
  return in;
}

bool ChooseGameDirs(const DirsInput& in, GameDirs& dirs, std::string& error) {
  dirs = GameDirs{};
  if (!in.dataOption.empty()) {
    dirs.kind = GameDirs::Kind::DataOption;
    dirs.dataOption = in.dataOption;
    dirs.gameDir = dirs.playerDir =
        (fs::path(in.current) / in.dataOption).lexically_normal().string();
    return true;
  }
  std::string installed = InstalledGameDir(in.program);
  std::error_code ec;
  // The installed files are never written: started in the install's own
  // folder, or in a game's folder that may not be written, zorv reads the
  // game from there as from an install.
  const bool here = HoldsGame(in.current);
  const bool inInstall =
      here && !installed.empty() && fs::equivalent(in.current, installed, ec);
  if (here && !inInstall && !in.currentWritable) {
    installed = in.current;
  } else if ((here && !inInstall) || installed.empty()) {
    // Without an installed game there is nowhere else to look: the current
    // folder it is, and a missing file is reported from there.
    dirs.kind = GameDirs::Kind::CurrentFolder;
    dirs.gameDir = dirs.playerDir = in.current;
    return true;
  }
  dirs.kind = GameDirs::Kind::Installed;
  dirs.gameDir = installed;
  // A relative XDG_DATA_HOME is meant to be ignored.
  fs::path data;
  if (!in.xdgDataHome.empty() && fs::path(in.xdgDataHome).is_absolute())
    data = in.xdgDataHome;
  else if (!in.home.empty())
    data = fs::path(in.home) / ".local" / "share";
  else {
    error =
        "no folder for the player's files: neither XDG_DATA_HOME nor HOME "
        "is set";
    return false;
  }
  dirs.playerDir = (data / "zorv").lexically_normal().string();
  return true;
}

bool EnterGameDirs(const GameDirs& dirs, std::string& error) {
  std::error_code ec;
  KitState& kit = Kit();
  kit.readFallback.clear();
  if (dirs.kind == GameDirs::Kind::DataOption) {
    if (!fs::is_directory(dirs.playerDir, ec)) {
      error = "--data " + dirs.dataOption + ": no such directory";
      return false;
    }
  }
  if (dirs.kind == GameDirs::Kind::Installed) {
    fs::create_directories(dirs.playerDir, ec);
    if (ec)
      return Fail(error, "cannot make the player's folder", dirs.playerDir, ec);
    // The campaign starts from the game's own log; from then on the player's
    // copy is the one raised.
    const fs::path log = fs::path(dirs.playerDir) / StartingLog;
    const fs::path start = fs::path(dirs.gameDir) / StartingLog;
    std::string text;
    if (!fs::exists(fs::symlink_status(log, ec)) &&
        ReadWholeFile(start.string(), text)) {
      if (const FileResult written = WriteWholeFile(log.string(), text);
          !written) {
        error = "cannot copy the campaign log into " + dirs.playerDir + ": " +
                written.reason;
        return false;
      }
    }
    kit.readFallback.push_back(dirs.gameDir);
  }
  fs::current_path(dirs.playerDir, ec);
  if (ec && dirs.kind == GameDirs::Kind::DataOption)
    return Fail(error, "--data", dirs.dataOption, ec);
  if (ec)
    return Fail(error, "cannot enter", dirs.playerDir, ec);
  return true;
}

std::string GameFilePath(const std::string& name) {
  std::error_code ec;
  if (fs::exists(fs::symlink_status(name, ec)))
    return name;
  for (const std::string& dir : Kit().readFallback) {
    fs::path there = fs::path(dir) / name;
    if (fs::exists(there, ec))
      return there.string();
  }
  return name;
}

std::string WhereText(const GameDirs& dirs) {
  const char* how = dirs.kind == GameDirs::Kind::DataOption ? "(--data)"
                    : dirs.kind == GameDirs::Kind::CurrentFolder
                        ? "(the current folder)"
                        : "(installed)";
  return std::string("game files:     ") + dirs.gameDir + " " + how +
         "\nplayer's files: " + dirs.playerDir + "\n";
}
