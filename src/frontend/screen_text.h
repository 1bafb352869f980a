// What the front-end screens share: the text textures, the label colours and
// labelled buttons with the area that reacts to the pointer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/codes.h"
#include "core/world.h"
#include "platform/kit.h"

// Texture k of TextTextures starts at word 35 k.
constexpr int16_t TextureRest = 4;   // labels at rest
constexpr int16_t TextureHover = 1;  // the label under the pointer
constexpr int16_t TextureInfo = 2;   // the information area, scrollable text

// The textured style ignores these, but they are what the labels were
// always drawn with.
constexpr int16_t LabelColour = 71;
constexpr int16_t HoverColour = 15;

inline void UseTexture(World& w, int16_t k) {
  SetTextTexture(w.TextTextures, 35 * k);
}

// Holds the pointer only strictly between its edges.
struct Area {
  int16_t left, top, right, bottom;
};

inline bool Holds(const Area& a, int16_t x, int16_t y) {
  return a.left < x && x < a.right && a.top < y && y < a.bottom;
}

struct Button {
  const char* label;  // leading blanks are part of it
  int16_t x, y;
  int16_t colour;  // at rest
  Area area;
  int16_t number;  // what the screen does with a click on it
};

// Draws the labels at rest, each on layer 1 in the textured style.
template <size_t N>
void DrawButtons(World& w, const Button (&buttons)[N]) {
  UseTexture(w, TextureRest);
  for (const Button& b : buttons)
    DrawText(Layers::Compose, b.label, b.x, b.y, b.colour, TextTextured);
}

// Draws every button under the pointer again in the hover texture, in table
// order, and returns the number of the last one (0 none).
template <size_t N>
int16_t HighlightButtons(World& w, const Button (&buttons)[N]) {
  int16_t under = 0;
  for (const Button& b : buttons) {
    if (!Holds(b.area, w.MouseXv, w.MouseYv))
      continue;
    UseTexture(w, TextureHover);
    DrawText(Layers::Compose, b.label, b.x, b.y, HoverColour, TextTextured);
    under = b.number;
  }
  return under;
}
