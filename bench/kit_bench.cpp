// The kit's per-frame drawing, in seconds per pixel written, beside a memset
// of the same pixels (the same rows of the same layer) and beside SDL2_gfx
// doing the same work. Sprites are the game's own craft pictures and cockpit
// panels, drawn where and how the game draws them; each is timed on the
// fast path and on the reference path the tests compare it with.
#include <SDL.h>
#include <SDL2_gfxPrimitives.h>
#include <SDL2_rotozoom.h>
#include <benchmark/benchmark.h>

#include <cstring>

#include "core/codes.h"
#include "platform/common/sprite_path.h"
#include "scenes.h"

namespace {

constexpr int Angle = 37;  // kit units: 52 degrees

void PerPixel(benchmark::State& state, int64_t pixels) {
  state.counters["s_per_px"] = benchmark::Counter(
      static_cast<double>(pixels) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["px"] = static_cast<double>(pixels);
}

// The banks the game builds at start-up from its own pictures.
const World& Game() {
  static const Scene scene = FlyTo("C1M1.ZMS", "fly_c1m1.zin", 3, 1);
  return *scene.w;
}

struct SpriteCall {
  const WordBank* bank;
  int offset, x, y, angle, zoom;
};

// Draws the calls on a cleared layer 1, the pixels written counted as those
// that are no longer colour 0; the path is 0 the reference, 1 the scalar,
// 2 the AVX2 one.
void DrawSprites(benchmark::State& state,
                 const std::vector<SpriteCall>& calls) {
  const auto path = static_cast<SpritePath>(state.range(0));
  if (!SpritePathAvailable(path)) {
    state.SkipWithError("not on this machine");
    return;
  }
  LimitSpritePath(path);
  Kit().layers[1].fill(0);
  for (const SpriteCall& c : calls)
    SpriteRotDraw(Layers::Compose, c.x, c.y, *c.bank, c.offset, c.angle,
                  c.zoom);
  const int64_t pixels = LitPixels(Kit().layers[1]);
  for (auto _ : state) {
    for (const SpriteCall& c : calls)
      SpriteRotDraw(Layers::Compose, c.x, c.y, *c.bank, c.offset, c.angle,
                    c.zoom);
    benchmark::ClobberMemory();
  }
  PerPixel(state, pixels);
  LimitSpritePath(SpritePath::Avx2);
}

// The eight craft pictures turned as a flying ship is, at the zoom given.
std::vector<SpriteCall> Crafts(int zoom) {
  const World& w = Game();
  std::vector<SpriteCall> calls;
  for (int k = 1; k <= 8; ++k)
    calls.push_back({&w.ShipSprites, w.ShipSpriteOfs[k], 10 + 36 * (k - 1), 66,
                     Angle, zoom});
  return calls;
}

void BM_SpriteRotDrawCraft(benchmark::State& state) {
  DrawSprites(state, Crafts(static_cast<int>(state.range(1))));
}
BENCHMARK(BM_SpriteRotDrawCraft)
    ->ArgNames({"path", "zoom"})
    ->ArgsProduct({{0, 1, 2}, {100, 30}});

// The two cockpit panels, upright and upside down, where the cockpit draws
// them.
void BM_SpriteRotDrawPanels(benchmark::State& state) {
  const World& w = Game();
  DrawSprites(state, {{&w.HudSprites, 1, -24, 105, 0, 100},
                      {&w.HudSprites, 1, 230, -60, 128, 100}});
}
BENCHMARK(BM_SpriteRotDrawPanels)->ArgName("path")->Arg(0)->Arg(1);

// The same pixels as plain stores: a memset of the rows the craft pictures
// cover, in the same layer.
struct Span {
  int64_t at, n;
};
std::vector<Span> RowSpans(const Layer& layer) {
  std::vector<Span> spans;
  for (int y = 0; y < ScreenH; ++y) {
    int first = -1, last = -1;
    for (int x = 0; x < ScreenW; ++x)
      if (layer[y * ScreenW + x]) {
        first = first < 0 ? x : first;
        last = x;
      }
    if (first >= 0)
      spans.push_back({int64_t{y} * ScreenW + first, last - first + 1});
  }
  return spans;
}

void MemsetSpans(benchmark::State& state, const std::vector<Span>& spans) {
  int64_t pixels = 0;
  for (const Span& s : spans)
    pixels += s.n;
  uint8_t value = 0;
  for (auto _ : state) {
    ++value;
    for (const Span& s : spans)
      std::memset(Kit().layers[1].data() + s.at, value,
                  static_cast<size_t>(s.n));
    benchmark::ClobberMemory();
  }
  PerPixel(state, pixels);
}

SDL_Surface* Surface8(int w, int h) {
  return SDL_CreateRGBSurfaceWithFormat(0, w, h, 8, SDL_PIXELFORMAT_INDEX8);
}

// rotozoomSurface makes a new turned picture each call, which is then blitted
// with colour 0 keyed out: the usual way to draw a turning sprite with it.
// The picture is the first craft's.
void BM_Sdl2GfxRotozoomBlit(benchmark::State& state) {
  const double zoom = static_cast<double>(state.range(0)) / 100;
  const World& w = Game();
  const int offset = w.ShipSpriteOfs[1];
  const int pw = w.ShipSprites[offset] / 8, ph = w.ShipSprites[offset + 1];
  const auto* bytes =
      reinterpret_cast<const uint8_t*>(w.ShipSprites.data() + offset + 2);
  SDL_Surface* picture = Surface8(pw, ph);
  SDL_Surface* screen = Surface8(ScreenW, ScreenH);
  for (int y = 0; y < ph; ++y)
    for (int x = 0; x < pw; ++x)
      static_cast<uint8_t*>(picture->pixels)[y * picture->pitch + x] =
          bytes[y * pw + x];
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

// A memset of each row of the triangle, the same pixels of the same layer:
// the least any triangle fill can cost.
void BM_TriRowsMemset(benchmark::State& state) {
  const Tri t = state.range(0) ? ScreenTri : SmallTri;
  KitReset();
  DrawShadedTri(Layers::Compose, t.x1, t.y1, 10, t.x2, t.y2, 20, t.x3, t.y3,
                30);
  MemsetSpans(state, RowSpans(Kit().layers[1]));
}
BENCHMARK(BM_TriRowsMemset)->ArgName("screen")->Arg(0)->Arg(1);

// The rows the eight craft pictures of BM_SpriteRotDrawCraft cover, from the
// first to the last pixel each writes in a row.
void BM_CraftRowsMemset(benchmark::State& state) {
  Kit().layers[1].fill(0);
  for (const SpriteCall& c : Crafts(100))
    SpriteRotDraw(Layers::Compose, c.x, c.y, *c.bank, c.offset, c.angle,
                  c.zoom);
  MemsetSpans(state, RowSpans(Kit().layers[1]));
}
BENCHMARK(BM_CraftRowsMemset);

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

// The layer operations beside plain memset and memcpy of the same layers.
void BM_LayerClear(benchmark::State& state) {
  KitReset();
  for (auto _ : state) {
    LayerClear(Layers::Compose);
    benchmark::ClobberMemory();
  }
  PerPixel(state, ScreenW * ScreenH);
}
BENCHMARK(BM_LayerClear);

void BM_LayerMemset(benchmark::State& state) {
  KitReset();
  for (auto _ : state) {
    std::memset(Kit().layers[1].data(), 0, Kit().layers[1].size());
    benchmark::ClobberMemory();
  }
  PerPixel(state, ScreenW * ScreenH);
}
BENCHMARK(BM_LayerMemset);

void BM_LayerCopy(benchmark::State& state) {
  KitReset();
  for (auto _ : state) {
    LayerCopy(Layers::Cockpit, Layers::Compose);
    benchmark::ClobberMemory();
  }
  PerPixel(state, ScreenW * ScreenH);
}
BENCHMARK(BM_LayerCopy);

void BM_LayerMemcpy(benchmark::State& state) {
  KitReset();
  for (auto _ : state) {
    std::memcpy(Kit().layers[1].data(), Kit().layers[2].data(),
                Kit().layers[1].size());
    benchmark::ClobberMemory();
  }
  PerPixel(state, ScreenW * ScreenH);
}
BENCHMARK(BM_LayerMemcpy);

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

// The window's picture at 960 x 720: the scaling down (3.6 times), across
// left to the window's copy (the palette lookup is BM_PresentPixels).
void BM_WindowScale(benchmark::State& state) {
  KitReset();
  for (int i = 0; i < ScreenW * ScreenH; ++i)
    Kit().layers[0][i] = static_cast<uint8_t>(i * 7);
  ScaleTaps taps = MakeScaleTaps(960, 720, ScreenW, 720);
  std::vector<uint32_t> screen(ScreenW * ScreenH), pixels(ScreenW * 720);
  LayerToPixels(Kit().layers[0], Kit().shown, screen.data());
  for (auto _ : state) {
    ScalePixels(screen.data(), taps, pixels.data(), ScreenW * 4);
    benchmark::ClobberMemory();
  }
  PerPixel(state, ScreenW * 720);
}
BENCHMARK(BM_WindowScale);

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
