// Each ship is modelled as a low relief: corners with a height, faces lit
// from the upper left. A face's light picks its place in a colour ramp and
// each corner is nudged by its own height, so that the game's shading
// between corners shows the ridges. Ships point up (towards -y) and are
// built from their left half, mirrored.
#include "capital_ships.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "palette.h"

namespace art {
namespace {

struct V {
  float x, y, z;
};

struct Tri {
  V a, b, c;
  const Ramp* ramp;
  float lift;  // added to the light of the face
};

class Ship {
 public:
  // A face of the left half and its mirror image on the right.
  void Pair(V a, V b, V c, const char* ramp, float lift = 0) {
    Add(a, b, c, ramp, lift);
    if (a.x == 0 && b.x == 0 && c.x == 0)
      return;
    Add(Mirror(a), Mirror(c), Mirror(b), ramp, lift);
  }
  void Add(V a, V b, V c, const char* ramp, float lift = 0) {
    tris_.push_back({a, b, c, &RampNamed(ramp), lift});
  }
  const std::vector<Tri>& Tris() const { return tris_; }

 private:
  static V Mirror(V v) { return {-v.x, v.y, v.z}; }
  std::vector<Tri> tris_;
};

float Light(const Tri& t) {
  float ux = t.b.x - t.a.x, uy = t.b.y - t.a.y, uz = t.b.z - t.a.z;
  float vx = t.c.x - t.a.x, vy = t.c.y - t.a.y, vz = t.c.z - t.a.z;
  float nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
  if (nz < 0) {
    nx = -nx;
    ny = -ny;
    nz = -nz;
  }
  float len = std::sqrt(nx * nx + ny * ny + nz * nz);
  if (len == 0)
    return 0.5f;
  const float lx = -0.48f, ly = -0.6f, lz = 0.64f;
  float dot = (nx * lx + ny * ly + nz * lz) / len;
  return 0.2f + 0.75f * std::max(0.0f, dot);
}

void Write(std::ostringstream& out, const Ship& ship) {
  if (ship.Tris().size() > 50)
    throw std::logic_error("ship of over 50 faces");
  out << ship.Tris().size() << "\n";
  for (const Tri& t : ship.Tris()) {
    float face = Light(t) + t.lift;
    float mid = (t.a.z + t.b.z + t.c.z) / 3;
    const V* corners[3] = {&t.a, &t.b, &t.c};
    for (int k = 0; k < 3; ++k) {
      const V& v = *corners[k];
      int angle =
          static_cast<int>(std::lround(std::atan2(v.x, -v.y) * 180 / M_PI));
      if (angle < 0)
        angle += 360;
      int radius = static_cast<int>(std::lround(std::hypot(v.x, v.y)));
      if (radius == 0)
        angle = 0;
      int colour = RampAt(*t.ramp, face + (v.z - mid) * 0.035f);
      out << (k ? ", " : "") << angle << ", " << radius << ", " << colour;
    }
    out << "\n";
  }
}

// Type 5: a wedge of armour with side sponsons and a raised bridge.
Ship Battleship() {
  Ship s;
  V nose{0, -50, 2}, spineF{0, -18, 9}, spineM{0, 12, 11}, spineR{0, 38, 6};
  V shoulder{-13, -22, 3}, beam{-24, 8, 3}, sponson{-35, 24, 1};
  V stern{-18, 40, 3}, engine{-9, 45, 2};
  s.Pair(nose, shoulder, spineF, "hull");
  s.Pair(shoulder, beam, spineF, "hull");
  s.Pair(spineF, beam, spineM, "hull");
  s.Pair(beam, sponson, stern, "hull");
  s.Pair(beam, stern, spineM, "hull");
  s.Pair(spineM, stern, spineR, "hull");
  s.Pair(stern, engine, spineR, "hull");
  s.Pair({-10, 45, 1}, {-4, 45, 1}, {-7, 50, 0}, "flame", 0.05f);
  s.Pair({-28, 26, 2}, {-22, 20, 2}, {-22, 30, 2}, "blue", 0.3f);
  s.Pair({-12, -10, 6}, {-8, -14, 6}, {-8, -4, 6}, "hull", 0.3f);
  s.Add({-6, 6, 14}, {6, 6, 14}, {0, 22, 12}, "hull", 0.1f);
  s.Add({-4, 8, 15}, {4, 8, 15}, {0, -2, 15}, "blue", 0.3f);
  return s;
}

// Type 6: a long slender hull with a forward prong and two engine pods.
Ship LightCruiser() {
  Ship s;
  V nose{0, -80, 2}, neck{-5, -50, 3}, spineF{0, -48, 7}, spineM{0, 20, 9};
  V waist{-10, -10, 3}, hip{-12, 30, 3}, spineR{0, 52, 6}, tail{-7, 56, 2};
  V wingRoot{-11, 6, 3}, wingTip{-36, 34, 1}, wingBack{-13, 42, 2};
  s.Pair(nose, neck, spineF, "hull");
  s.Pair(neck, waist, spineF, "hull");
  s.Pair(spineF, waist, spineM, "hull");
  s.Pair(waist, hip, spineM, "hull");
  s.Pair(hip, spineR, spineM, "hull");
  s.Pair(hip, tail, spineR, "hull");
  s.Pair(wingRoot, wingTip, wingBack, "hull", -0.05f);
  // Engine pods at the wing tips.
  V podF{-26, 24, 4}, podO{-32, 36, 2}, podI{-22, 36, 2}, podR{-27, 70, 2};
  s.Pair(podF, podO, podR, "navy", 0.2f);
  s.Pair(podF, podR, podI, "navy", 0.35f);
  s.Pair({-31, 70, 1}, {-23, 70, 1}, {-27, 78, 0}, "flame", 0.05f);
  s.Pair({-5, -34, 8}, {-2, -40, 8}, {-2, -22, 8}, "blue", 0.35f);
  s.Add({-4, 48, 6}, {4, 48, 6}, {0, 60, 4}, "flame", 0.05f);
  return s;
}

// Type 7: a broad carrier deck between two hangar blocks.
Ship DropCarrier() {
  Ship s;
  V bow{0, -88, 3}, bowSide{-22, -62, 3}, deckF{0, -58, 8};
  V deckFL{-14, -58, 8}, deckRL{-14, 62, 8}, deckR{0, 62, 8};
  V side{-30, -40, 4}, sideR{-30, 64, 4}, stern{-20, 76, 3};
  s.Pair(bow, bowSide, deckFL, "olive");
  s.Pair(bow, deckFL, deckF, "olive", 0.1f);
  s.Pair(bowSide, side, deckFL, "olive");
  s.Pair(side, sideR, deckFL, "olive");
  s.Pair(deckFL, sideR, deckRL, "olive");
  s.Pair(deckRL, sideR, stern, "olive");
  // The flight deck: a dark strip with lights down the middle.
  s.Pair(deckF, deckFL, deckRL, "panel", 0.05f);
  s.Pair(deckF, deckRL, deckR, "panel", 0.05f);
  s.Pair({0, -50, 9}, {-3, -44, 9}, {0, -38, 9}, "amber", 0.4f);
  s.Pair({0, -20, 9}, {-3, -14, 9}, {0, -8, 9}, "amber", 0.4f);
  s.Pair({0, 10, 9}, {-3, 16, 9}, {0, 22, 9}, "amber", 0.4f);
  // Hangar mouths and engines.
  s.Pair({-30, -20, 5}, {-36, -12, 2}, {-30, 30, 5}, "olive", -0.1f);
  s.Pair({-36, -12, 2}, {-36, 24, 2}, {-30, 30, 5}, "olive", -0.15f);
  s.Pair({-18, 70, 3}, {-8, 68, 3}, {-13, 82, 0}, "flame", 0.05f);
  s.Pair({-26, 0, 6}, {-20, -6, 6}, {-20, 8, 6}, "fire red", 0.4f);
  return s;
}

// Type 8: the royal flagship, a long purple hull with golden swept wings.
Ship Royal() {
  Ship s;
  V prow{0, -198, 4}, cheek{-18, -130, 6}, spineF{0, -120, 18};
  V chest{-34, -40, 8}, spineM{0, -20, 26}, hip{-36, 60, 8};
  V spineR{0, 90, 20}, tail{-16, 150, 5}, tailTip{0, 196, 3};
  s.Pair(prow, cheek, spineF, "purple");
  s.Pair(cheek, chest, spineF, "purple");
  s.Pair(spineF, chest, spineM, "purple");
  s.Pair(chest, hip, spineM, "purple");
  s.Pair(spineM, hip, spineR, "purple");
  s.Pair(hip, tail, spineR, "purple");
  s.Pair(tail, tailTip, spineR, "purple");
  // Swept wings, gold, with a second inner blade.
  V root{-34, -20, 7}, tipF{-140, 84, 2}, tip{-158, 118, 1}, rootB{-36, 70, 6};
  s.Pair(root, tipF, rootB, "gold", -0.05f);
  s.Pair(tipF, tip, rootB, "gold", -0.1f);
  s.Pair({-36, 30, 7}, {-110, 100, 2}, {-60, 92, 5}, "purple", 0.05f);
  s.Pair({-116, 96, 3}, {-152, 114, 2}, {-144, 122, 2}, "blue", 0.4f);
  // Gilded prow crest and bridge.
  s.Pair(prow, {-6, -160, 8}, {0, -150, 14}, "gold", 0.2f);
  s.Add({-10, -60, 30}, {10, -60, 30}, {0, -100, 24}, "gold", 0.1f);
  s.Add({-10, -60, 30}, {0, -20, 30}, {10, -60, 30}, "gold", 0.05f);
  s.Add({-5, -62, 32}, {5, -62, 32}, {0, -86, 30}, "blue", 0.4f);
  // Engines.
  s.Pair({-30, 64, 6}, {-14, 74, 6}, {-24, 100, 0}, "flame", 0.05f);
  s.Add({-8, 176, 2}, {8, 176, 2}, {0, 199, 0}, "flame", 0.05f);
  return s;
}

// Type 9: a container freighter: a narrow spine carrying cargo blocks.
Ship Freighter() {
  Ship s;
  V bow{0, -70, 3}, bridgeL{-10, -56, 6}, bridgeR{-10, -40, 6}, top{0, -48, 10};
  s.Pair(bow, bridgeL, top, "hull", 0.05f);
  s.Pair(bridgeL, bridgeR, top, "hull");
  s.Pair({-4, -40, 5}, {-4, 52, 5}, {0, 52, 6}, "hull");
  s.Pair({-4, -40, 5}, {0, 52, 6}, {0, -40, 6}, "hull");
  s.Pair({-6, -58, 7}, {-2, -62, 7}, {-2, -52, 7}, "blue", 0.35f);
  // Three rows of containers on each side.
  for (int row = 0; row < 3; ++row) {
    float y = -32 + 28.0f * static_cast<float>(row);
    V a{-5, y, 6}, b{-24, y, 6}, c{-24, y + 22, 4}, d{-5, y + 22, 4};
    s.Pair(a, b, c, "rust", 0.05f);
    s.Pair(a, c, d, "rust", -0.05f);
    s.Pair({-14, y, 7}, {-15, y, 7}, {-15, y + 22, 5}, "rust", -0.25f);
  }
  s.Pair({-8, 52, 4}, {-2, 52, 4}, {-5, 64, 0}, "flame", 0.05f);
  return s;
}

// Type 10: the Warhog, a squat brute with two forward tusks.
Ship Warhog() {
  Ship s;
  V snout{0, -34, 8}, jaw{-22, -28, 5}, crown{0, -8, 16}, cheek{-34, -6, 4};
  V flank{-36, 30, 4}, haunch{-22, 46, 5}, back{0, 40, 12};
  s.Pair(snout, jaw, crown, "olive", 0.05f);
  s.Pair(jaw, cheek, crown, "olive");
  s.Pair(cheek, flank, crown, "olive");
  s.Pair(crown, flank, back, "olive");
  s.Pair(flank, haunch, back, "olive");
  // Tusks sweeping forward from the jaw.
  s.Pair({-22, -28, 5}, {-30, -66, 2}, {-14, -34, 5}, "gold", 0.1f);
  s.Pair({-30, -66, 2}, {-24, -60, 3}, {-20, -40, 4}, "fire red", 0.3f);
  // Armour ridge, eyes and twin engines.
  s.Pair({-6, -22, 12}, {-14, -20, 10}, {-8, -14, 13}, "fire red", 0.35f);
  s.Pair({0, 0, 17}, {-8, 6, 15}, {0, 28, 14}, "olive", 0.15f);
  s.Pair({-20, 44, 4}, {-8, 42, 4}, {-14, 62, 0}, "flame", 0.05f);
  s.Pair({-32, 20, 5}, {-26, 14, 5}, {-26, 28, 5}, "navy", 0.3f);
  return s;
}

}  // namespace

std::string MakeShapeText() {
  std::ostringstream out;
  for (const Ship& ship : {Battleship(), LightCruiser(), DropCarrier(), Royal(),
                           Freighter(), Warhog()})
    Write(out, ship);
  return out.str();
}

}  // namespace art
