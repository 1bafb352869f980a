// Ten frames of a fireball: a white flash that swells (frames 1 to 4 are the
// possible first frames, so each of them must read as a fresh blast), burns
// down to red embers and thins out into grey smoke.
#include <algorithm>
#include <cmath>

#include "noise.h"
#include "palette.h"
#include "pictures.h"

namespace art {
namespace {

constexpr int kW = 51;
constexpr int kH = 60;
// The game places the picture 25 pixels left of and above the blast point.
constexpr float kCx = 25.5f;
constexpr float kCy = 27.5f;

struct Stage {
  float radius;  // of the cloud
  float heat;    // 1 white-hot core, 0 cold
  float smoke;   // share of the cloud that has turned to smoke
  float thin;    // how much of the cloud has blown away
};

constexpr Stage kStages[10] = {
    {7, 1.00f, 0.00f, 0.00f},     {11, 1.00f, 0.00f, 0.00f},
    {15, 0.96f, 0.00f, 0.00f},    {18, 0.90f, 0.05f, 0.00f},
    {21, 0.80f, 0.15f, 0.05f},    {22.5f, 0.66f, 0.30f, 0.12f},
    {23.5f, 0.52f, 0.48f, 0.22f}, {24, 0.38f, 0.66f, 0.34f},
    {24, 0.24f, 0.82f, 0.50f},    {24, 0.12f, 0.95f, 0.66f},
};

Canvas Frame(const Stage& s, int k) {
  const Ramp& flame = RampNamed("flame");
  const Ramp& grey = RampNamed("grey");
  Canvas c(kW, kH);
  for (int y = 1; y < kH - 1; ++y) {
    for (int x = 1; x < kW - 1; ++x) {
      float dx = static_cast<float>(x) + 0.5f - kCx;
      float dy = static_cast<float>(y) + 0.5f - kCy;
      float dist = std::sqrt(dx * dx + dy * dy);
      float d = dist / s.radius;
      // The same billows in every frame, stretched with the cloud, so that
      // the frames read as one cloud growing.
      float n = Fractal(dx / s.radius * 3.4f + 9, dy / s.radius * 3.4f + 9, 7);
      float rim = 1.0f - d + (n - 0.5f) * 0.75f;
      if (rim <= 0)
        continue;
      // Wisps: the cloud breaks up from the outside in as it thins.
      float gap = Fractal(dx * 0.23f + 40, dy * 0.23f + 40, 11);
      if (gap < s.thin * (1.15f - rim))
        continue;
      float t = s.heat * (1.2f - d * 0.8f) + (n - 0.5f) * 0.7f - s.smoke * 0.3f;
      int colour;
      if (t > 0.3f) {
        colour = RampAt(flame, 0.12f + t * 0.9f);
      } else if (t > 0.16f) {
        colour = RampAt(flame, 0.05f + t * 0.6f);  // embers in the smoke
      } else {
        float density = std::clamp(rim * 0.9f + (n - 0.5f) * 1.2f, 0.0f, 1.0f);
        colour =
            RampAt(grey, (0.04f + density * 0.32f) * (1.0f - 0.45f * s.thin));
      }
      c.Put(x, y, colour);
    }
  }
  // Sparks flung out of the early frames.
  if (k >= 2 && k <= 7) {
    for (int i = 0; i < 10; ++i) {
      float a = static_cast<float>(Hash(i, 0, 31) % 6283) / 1000.0f;
      float r =
          s.radius * (1.05f + 0.1f * static_cast<float>(Hash(i, 1, 31) % 5));
      int x = static_cast<int>(std::lround(kCx + r * std::cos(a)));
      int y = static_cast<int>(std::lround(kCy + r * std::sin(a)));
      if (x < 1 || y < 1 || x >= kW - 1 || y >= kH - 1)
        continue;
      int hot = RampAt(flame, 0.95f - 0.08f * static_cast<float>(k));
      c.Put(x, y, hot);
      if (k <= 4)
        c.Put(x, y + 1, RampAt(flame, 0.6f));
    }
  }
  return c;
}

}  // namespace

Canvas MakeExplosionSheet() {
  Canvas sheet;
  for (int k = 1; k <= 10; ++k) {
    int x = 60 * ((k - 1) % 5);
    int y = k <= 5 ? 0 : 59;
    sheet.Paste(Frame(kStages[k - 1], k), x, y);
  }
  return sheet;
}

}  // namespace art
