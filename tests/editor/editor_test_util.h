// A world ready for the editor, with pictures and a font that can be read
// back from the layer: every craft picture and capital-ship shape is a solid
// block of its own colour, and every glyph lights its top row with the bits
// of its character code, so a text on the layer reads back as the text.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/world.h"
#include "core/world_init.h"
#include "editor/editor.h"
#include "platform/kit_internal.h"
#include "support/temp_dir.h"

constexpr int CraftColour = 100;  // + picture number 1..8
constexpr int ShapeColour = 150;  // + shape number 1..6

inline void FillCraftPictures(World& w) {
  for (int k = 1; k <= 8; ++k) {
    const size_t at = static_cast<size_t>(w.ShipSpriteOfs[k]);
    w.ShipSprites[at] = 68 * 8;
    w.ShipSprites[at + 1] = 68;
    const auto c = static_cast<uint16_t>(CraftColour + k);
    for (size_t i = 0; i < 68 * 68 / 2; ++i)
      w.ShipSprites[at + 2 + i] = static_cast<uint16_t>(c | (c << 8));
  }
}

// One triangle round the centre, radius 60, all corners the shape's colour.
inline void FillShapes(World& w) {
  for (int shape = 1; shape <= 6; ++shape) {
    auto& t = w.ShapeTable[shape][1];
    const int16_t c = static_cast<int16_t>(ShapeColour + shape);
    t = {0, 0, 60, c, 120, 60, c, 240, 60, c};
  }
}

inline void UseReadableFont() {
  for (int c = 0; c < 256; ++c) {
    Kit().font[c].fill(0);
    Kit().font[c][0] = static_cast<uint8_t>(c);
  }
}

// The text whose glyphs start at (x, y) in the colour, up to the first cell
// that holds no character.
inline std::string ReadText(int x, int y, int colour, int layer = 1) {
  std::string text;
  for (; x + 8 <= ScreenW; x += 8) {
    int code = 0;
    for (int i = 0; i < 8; ++i)
      if (Kit().layers[layer][y * ScreenW + x + i] == colour)
        code |= 0x80 >> i;
    if (!code)
      break;
    text += static_cast<char>(code);
  }
  return text;
}

inline int PixelAt(int x, int y, int layer = 1) {
  return Kit().layers[layer][y * ScreenW + x];
}

// Scan code of the key that types the character (unshifted).
inline int ScanOf(char c) {
  for (int k = 1; k < 128; ++k)
    if (KeyCharacter(k, false) == std::string(1, c))
      return k;
  ADD_FAILURE() << "no key types '" << c << "'";
  return 0;
}

// Input changes applied at the kit's next ticks, one a tick; a run that goes
// on for `spare` ticks beyond them ends with ProgramQuit so that a broken
// test cannot hang.
using Step = std::function<void(KitInput&)>;
inline void RunScript(std::vector<Step> steps, uint64_t spare = 200) {
  const uint64_t start = Kit().tick;
  auto shared = std::make_shared<std::vector<Step>>(std::move(steps));
  Kit().afterTick = [start, spare, shared](uint64_t tick) {
    const uint64_t n = tick - start;
    if (n > shared->size() + spare)
      throw ProgramQuit{};
    if (n >= 1 && n <= shared->size())
      (*shared)[n - 1](Kit().input);
  };
}

inline Step Press(int scan) {
  return [scan](KitInput& in) { in.held[scan] = 1; };
}
inline Step ReleaseAll() {
  return [](KitInput& in) { in.held.fill(0); };
}
inline Step Nothing() {
  return [](KitInput&) {};
}

// Press and release, one tick each, for every character of the text.
inline void AddTyping(std::vector<Step>& steps, const std::string& text) {
  for (char c : text) {
    steps.push_back(Press(ScanOf(c)));
    steps.push_back(ReleaseAll());
  }
}

// Every tick lets go of every key: a key pressed for a frame is typed once.
inline void ReleaseKeysEveryTick(uint64_t limit = 1000) {
  const uint64_t start = Kit().tick;
  Kit().afterTick = [start, limit](uint64_t tick) {
    if (tick - start > limit)
      throw ProgramQuit{};
    Kit().input.held.fill(0);
  };
}

class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KitReset();
    UseReadableFont();
    InitWorld(w);
    FillCraftPictures(w);
    FillShapes(w);
    // As RunEditor leaves the view on entry.
    w.Zoom = 0.3f;
    w.CamX = w.CamY = 0;
    w.EdLine = 1;
    // The pointer well away from the ships and the screen edges.
    Kit().input.mouseX = 300;
    Kit().input.mouseY = 180;
  }

  // A ship of the type and side at a world point.
  void PutShip(int s, float type, float x, float y, int16_t side = 1) {
    w.ShipType[s] = type;
    w.ShipX[s] = x;
    w.ShipY[s] = y;
    w.ShipAlleg[s] = side;
    w.ShipPc[s] = 1;
  }

  // One frame with the keys held (released when the frame shows it).
  bool FrameWith(std::initializer_list<int> keys) {
    for (int k : keys)
      Kit().input.held[k] = 1;
    ReleaseKeysEveryTick();
    return EditorFrame(w);
  }

  // Each test in a folder of its own: leaving the editor writes the
  // recovery mission into the current one.
  TempDir dir;
  std::unique_ptr<World> owned = std::make_unique<World>();
  World& w = *owned;
};
