// What the fuzz targets share: a private working directory (the readers open
// files by name in the current directory), a way to hand them the fuzzer's
// bytes as a file, and a headless kit with the game's own pictures, font and
// shapes for the targets that run whole screens.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/banks.h"
#include "core/world.h"
#include "core/world_init.h"
#include "platform/kit.h"
#include "platform/kit_internal.h"

namespace fuzz {

// Ends the run as a finding: a property of a reader that did not hold.
#define FUZZ_CHECK(condition)                                                  \
  do {                                                                         \
    if (!(condition)) {                                                        \
      std::fprintf(stderr, "check failed: %s (%s:%d)\n", #condition, __FILE__, \
                   __LINE__);                                                  \
      std::abort();                                                            \
    }                                                                          \
  } while (0)

// A fresh directory of this process's own, made at the first call and
// removed when the process ends. Each libFuzzer worker is its own process,
// so workers never share files.
inline const std::filesystem::path& WorkDir() {
  static const std::filesystem::path dir = [] {
    // A memory file system when there is one: the writers flush every file
    // to the disk, and a fuzzer writes many thousands a second.
    std::error_code ec;
    std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                     ? std::filesystem::path("/dev/shm")
                                     : std::filesystem::temp_directory_path();
    std::string pattern = (base / "zorv-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
      std::abort();
    return std::filesystem::path(pattern);
  }();
  static const bool cleanUp = std::atexit([] {
                                std::error_code ec;
                                std::filesystem::remove_all(dir, ec);
                              }) == 0;
  (void)cleanUp;
  return dir;
}

// Makes `to` a copy of the folder `from`. libFuzzer's timer signal can
// interrupt the copy (std::filesystem does not retry it), so an interrupted
// copy starts again.
inline void CopyTree(const std::filesystem::path& from,
                     const std::filesystem::path& to) {
  for (;;) {
    std::error_code ec;
    std::filesystem::create_directories(to, ec);
    if (!ec)
      std::filesystem::copy(
          from, to,
          std::filesystem::copy_options::recursive |
              std::filesystem::copy_options::overwrite_existing,
          ec);
    if (!ec)
      return;
    if (ec != std::errc::interrupted) {
      std::fprintf(stderr, "cannot copy %s to %s: %s\n", from.c_str(),
                   to.c_str(), ec.message().c_str());
      std::abort();
    }
  }
}

// Copies a folder's files (the game's data) into `to` inside the work
// directory.
inline void CopyIntoWorkDir(const char* source, const char* to = ".") {
  CopyTree(source, WorkDir() / to);
}

// The readers open their files by name in the current directory; the
// fuzzer itself names its corpus and findings from the directory it was
// started in. So each run enters the work directory and leaves it again.
class InWorkDir {
 public:
  explicit InWorkDir(const std::filesystem::path& dir)
      : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~InWorkDir() { std::filesystem::current_path(previous_); }
  InWorkDir(const InWorkDir&) = delete;
  InWorkDir& operator=(const InWorkDir&) = delete;

 private:
  std::filesystem::path previous_;
};

inline void WriteFile(const std::string& name, const uint8_t* data,
                      size_t size) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data),
            static_cast<std::streamsize>(size));
}

// A headless kit set up as start-up leaves it, with the game's pictures,
// font and ship shapes from the work directory: the world that a target
// copies before each run.
inline const World& StartedWorld() {
  static World* started = [] {
    CopyIntoWorkDir(ZORV_GAMEDATA);
    InWorkDir here(WorkDir());
    auto* w = new World;
    KitReset();
    SelectBackend(HeadlessBackend());
    GfxInit(4, 2);
    LoadFont("BOX.FNT");
    InitWorld(*w);
    BuildSpriteBanks(*w);
    LoadShapes(*w);
    return w;
  }();
  return *started;
}

// Puts the kit back as StartedWorld left it, layers, font and all, so that
// each run depends on its own bytes alone.
inline void ResetKit() {
  static const KitState started = [] {
    StartedWorld();
    return Kit();
  }();
  Kit() = started;
}

// The world of a target that runs whole screens, for one run: the started
// world afresh and the kit as start-up left it. Call StartedWorld from
// LLVMFuzzerInitialize, so that loading the game's files is not timed as a
// run.
inline World& FreshWorld() {
  static World w;
  w = StartedWorld();
  ResetKit();
  return w;
}

}  // namespace fuzz
