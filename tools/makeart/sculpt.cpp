/*
 * Turns outlines and ellipses into a shaded picture in two passes. The first tests each pixel's
 * centre against the parts in list order; the last part covering it sets the height, owner and
 * depth there, replacing earlier values. The second takes slopes from the finished height map and
 * picks a colour from the owner's ramp. The passes must stay apart, because a slope needs the
 * pixels to the right and below as well.
 */
#include "sculpt.h"

#include <algorithm>
#include <cmath>

namespace art {
namespace {

// Counts the edges crossed by a line running right from the point; an odd count means inside,
// whatever the winding.
bool InsidePoly(const std::vector<Pt>& poly, float x, float y) {
  bool in = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const Pt& a = poly[i];
    const Pt& b = poly[j];
    // One end is tested with the same strict comparison as the other, so a shared corner counts
    // once and level edges never reach the division.
    if ((a.y > y) != (b.y > y) &&
        x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)
      in = !in;
  }
  return in;
}

float EdgeDistance(const std::vector<Pt>& poly, float x, float y) {
  float best = 1e9f;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    float ax = poly[j].x, ay = poly[j].y;
    float bx = poly[i].x - ax, by = poly[i].y - ay;
    float len = bx * bx + by * by;
    // Two equal neighbouring points have length 0, and the distance is then taken to that point.
    float t = len > 0 ? ((x - ax) * bx + (y - ay) * by) / len : 0;
    t = std::clamp(t, 0.0f, 1.0f);
    float dx = x - (ax + t * bx), dy = y - (ay + t * by);
    best = std::min(best, std::sqrt(dx * dx + dy * dy));
  }
  return best;
}

// Height of the part at (x, y) above its floor, or a negative value outside.
float PartHeight(const Part& p, float x, float y, float* depth) {
  if (!p.poly.empty()) {
    if (!InsidePoly(p.poly, x, y))
      return -1;
    float d = EdgeDistance(p.poly, x, y);
    *depth = d;
    // The rim climbs 0.8 per pixel up to the bevel width: height 1 and bevel 2.5 give 1.8 one
    // pixel in and 3 on the flat top. The bevel of an outline must be above 0.
    return p.height + std::min(d, p.bevel) / p.bevel * p.bevel * 0.8f;
  }
  float nx = (x - p.centre.x) / p.radii.x;
  float ny = (y - p.centre.y) / p.radii.y;
  float r2 = nx * nx + ny * ny;
  if (r2 >= 1)
    return -1;
  // Approximates the distance to the rim by the smaller radius: radii 10 and 4, halfway out, give
  // 2.
  float rim = (1 - std::sqrt(r2)) * std::min(p.radii.x, p.radii.y);
  *depth = rim;
  if (p.dome)
    return p.height + std::sqrt(1 - r2) * std::min(p.radii.x, p.radii.y);
  return p.height + std::min(rim, p.bevel) * 0.8f;
}

}  // namespace

void AddMirrored(std::vector<Part>& parts, Part p, float axis) {
  parts.push_back(p);
  bool onAxis = false;
  if (!p.poly.empty()) {
    float lo = 1e9f, hi = -1e9f;
    for (const Pt& q : p.poly) {
      lo = std::min(lo, q.x);
      hi = std::max(hi, q.x);
    }
    // An outline with points on both sides of the axis is taken as already whole; one that merely
    // touches it still gets its other half.
    onAxis = lo < axis && hi > axis;
    for (Pt& q : p.poly)
      q.x = 2 * axis - q.x;
  } else {
    onAxis = std::fabs(p.centre.x - axis) < 0.01f;
    p.centre.x = 2 * axis - p.centre.x;
  }
  if (!onAxis)
    parts.push_back(p);
}

Canvas Sculpt(int w, int h, const std::vector<Part>& parts,
              const std::vector<Material>& materials) {
  std::vector<float> height(static_cast<size_t>(w * h), 0);
  std::vector<int> owner(static_cast<size_t>(w * h), -1);
  std::vector<float> depth(static_cast<size_t>(w * h), 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      float fx = static_cast<float>(x) + 0.5f,
            fy = static_cast<float>(y) + 0.5f;
      for (size_t i = 0; i < parts.size(); ++i) {
        float d = 0;
        float ph = PartHeight(parts[i], fx, fy, &d);
        if (ph < 0)
          continue;
        size_t at = static_cast<size_t>(y * w + x);
        height[at] = ph;
        owner[at] = static_cast<int>(i);
        depth[at] = d;
      }
    }
  }
  // Reads beyond the border repeat the nearest border pixel.
  auto H = [&](int x, int y) {
    x = std::clamp(x, 0, w - 1);
    y = std::clamp(y, 0, h - 1);
    return height[static_cast<size_t>(y * w + x)];
  };
  const float lx = -0.55f, ly = -0.62f, lz = 0.56f;  // from the upper left
  Canvas out(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      size_t at = static_cast<size_t>(y * w + x);
      if (owner[at] < 0)
        continue;
      const Part& p = parts[static_cast<size_t>(owner[at])];
      const Material& m = materials[static_cast<size_t>(p.material)];
      float f;
      if (m.glow) {
        // Brightness climbs from base at the rim to 1 once the depth reaches the bevel.
        float core = std::min(depth[at] / std::max(1.0f, p.bevel), 1.0f);
        f = m.base + (1 - m.base) * core;
      } else {
        float gx = (H(x + 1, y) - H(x - 1, y)) * 0.5f;
        float gy = (H(x, y + 1) - H(x, y - 1)) * 0.5f;
        float len = std::sqrt(gx * gx + gy * gy + 1);
        float dot = (-gx * lx - gy * ly + lz) / len;
        // A flat face has dot equal to lz and so shows exactly base. A slope rising 0.8 to the
        // right faces the light and gains about 0.22 * light.
        f = m.base + m.light * (dot - lz);
        // The silhouette gets a dark line so that the craft stands out
        // against bright explosions and stars.
        bool edge =
            owner[static_cast<size_t>(std::max(0, y - 1) * w + x)] < 0 ||
            owner[static_cast<size_t>(std::min(h - 1, y + 1) * w + x)] < 0 ||
            owner[static_cast<size_t>(y * w + std::max(0, x - 1))] < 0 ||
            owner[static_cast<size_t>(y * w + std::min(w - 1, x + 1))] < 0;
        // At the picture's border the clamped neighbour is the pixel itself, so a shape cut off
        // there gets no dark line on that side.
        if (edge)
          f = std::min(f, m.base * 0.55f);
      }
      out.Put(x, y, RampAt(*m.ramp, f));
    }
  }
  return out;
}

}  // namespace art
