// The yardstick for the window's cost: the least an SDL program can do to
// show a 320 x 200 picture of 256 colours at 30 frames a second in a 960 x
// 720 window. Each frame looks the picture up through a palette, uploads it
// and scales it once onto the window; the wait sleeps to the frame's
// deadline. Run it beside the game (bench/window_cpu.sh) and compare the CPU
// each process uses.
//
//   minimal_window SECONDS    prints "frames N cpu_s C wall_s W" and the
//                             spread of the frame intervals
#include <SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "window_timing.h"

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "minimal_window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window =
      SDL_CreateWindow("minimal", SDL_WINDOWPOS_CENTERED,
                       SDL_WINDOWPOS_CENTERED, 960, 720, SDL_WINDOW_RESIZABLE);
  SDL_Renderer* renderer =
      window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED)
             : nullptr;
  SDL_Texture* texture =
      renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                   SDL_TEXTUREACCESS_STREAMING, 320, 200)
               : nullptr;
  if (!texture) {
    std::fprintf(stderr, "minimal_window: %s\n", SDL_GetError());
    return 1;
  }
  std::array<uint8_t, 320 * 200> picture{};
  for (size_t i = 0; i < picture.size(); ++i)
    picture[i] = static_cast<uint8_t>((i % 320) / 20 + (i / 320) / 25 * 16);
  std::array<uint32_t, 256> palette{};
  for (uint32_t i = 0; i < 256; ++i)
    palette[i] = 0xFF000000u | i << 16 | (255 - i) << 8 | (i * 7 & 255);
  std::vector<uint32_t> pixels(picture.size());

  using Clock = std::chrono::steady_clock;
  const auto period = std::chrono::nanoseconds(1000000000 / 30);
  const auto start = Clock::now();
  auto deadline = start;
  FrameIntervals intervals;
  bool quit = false;
  while (!quit &&
         Clock::now() - start < std::chrono::duration<double>(seconds)) {
    SDL_Event e;
    while (SDL_PollEvent(&e))
      quit = quit || e.type == SDL_QUIT;
    for (size_t i = 0; i < picture.size(); ++i)
      pixels[i] = palette[picture[i]];
    SDL_UpdateTexture(texture, nullptr, pixels.data(), 320 * 4);
    SDL_RenderClear(renderer);
    const SDL_Rect to{0, 0, 960, 720};
    SDL_RenderCopy(renderer, texture, nullptr, &to);
    SDL_RenderPresent(renderer);
    deadline += period;
    std::this_thread::sleep_until(deadline);
    intervals.Mark();
  }
  intervals.Print("minimal_window");
  SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
