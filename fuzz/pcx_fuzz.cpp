// PCX pictures: any bytes either decode or are refused with a reason, and a
// refused picture changes neither the layer nor the palette. A picture that
// decodes is also loaded through the kit and cut into a sprite, as start-up
// does with the game's pictures.
#include "fuzz_support.h"
#include "platform/pcx.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  KitReset();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InWorkDir here(fuzz::WorkDir());
  const std::vector<uint8_t> bytes(data, data + size);
  static Layer picture;
  static Palette palette;
  picture.fill(7);
  palette.fill(9);
  std::string error;
  if (!DecodePcx(bytes, picture, palette, error)) {
    FUZZ_CHECK(!error.empty());
    for (uint8_t p : picture)
      FUZZ_CHECK(p == 7);
    for (uint8_t c : palette)
      FUZZ_CHECK(c == 9);
    return 0;
  }
  fuzz::WriteFile("F.PCX", data, size);
  Palette loaded{};
  FUZZ_CHECK(LoadImage(1, "F.PCX", loaded) == 0);
  FUZZ_CHECK(Kit().layers[1] == picture && loaded == palette);
  static WordBank bank(19051);
  SpriteGrab(1, 0, 0, 50, 59, bank, 0);
  SpriteRotDraw(2, 160, 100, bank, 0, 33, 150);
  return 0;
}
