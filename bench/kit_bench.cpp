// The kit's per-frame drawing, in seconds per pixel written, beside a memset
// of as many bytes and beside SDL2_gfx doing the same work.
#include <SDL.h>
#include <SDL2_gfxPrimitives.h>
#include <SDL2_rotozoom.h>
#include <benchmark/benchmark.h>

#include <cstring>

#include "core/codes.h"
#include "platform/kit_internal.h"

namespace {

constexpr int Side = 68;   // a craft picture
constexpr int Angle = 37;  // kit units: 52 degrees

void PerPixel(benchmark::State& state, int64_t pixels) {
  state.counters["s_per_px"] = benchmark::Counter(
      static_cast<double>(pixels) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["px"] = static_cast<double>(pixels);
}

uint8_t PictureColour(int x, int y) {
  return static_cast<uint8_t>(1 + (x * 31 + y * 17) % 250);
}

WordBank CraftBank() {
  WordBank bank(2 + Side * Side / 2);
  bank[0] = Side * 8;
  bank[1] = Side;
  auto* bytes = reinterpret_cast<uint8_t*>(bank.data() + 2);
  for (int y = 0; y < Side; ++y)
    for (int x = 0; x < Side; ++x)
      bytes[y * Side + x] = PictureColour(x, y);
  return bank;
}

int64_t LitPixels(const Layer& layer) {
  int64_t n = 0;
  for (uint8_t p : layer)
    n += p != 0;
  return n;
}

void BM_SpriteRotDraw(benchmark::State& state) {
  const int zoom = static_cast<int>(state.range(0));
  const WordBank bank = CraftBank();
  KitReset();
  SpriteRotDraw(Layers::Compose, 126, 66, bank, 0, Angle, zoom);
  const int64_t pixels = LitPixels(Kit().layers[1]);
  for (auto _ : state) {
    SpriteRotDraw(Layers::Compose, 126, 66, bank, 0, Angle, zoom);
    benchmark::ClobberMemory();
  }
  PerPixel(state, pixels);
}
BENCHMARK(BM_SpriteRotDraw)->Arg(100)->Arg(30);

SDL_Surface* Surface8(int w, int h) {
  return SDL_CreateRGBSurfaceWithFormat(0, w, h, 8, SDL_PIXELFORMAT_INDEX8);
}

// rotozoomSurface makes a new turned picture each call, which is then blitted
// with colour 0 keyed out: the usual way to draw a turning sprite with it.
void BM_Sdl2GfxRotozoomBlit(benchmark::State& state) {
  const double zoom = static_cast<double>(state.range(0)) / 100;
  SDL_Surface* picture = Surface8(Side, Side);
  SDL_Surface* screen = Surface8(ScreenW, ScreenH);
  for (int y = 0; y < Side; ++y)
    for (int x = 0; x < Side; ++x)
      static_cast<uint8_t*>(picture->pixels)[y * picture->pitch + x] =
          PictureColour(x, y);
  const double degrees = -Angle * 360.0 / 256;  // it turns anticlockwise
  int64_t pixels = 0;
  {
    SDL_Surface* turned =
        rotozoomSurface(picture, degrees, zoom, SMOOTHING_OFF);
    for (int y = 0; y < turned->h; ++y)
      for (int x = 0; x < turned->w; ++x)
        pixels +=
            static_cast<uint8_t*>(turned->pixels)[y * turned->pitch + x] != 0;
    SDL_FreeSurface(turned);
  }
  for (auto _ : state) {
    SDL_Surface* turned =
        rotozoomSurface(picture, degrees, zoom, SMOOTHING_OFF);
    SDL_SetColorKey(turned, SDL_TRUE, 0);
    SDL_Rect to{160 - turned->w / 2, 100 - turned->h / 2, 0, 0};
    SDL_BlitSurface(turned, nullptr, screen, &to);
    SDL_FreeSurface(turned);
    benchmark::ClobberMemory();
  }
  PerPixel(state, pixels);
  SDL_FreeSurface(screen);
  SDL_FreeSurface(picture);
}
BENCHMARK(BM_Sdl2GfxRotozoomBlit)->Arg(100)->Arg(30);

struct Tri {
  int x1, y1, x2, y2, x3, y3;
};
const Tri SmallTri{150, 90, 170, 92, 158, 110};
const Tri ScreenTri{0, 0, 319, 0, 0, 199};

void DrawTri(benchmark::State& state, const Tri& t, int c1, int c2, int c3) {
  KitReset();
  DrawShadedTri(Layers::Compose, t.x1, t.y1, c1, t.x2, t.y2, c2, t.x3, t.y3,
                c3);
  const int64_t pixels = LitPixels(Kit().layers[1]);
  for (auto _ : state) {
    DrawShadedTri(Layers::Compose, t.x1, t.y1, c1, t.x2, t.y2, c2, t.x3, t.y3,
                  c3);
    benchmark::ClobberMemory();
  }
  PerPixel(state, pixels);
}

void BM_DrawShadedTri(benchmark::State& state) {
  DrawTri(state, state.range(0) ? ScreenTri : SmallTri, 10, 20, 30);
}
BENCHMARK(BM_DrawShadedTri)->ArgName("screen")->Arg(0)->Arg(1);

// All corners one colour: every row is a plain fill.
void BM_DrawFlatTri(benchmark::State& state) {
  DrawTri(state, ScreenTri, 20, 20, 20);
}
BENCHMARK(BM_DrawFlatTri);

// SDL2_gfx fills in one colour only (no shading) through a software
// renderer on a 32-bit surface; the pixel count is the kit's for the same
// corners.
void BM_Sdl2GfxFilledTrigon(benchmark::State& state) {
  const Tri t = state.range(0) ? ScreenTri : SmallTri;
  KitReset();
  DrawShadedTri(Layers::Compose, t.x1, t.y1, 10, t.x2, t.y2, 20, t.x3, t.y3,
                30);
  const int64_t pixels = LitPixels(Kit().layers[1]);
  SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(
      0, ScreenW, ScreenH, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(screen);
  for (auto _ : state) {
    filledTrigonColor(renderer, static_cast<Sint16>(t.x1),
                      static_cast<Sint16>(t.y1), static_cast<Sint16>(t.x2),
                      static_cast<Sint16>(t.y2), static_cast<Sint16>(t.x3),
                      static_cast<Sint16>(t.y3), 0xFF204080);
    benchmark::ClobberMemory();
  }
  PerPixel(state, pixels);
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(screen);
}
BENCHMARK(BM_Sdl2GfxFilledTrigon)->ArgName("screen")->Arg(0)->Arg(1);

void BM_Memset(benchmark::State& state) {
  const auto bytes = static_cast<size_t>(state.range(0));
  std::vector<uint8_t> buffer(bytes);
  uint8_t value = 0;
  for (auto _ : state) {
    std::memset(buffer.data(), ++value, bytes);
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
  }
  PerPixel(state, static_cast<int64_t>(bytes));
}
// The sizes of the triangles, a layer, and a layer as 32-bit pixels.
BENCHMARK(BM_Memset)->Arg(200)->Arg(32000)->Arg(64000)->Arg(256000);

void BM_LayerClear(benchmark::State& state) {
  KitReset();
  for (auto _ : state) {
    LayerClear(Layers::Compose);
    benchmark::ClobberMemory();
  }
  PerPixel(state, ScreenW * ScreenH);
}
BENCHMARK(BM_LayerClear);

void BM_LayerCopy(benchmark::State& state) {
  KitReset();
  for (auto _ : state) {
    LayerCopy(Layers::Cockpit, Layers::Compose);
    benchmark::ClobberMemory();
  }
  PerPixel(state, ScreenW * ScreenH);
}
BENCHMARK(BM_LayerCopy);

void BM_PresentPixels(benchmark::State& state) {
  KitReset();
  for (int i = 0; i < ScreenW * ScreenH; ++i)
    Kit().layers[0][i] = static_cast<uint8_t>(i * 7);
  std::vector<uint32_t> pixels(ScreenW * ScreenH);
  for (auto _ : state) {
    LayerToPixels(Kit().layers[0], Kit().shown, pixels.data());
    benchmark::ClobberMemory();
  }
  PerPixel(state, ScreenW * ScreenH);
}
BENCHMARK(BM_PresentPixels);

// SDL's own blit from an 8-bit surface to a 32-bit one does the same lookup.
void BM_SdlBlit8To32(benchmark::State& state) {
  SDL_Surface* src = Surface8(ScreenW, ScreenH);
  SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, ScreenW, ScreenH, 32,
                                                    SDL_PIXELFORMAT_ARGB8888);
  for (auto _ : state) {
    SDL_BlitSurface(src, nullptr, dst, nullptr);
    benchmark::ClobberMemory();
  }
  PerPixel(state, ScreenW * ScreenH);
  SDL_FreeSurface(dst);
  SDL_FreeSurface(src);
}
BENCHMARK(BM_SdlBlit8To32);

}  // namespace

BENCHMARK_MAIN();
