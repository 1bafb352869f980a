// Runs a front-end screen headless, frame by frame, with scripted mouse
// input, and keeps every frame shown so that tests can look at its pixels.
//
// The font under test paints rows 0..5 of every glyph solid and leaves the
// blank empty, so leading blanks show and lines 6 pixels apart do not
// overlap; text texture k paints every lit pixel in colour 100 + k.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/codes.h"
#include "core/world.h"
#include "mission/in_temp_dir.h"
#include "platform/kit_internal.h"

constexpr int Background = 7;  // layer 3, where the menu picture would be
constexpr int Hover = 101;     // texture 1
constexpr int Info = 102;      // texture 2
constexpr int Rest = 104;      // texture 4
constexpr int Plain = 51;      // the mission label under the pointer

// From frame `frame` on (the frame that follows tick frame - 1), the mouse
// is here; x < 0 leaves the pointer where it is and sets only the button.
struct Step {
  uint64_t frame;
  int x, y;
  bool left;
};

class ScreenTest : public InTempDir {
 protected:
  void SetUp() override {
    InTempDir::SetUp();
    Reset();
  }
  void TearDown() override {
    KitReset();
    InTempDir::TearDown();
  }

  // A fresh kit and world, for each case of a table.
  void Reset() {
    KitReset();
    w = std::make_unique<World>();
    for (int c = 0; c < 256; ++c)
      for (int row = 0; row < 6; ++row)
        Kit().font[c][row] = c == ' ' ? 0 : 0xFF;
    for (int k = 0; k <= 4; ++k) {
      const auto colour = static_cast<uint16_t>(100 + k);
      w->TextTextures[35 * k] = 8 * 8;
      w->TextTextures[35 * k + 1] = 8;
      for (int i = 0; i < 32; ++i)
        w->TextTextures[35 * k + 2 + i] = colour | colour << 8;
    }
    Kit().layers[Layers::Background].fill(Background);
    frames.clear();
    onTick = nullptr;
  }

  // Runs the screen until it returns (its result) or until `limit` ticks
  // have passed (-1).
  int Run(const std::function<int16_t()>& screen,
          const std::vector<Step>& steps, uint64_t limit) {
    auto apply = [&steps](uint64_t frame) {
      for (const Step& s : steps) {
        if (s.frame != frame)
          continue;
        if (s.x >= 0) {
          Kit().input.mouseX = s.x;
          Kit().input.mouseY = s.y;
        }
        Kit().input.left = s.left;
      }
    };
    for (uint64_t f = 0; f <= 1; ++f)
      apply(f);
    Kit().afterTick = [&](uint64_t tick) {
      frames.push_back(Kit().layers[Layers::Screen]);
      if (onTick)
        onTick(tick);
      if (tick >= limit)
        throw ProgramQuit{};
      apply(tick + 1);
    };
    int result = -1;
    try {
      result = screen();
    } catch (const ProgramQuit&) {
    }
    Kit().afterTick = nullptr;
    return result;
  }

  static int At(const Layer& f, int x, int y) { return f[y * ScreenW + x]; }

  static int Count(const Layer& f, int colour) {
    int n = 0;
    for (uint8_t p : f)
      n += p == colour;
    return n;
  }

  // Whether the frame shows the text at (x, y) in the colour: the visible
  // part of every non-blank cell is filled with it and no blank cell holds
  // it. Only the first seven columns of a cell are looked at, because the
  // mission labels overlap by one.
  static ::testing::AssertionResult Shows(const Layer& f,
                                          const std::string& text, int x, int y,
                                          int colour) {
    for (size_t i = 0; i < text.size(); ++i) {
      const bool blank = text[i] == ' ';
      for (int row = 0; row < 6; ++row)
        for (int col = 0; col < 7; ++col) {
          const int px = x + 8 * static_cast<int>(i) + col;
          if (px >= ScreenW)
            continue;
          if ((At(f, px, y + row) == colour) == blank)
            return ::testing::AssertionFailure()
                   << "\"" << text << "\" at (" << x << ", " << y
                   << "): pixel (" << px << ", " << y + row << ") is "
                   << At(f, px, y + row) << ", looked for "
                   << (blank ? "anything but " : "") << colour;
        }
    }
    return ::testing::AssertionSuccess();
  }

  // Pixels the lines take when drawn from (x, y) down, 6 pixels apart.
  static int PixelsOf(const std::vector<std::string>& lines, int x) {
    int n = 0;
    for (const std::string& line : lines)
      for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == ' ')
          continue;
        const int left = x + 8 * static_cast<int>(i);
        n += 6 * std::max(0, std::min(8, ScreenW - left));
      }
    return n;
  }

  std::unique_ptr<World> w;
  std::vector<Layer> frames;
  std::function<void(uint64_t)> onTick;
};
