// The two PNG codecs: the browser's stored-block files read back by libpng
// (as any viewer would read them) give the picture that was written, and
// each codec reads what the other writes where it can.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/kit.h"
#include "runner/png_codec.h"

namespace {

std::vector<uint8_t> Picture(uint32_t seed) {
  std::vector<uint8_t> rgb(ScreenW * ScreenH * 3);
  for (uint8_t& v : rgb) {
    seed = seed * 1664525u + 1013904223u;
    v = static_cast<uint8_t>(seed >> 24);
  }
  return rgb;
}

TEST(PngCodec, StoredFilesReadBackThroughLibpng) {
  for (uint32_t seed : {1u, 2u, 77u}) {
    const std::vector<uint8_t> rgb = Picture(seed);
    std::vector<uint8_t> back;
    ASSERT_TRUE(DecodePng(EncodePngStored(rgb), back)) << seed;
    EXPECT_EQ(back, rgb) << seed;
    back.clear();
    ASSERT_TRUE(DecodePngStored(EncodePngStored(rgb), back));
    EXPECT_EQ(back, rgb);
  }
}

TEST(PngCodec, LibpngFilesReadBackThroughLibpng) {
  const std::vector<uint8_t> rgb = Picture(5);
  std::vector<uint8_t> back;
  ASSERT_TRUE(DecodePng(EncodePng(rgb), back));
  EXPECT_EQ(back, rgb);
}

TEST(PngCodec, DamagedFilesAreRefused) {
  const std::vector<uint8_t> good = EncodePngStored(Picture(9));
  std::vector<uint8_t> rgb;
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases = {
      {"empty", {}},
      {"signature only", std::vector<uint8_t>(good.begin(), good.begin() + 8)},
      {"cut inside the picture",
       std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2)},
  };
  std::vector<uint8_t> wide = good;
  wide[19] = 0x41;  // width 321
  cases.push_back({"another width", wide});
  std::vector<uint8_t> compressed = good;
  compressed[8 + 8 + 13 + 4 + 8 + 2] = 0x03;  // a block of fixed codes
  cases.push_back({"a compressed block", compressed});
  for (const Case& c : cases) {
    EXPECT_FALSE(DecodePngStored(c.bytes, rgb)) << c.what;
    EXPECT_FALSE(DecodePng(c.bytes, rgb)) << c.what;
  }
}

}  // namespace
