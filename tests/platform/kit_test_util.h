// Helpers for the kit's tests: pictures in banks, layer checks and a fresh
// working directory.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/kit_internal.h"
#include "support/temp_dir.h"

// A bank holding one picture record at the offset, rows given as colours.
inline WordBank PictureBank(const std::vector<std::vector<int>>& rows,
                            int offset = 0, size_t spare = 0) {
  const size_t h = rows.size(), w = rows.empty() ? 0 : rows[0].size();
  WordBank bank(offset + 2 + (w * h + 1) / 2 + spare, 0);
  bank[offset] = static_cast<uint16_t>(w * 8);
  bank[offset + 1] = static_cast<uint16_t>(h);
  for (size_t i = 0; i < w * h; ++i) {
    const auto v = static_cast<uint16_t>(rows[i / w][i % w] & 255);
    bank[offset + 2 + i / 2] |= (i % 2) ? static_cast<uint16_t>(v << 8) : v;
  }
  return bank;
}

inline int Pixel(int layer, int x, int y) {
  return Kit().layers[layer][y * ScreenW + x];
}

inline void FillLayer(int layer, int colour) {
  Kit().layers[layer].fill(static_cast<uint8_t>(colour));
}

// The rectangle of the layer (w x h from x, y) as rows of colours.
inline std::vector<std::vector<int>> Area(int layer, int x, int y, int w,
                                          int h) {
  std::vector<std::vector<int>> rows(h, std::vector<int>(w));
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c)
      rows[r][c] = Pixel(layer, x + c, y + r);
  return rows;
}

// Pixels outside the rectangle that differ from colour.
inline int ChangedOutside(int layer, int x, int y, int w, int h, int colour) {
  int n = 0;
  for (int py = 0; py < ScreenH; ++py)
    for (int px = 0; px < ScreenW; ++px) {
      const bool inside = px >= x && px < x + w && py >= y && py < y + h;
      if (!inside && Pixel(layer, px, py) != colour)
        ++n;
    }
  return n;
}

// Runs the test in a directory of its own, removed afterwards.
class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KitReset();
    dir_ = std::make_unique<TempDir>();
  }
  void TearDown() override { dir_.reset(); }
  static void WriteFile(const std::string& name,
                        const std::vector<uint8_t>& bytes) {
    std::ofstream out(name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  std::unique_ptr<TempDir> dir_;
};
