// The kit's window backend showing frames at 30 a second, as the game's
// screens do: the intervals between frames and the CPU the process uses.
// The same measure as bench/minimal_window, for the comparison in
// bench/window_cpu.sh.
//
//   window_bench SECONDS [PICTURE.PCX]
#include <cstdio>
#include <cstdlib>

#include "core/codes.h"
#include "platform/kit_internal.h"
#include "window_timing.h"

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
  SelectBackend(WindowBackend());
  if (GfxInit(4, 2) != 0) {
    std::fprintf(stderr, "window_bench: %s\n", GfxInitError().c_str());
    return 1;
  }
  Palette palette{};
  if (argc <= 2 || LoadImage(Layers::Compose, argv[2], palette) != 0)
    for (int i = 0; i < ScreenW * ScreenH; ++i)
      Kit().layers[1][i] =
          static_cast<uint8_t>(i % ScreenW / 20 + i / ScreenW / 25 * 16);
  SetPalette(palette);
  FrameRateSet(30);
  const double end = MonotonicSeconds() + seconds;
  FrameIntervals intervals;
  try {
    while (MonotonicSeconds() < end) {
      LayerCopy(Layers::Compose, Layers::Screen);
      intervals.Mark();
    }
  } catch (const ProgramQuit&) {
  }
  intervals.Print("window_bench");
  GfxClose();
  return 0;
}
