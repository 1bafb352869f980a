// The one palette shared by every picture, built as runs of colours that
// each brighten steadily, so that shading by colour index (gauges, capital
// ship faces, text textures) looks smooth.
#pragma once

#include <array>
#include <cstdint>

namespace art {

struct Ramp {
  const char* name;
  int first;  // darkest
  int last;   // brightest
};

// Every run of the palette, darkest entry first. Colour 0 (black, the
// transparent colour of sprites) and 255 (the marker colour) stand alone.
inline constexpr std::array<Ramp, 15> kRamps = {{
    {"grey", 1, 15},       // 15 is white
    {"panel", 16, 31},     // cockpit and frame metal
    {"fire red", 32, 51},  // hull gauge 36..51, bolts 51
    {"green", 52, 71},     // shield gauge 56..71
    {"blue", 72, 91},      // speed gauge 76..91, torpedoes 91
    {"hull", 92, 111},     // capital ship plating
    {"star", 112, 135},    // stars 118, 124, 130
    {"gold", 136, 151},    // royal trim
    {"olive", 152, 167},   // military hulls
    {"purple", 168, 183},  // royal hull
    {"rust", 184, 191},    // cargo containers
    {"navy", 192, 207},    // file dialog 201, buttons 206
    {"amber", 208, 223},   // speed text 211
    {"flame", 224, 254},   // explosions: embers to white heat
    {"marker", 255, 255},  // editor slot numbers
}};

constexpr int kWhite = 15;
constexpr int kMarker = 255;

using PaletteBytes = std::array<uint8_t, 768>;

PaletteBytes MakePalette();

// Index `step` (0 = darkest) of ramp `r`, clamped into the ramp.
int RampColour(const Ramp& r, int step);
// Index at fraction `f` (0..1) along the ramp, rounded.
int RampAt(const Ramp& r, float f);

const Ramp& RampNamed(const char* name);

}  // namespace art
