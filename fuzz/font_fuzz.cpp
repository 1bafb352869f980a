// Fonts: a file of any other size than a whole font is refused and the old
// font kept; any font of the right size draws every character in every
// style within the layer.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  KitReset();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InWorkDir here(fuzz::WorkDir());
  static const WordBank texture = [] {
    WordBank bank(40);
    bank[0] = 8 * 8;
    bank[1] = 8;
    for (int i = 2; i < 34; ++i)
      bank[i] = static_cast<uint16_t>(0x0302 + i);
    return bank;
  }();
  Kit().font = {};
  Kit().font[65][0] = 0x5A;
  const auto before = Kit().font;
  fuzz::WriteFile("F.FNT", data, size);
  if (LoadFont("F.FNT") != 0) {
    FUZZ_CHECK(Kit().font == before);
    return 0;
  }
  std::string all;
  for (int c = 1; c < 256; ++c)
    all += static_cast<char>(c);
  SetTextTexture(texture, 0);
  for (int style : {0, TextTextured, TextTexturedItalic, TextPlain}) {
    DrawText(1, all, -4, 3, 15, style);
    DrawText(1, all, 300, 195, 15, style);
  }
  return 0;
}
