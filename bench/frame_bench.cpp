// One mission frame in a busy scene: 50 ships of mixed types and sides, 50
// projectiles and 50 explosions, all in view. Beside it, the memory traffic
// that no frame can avoid: clearing the composing layer and copying it to the
// screen.
#include <benchmark/benchmark.h>

#include <cstring>

#include "core/codes.h"
#include "core/world.h"
#include "core/world_init.h"
#include "flight/flight.h"
#include "platform/kit_internal.h"

namespace {

// A solid picture record: width x 8, height, then the pixels two to a word.
void FillPicture(WordBank& bank, int offset, int width, int height,
                 uint8_t colour) {
  bank[offset] = static_cast<uint16_t>(width * 8);
  bank[offset + 1] = static_cast<uint16_t>(height);
  int words = (width * height + 1) / 2;
  for (int i = 0; i < words; ++i) {
    bank[offset + 2 + i] = static_cast<uint16_t>(colour | colour << 8);
  }
}

// The scene's pools and ships, put back before every frame so that each
// frame sees the same busy scene (hits and destructions included).
struct Scene {
  World w;
  decltype(World::ShotX) shotX, shotY, shotAngle, shotSide, shotTtl, shotSpeed;
  decltype(World::ShotTarget) shotTarget;
  decltype(World::BoomFrame) boomFrame, boomX, boomY;
  decltype(World::ShipType) shipType, shipX, shipY, shipShield;
  decltype(World::ShipHealth) shipHealth;

  Scene() {
    KitReset();
    InitWorld(w);
    for (int k = 1; k <= 10; ++k) {
      FillPicture(w.BoomSprites, w.BoomSpriteOfs[k], 51, 60,
                  static_cast<uint8_t>(100 + k));
    }
    for (int k = 1; k <= 8; ++k) {
      FillPicture(w.ShipSprites, w.ShipSpriteOfs[k], 68, 68,
                  static_cast<uint8_t>(20 + k));
    }
    FillPicture(w.CursorSprites, 1, 34, 34, 15);
    FillPicture(w.TextTextures, 0, 8, 8, 7);
    for (int s = 1; s <= 6; ++s) {
      for (int t = 1; t <= 12; ++t) {
        auto& f = w.ShapeTable[s][t];
        f = {0,  static_cast<int16_t>(t * 30),       30,
             40, static_cast<int16_t>(t * 30 + 120), 20,
             50, static_cast<int16_t>(t * 30 + 240), 25,
             60};
      }
    }
    Kit().layers[2].fill(9);

    w.PlayerClass = 1;
    w.PlayerHull = 50;
    w.CamX = 500;
    w.CamY = 500;
    w.TargetSlot = 1;
    for (int s = 1; s <= MaxShips; ++s) {
      w.ShipType[s] = static_cast<float>(1 + s % 10);
      w.ShipX[s] = w.CamX - 150 + static_cast<float>((s * 37) % 300);
      w.ShipY[s] = w.CamY - 90 + static_cast<float>((s * 53) % 180);
      w.ShipAngle[s] = static_cast<float>((s * 29) % 360);
      w.ShipAlleg[s] = static_cast<int16_t>(1 + s % 3);
      w.ShipHealth[s] = 30;
      w.ShipShield[s] = 20;
      w.ShipPc[s] = 1;
      w.ShipName[s] = "SHIP";
    }
    for (int p = 1; p <= MaxShots; ++p) {
      w.ShotSide[p] = static_cast<float>(1 + p % 3);
      w.ShotX[p] = w.CamX + 160 - 150 + static_cast<float>((p * 61) % 300);
      w.ShotY[p] = w.CamY + 100 - 90 + static_cast<float>((p * 17) % 180);
      w.ShotAngle[p] = static_cast<float>((p * 41) % 360);
      w.ShotSpeed[p] = 8;
      w.ShotTtl[p] = 100;
      w.ShotTarget[p] = static_cast<int16_t>(p % 5 == 0 ? p % 50 + 1 : 0);
    }
    for (int e = 1; e <= MaxBooms; ++e) {
      w.BoomFrame[e] = static_cast<float>(1 + e % 10);
      w.BoomX[e] = w.CamX - 150 + static_cast<float>((e * 23) % 300);
      w.BoomY[e] = w.CamY - 90 + static_cast<float>((e * 71) % 180);
    }
    shotX = w.ShotX, shotY = w.ShotY, shotAngle = w.ShotAngle;
    shotSide = w.ShotSide, shotTtl = w.ShotTtl, shotSpeed = w.ShotSpeed;
    shotTarget = w.ShotTarget;
    boomFrame = w.BoomFrame, boomX = w.BoomX, boomY = w.BoomY;
    shipType = w.ShipType, shipX = w.ShipX, shipY = w.ShipY;
    shipShield = w.ShipShield, shipHealth = w.ShipHealth;
  }

  void Restore() {
    w.ShotX = shotX, w.ShotY = shotY, w.ShotAngle = shotAngle;
    w.ShotSide = shotSide, w.ShotTtl = shotTtl, w.ShotSpeed = shotSpeed;
    w.ShotTarget = shotTarget;
    w.BoomFrame = boomFrame, w.BoomX = boomX, w.BoomY = boomY;
    w.ShipType = shipType, w.ShipX = shipX, w.ShipY = shipY;
    w.ShipShield = shipShield, w.ShipHealth = shipHealth;
    w.Zoom = 1;
    w.TargetSlot = 1;
  }
};

// The whole frame as the mission loop runs it: all seven frame parts.
void BM_MissionFrame(benchmark::State& state) {
  static Scene scene;
  for (auto _ : state) {
    scene.Restore();
    MissionFrame(scene.w);
    benchmark::DoNotOptimize(Kit().layers[0][0]);
  }
}
BENCHMARK(BM_MissionFrame);

// The projectile, explosion and cockpit parts of the frame, with the layer
// clear that starts every frame.
void BM_ShotsBoomsCockpit(benchmark::State& state) {
  static Scene scene;
  for (auto _ : state) {
    scene.Restore();
    LayerClear(Layers::Compose);
    UpdateShots(scene.w);
    UpdateExplosions(scene.w);
    DrawCockpit(scene.w);
    benchmark::DoNotOptimize(Kit().layers[0][0]);
  }
}
BENCHMARK(BM_ShotsBoomsCockpit);

// What the two benchmarks above spend on putting the scene back.
void BM_RestoreOnly(benchmark::State& state) {
  static Scene scene;
  for (auto _ : state) {
    scene.Restore();
    benchmark::DoNotOptimize(scene.w.ShotX[1]);
  }
}
BENCHMARK(BM_RestoreOnly);

// The unavoidable traffic of a frame through the kit: clear layer 1, show it.
void BM_ClearAndPresent(benchmark::State& state) {
  KitReset();
  for (auto _ : state) {
    LayerClear(Layers::Compose);
    LayerCopy(Layers::Compose, Layers::Screen);
    benchmark::DoNotOptimize(Kit().layers[0][0]);
  }
}
BENCHMARK(BM_ClearAndPresent);

// The same bytes as plain memset and memcpy.
void BM_MemsetMemcpy(benchmark::State& state) {
  static Layer a, b;
  for (auto _ : state) {
    std::memset(a.data(), 0, a.size());
    benchmark::DoNotOptimize(a.data());
    std::memcpy(b.data(), a.data(), a.size());
    benchmark::DoNotOptimize(b.data());
  }
}
BENCHMARK(BM_MemsetMemcpy);

}  // namespace

BENCHMARK_MAIN();
