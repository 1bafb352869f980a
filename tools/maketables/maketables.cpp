// Writes the game's angle tables (src/core/trig_tables.cpp) from the C
// library's cos, sin and atan, on the build they are taken from:
//   maketables > src/core/trig_tables.cpp && clang-format -i src/core/...
// and, with --check-all, compares AngleTo's whole degrees with those of the
// arc tangent for every pair of differences that 16-bit points can have
// (|dx| 1..65535, |dy| 0..65535; about 4.3 billion), on four threads.
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "core/geometry.h"
#include "core/trig_reference.h"

namespace {

void PrintFloats(const char* name, float (*of)(int)) {
  std::printf("const std::array<float, 361> %s = {\n", name);
  for (int d = 0; d <= 360; ++d)
    std::printf("    %af,\n", static_cast<double>(of(d)));
  std::printf("};\n\n");
}

int WriteTables() {
  std::printf(
      "// Written by tools/maketables from the C library's cos, sin and atan"
      "\n// (core/trig_reference.h); the tests hold it to them bit for bit."
      "\n#include \"core/trig_tables.h\"\n\n");
  PrintFloats("CosDegrees", trig_reference::CosOfDegree);
  PrintFloats("SinDegrees", trig_reference::SinOfDegree);
  std::printf("const std::array<double, 90> SlopeSteps = {\n");
  for (int k = 1; k <= 90; ++k)
    std::printf("    %a,\n", trig_reference::FirstSlopeOf(k));
  std::printf("};\n");
  return 0;
}

int CheckAll() {
  constexpr int64_t Most = 65535;
  constexpr int Threads = 4;
  std::atomic<int64_t> nextDx{1};
  std::atomic<int64_t> differences{0};
  std::atomic<int64_t> compared{0};
  std::vector<std::thread> threads;
  threads.reserve(Threads);
  for (int t = 0; t < Threads; ++t) {
    threads.emplace_back([&] {
      for (int64_t dx = nextDx++; dx <= Most; dx = nextDx++) {
        int64_t wrong = 0;
        for (int64_t dy = 0; dy <= Most; ++dy) {
          const int b =
              AngleTo(0, 0, static_cast<int>(dx), static_cast<int>(dy));
          const int ref = trig_reference::DegreesOfSlope(
              static_cast<double>(dy) / static_cast<double>(dx));
          if (b != ref && wrong++ < 3)
            std::fprintf(stderr, "dx %lld dy %lld: %d, by atan %d\n",
                         static_cast<long long>(dx), static_cast<long long>(dy),
                         b, ref);
        }
        differences += wrong;
        compared += Most + 1;
      }
    });
  }
  for (auto& t : threads)
    t.join();
  std::printf("%lld pairs compared, %lld differ\n",
              static_cast<long long>(compared.load()),
              static_cast<long long>(differences.load()));
  return differences == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--check-all") == 0)
    return CheckAll();
  if (argc != 1) {
    std::fprintf(stderr, "usage: maketables [--check-all]\n");
    return 2;
  }
  if (!trig_reference::IsReferenceBuild())
    std::fprintf(stderr,
                 "maketables: not the x86-64 glibc build the tables come "
                 "from; its values may differ\n");
  return WriteTables();
}
