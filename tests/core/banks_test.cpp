#include <gtest/gtest.h>

#include <memory>

#include "core/banks.h"
#include "core/codes.h"
#include "core/world.h"
#include "core/world_init.h"
#include "platform/kit_internal.h"
#include "support/temp_dir.h"

namespace {

// A picture record: width x 8, height, then the pixels two to a word.
int Width(const WordBank& bank, int ofs) {
  return bank[ofs] / 8;
}
int Height(const WordBank& bank, int ofs) {
  return bank[ofs + 1];
}
int Pixel(const WordBank& bank, int ofs, int x, int y) {
  int i = y * Width(bank, ofs) + x;
  uint16_t word = bank[ofs + 2 + i / 2];
  return i % 2 ? word >> 8 : word & 0xFF;
}

int Pattern(int x, int y) {
  return (x * 7 + y * 13) % 251 + 1;
}

class BanksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KitReset();
    InitWorld(*w);
    // No picture files here: every load fails and leaves the layers as they
    // are, so the pictures are cut from this pattern.
    for (int y = 0; y < ScreenH; ++y)
      for (int x = 0; x < ScreenW; ++x)
        Kit().layers[Layers::Compose][y * ScreenW + x] =
            static_cast<uint8_t>(Pattern(x, y));
    Kit().layers[Layers::Cockpit].fill(3);
  }
  void TearDown() override { KitReset(); }

  // Picture at ofs is the rectangle (x1, y1)-(x2, y2) of the pattern.
  void ExpectCut(const WordBank& bank, int ofs, int x1, int y1, int x2,
                 int y2) {
    ASSERT_EQ(Width(bank, ofs), x2 - x1 + 1) << ofs;
    ASSERT_EQ(Height(bank, ofs), y2 - y1 + 1) << ofs;
    for (int y = 0; y <= y2 - y1; ++y)
      for (int x = 0; x <= x2 - x1; ++x)
        ASSERT_EQ(Pixel(bank, ofs, x, y), Pattern(x1 + x, y1 + y))
            << "picture at " << ofs << ", pixel " << x << "," << y;
  }

  TempDir dir;
  std::unique_ptr<World> w = std::make_unique<World>();
};

TEST_F(BanksTest, PicturesAreCutFromTheirRectanglesToTheirOffsets) {
  w->Pal[0] = 42;
  w->PlayerClass = 4;
  BuildSpriteBanks(*w);

  for (int k = 1; k <= 5; ++k) {
    int x = 60 * (k - 1);
    ExpectCut(w->BoomSprites, (k - 1) * 1830, x, 0, x + 50, 59);
  }
  for (int k = 6; k <= 10; ++k) {
    int x = 60 * (k - 6);
    ExpectCut(w->BoomSprites, (k - 1) * 1830, x, 59, x + 50, 118);
  }
  for (int k = 0; k <= 4; ++k) {
    ExpectCut(w->TextTextures, 35 * k, 8 * k, 0, 8 * k + 7, 7);
  }
  ExpectCut(w->CursorSprites, 1, 1, 13, 34, 46);
  for (int k = 1; k <= 4; ++k) {
    int x = 1 + 69 * (k - 1);
    ExpectCut(w->ShipSprites, (k - 1) * 2317, x, 1, x + 67, 68);
  }
  for (int k = 5; k <= 8; ++k) {
    int x = 1 + 69 * (k - 5);
    ExpectCut(w->ShipSprites, (k - 1) * 2317, x, 70, x + 67, 137);
  }

  // Explosion picture 6 starts with the last line of picture 1.
  for (int x = 0; x < 51; ++x) {
    EXPECT_EQ(Pixel(w->BoomSprites, 5 * 1830, x, 0),
              Pixel(w->BoomSprites, 0, x, 59));
  }
  EXPECT_EQ(w->PlayerClass, 1);
  EXPECT_EQ(Kit().shown, w->Pal);
  EXPECT_EQ(Kit().layers[Layers::Cockpit][0], 3);
}

}  // namespace
