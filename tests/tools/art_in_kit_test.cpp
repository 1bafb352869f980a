// The generated files as the game itself reads and draws them: loaded with
// the kit, cut into the banks at start-up, and drawn where the game draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "core/banks.h"
#include "core/codes.h"
#include "core/geometry.h"
#include "core/world.h"
#include "core/world_init.h"
#include "platform/kit.h"
#include "platform/kit_internal.h"

namespace {

const char* const kPictures[] = {"xpld.pcx",    "FONTS.PCX",    "STFG1.PCX",
                                 "DISPLAY.PCX", "MAINMENU.PCX", "HELPSCRN.PCX"};

class ArtInKit : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(ZORV_GAMEDATA_DIR);
    KitReset();
    InitWorld(*w);
  }
  void TearDown() override {
    KitReset();
    std::filesystem::current_path(previous_);
  }

  int LitOnLayer1() const {
    return static_cast<int>(std::count_if(Kit().layers[Layers::Compose].begin(),
                                          Kit().layers[Layers::Compose].end(),
                                          [](uint8_t c) { return c != 0; }));
  }

  std::filesystem::path previous_;
  std::unique_ptr<World> w = std::make_unique<World>();
};

TEST_F(ArtInKit, PicturesAndFontLoad) {
  Palette display{};
  ASSERT_EQ(LoadImage(Layers::Cockpit, "DISPLAY.PCX", display), 0);
  for (const char* name : kPictures) {
    Palette pal{};
    ASSERT_EQ(LoadImage(Layers::Compose, name, pal), 0) << name;
    EXPECT_EQ(pal, display) << name;
    EXPECT_GT(LitOnLayer1(), 0) << name;
  }
  ASSERT_EQ(LoadFont("BOX.FNT"), 0);
  std::ifstream f("BOX.FNT", std::ios::binary);
  std::vector<uint8_t> bytes(std::istreambuf_iterator<char>(f), {});
  ASSERT_EQ(bytes.size(), 2048u);
  for (int c = 0; c < 256; ++c)
    for (int r = 0; r < 8; ++r)
      ASSERT_EQ(Kit().font[c][r], bytes[static_cast<size_t>(8 * c + r)]) << c;
}

// Start-up cuts every picture at its size, and none of them is empty.
TEST_F(ArtInKit, StartUpCutsEveryPicture) {
  BuildSpriteBanks(*w);
  auto lit = [](const WordBank& bank, int ofs) {
    int n = bank[ofs] / 8 * bank[ofs + 1];
    int count = 0;
    for (int i = 0; i < n; ++i) {
      uint16_t word = bank[static_cast<size_t>(ofs + 2 + i / 2)];
      count += ((i % 2 ? word >> 8 : word & 0xFF) != 0);
    }
    return count;
  };
  for (int k = 1; k <= 10; ++k) {
    int ofs = w->BoomSpriteOfs[k];
    EXPECT_EQ(w->BoomSprites[ofs], 51 * 8);
    EXPECT_EQ(w->BoomSprites[ofs + 1], 60);
    EXPECT_GT(lit(w->BoomSprites, ofs), 20) << "explosion " << k;
  }
  for (int k = 1; k <= 8; ++k) {
    int ofs = w->ShipSpriteOfs[k];
    EXPECT_EQ(w->ShipSprites[ofs], 68 * 8);
    EXPECT_GT(lit(w->ShipSprites, ofs), 68 * 68 / 6) << "craft " << k;
  }
  for (int k = 0; k <= 4; ++k)
    EXPECT_EQ(lit(w->TextTextures, 35 * k), 64) << "texture " << k;
  EXPECT_EQ(w->CursorSprites[1], 34 * 8);
  EXPECT_GT(lit(w->CursorSprites, 1), 100);
}

// The menus draw the cursor turned by 224 with its box at (x - 6, y - 6):
// its tip must be at the pointer, and nothing of it above or left of it.
TEST_F(ArtInKit, CursorPointsAtThePointer) {
  BuildSpriteBanks(*w);
  LayerClear(Layers::Compose);
  SpriteRotDraw(Layers::Compose, 100 - 6, 80 - 6, w->CursorSprites, 1, 224,
                100);
  int nearest = 1000, beyond = 0;
  for (int y = 0; y < ScreenH; ++y)
    for (int x = 0; x < ScreenW; ++x) {
      if (Kit().layers[Layers::Compose][y * ScreenW + x] == 0)
        continue;
      nearest = std::min(nearest, std::abs(x - 100) + std::abs(y - 80));
      if (x < 99 || y < 79)
        ++beyond;
    }
  EXPECT_LE(nearest, 1);
  EXPECT_EQ(beyond, 0);
}

// Each capital ship drawn at zoom 1 is about as large as its hit radius.
TEST_F(ArtInKit, CapitalShipsMatchTheirHitRadius) {
  LoadShapes(*w);
  const int radius[6] = {50, 80, 90, 200, 70, 70};
  for (int s = 1; s <= 6; ++s) {
    LayerClear(Layers::Compose);
    // The royal ship does not fit the screen at zoom 1: measure it at half.
    float zoom = s == 4 ? 0.45f : 1.0f;
    DrawShape(*w, 160, 100, zoom, 0, s);
    float far = 0;
    for (int y = 0; y < ScreenH; ++y)
      for (int x = 0; x < ScreenW; ++x)
        if (Kit().layers[Layers::Compose][y * ScreenW + x] != 0)
          far = std::max(far, std::hypot(static_cast<float>(x - 160),
                                         static_cast<float>(y - 100)));
    EXPECT_NEAR(far / zoom, static_cast<float>(radius[s - 1]),
                radius[s - 1] * 0.15f)
        << "shape " << s;
  }
}

}  // namespace
