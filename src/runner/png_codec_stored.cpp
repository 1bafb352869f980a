/*
 * Writes and reads PNG files without a compression library by wrapping the raw rows in stored
 * deflate blocks. EncodePngStored builds the filtered rows, wraps them as a zlib stream with its
 * Adler sum, and packs that into chunks, each with its own CRC. DecodePngStored goes the other
 * way: it gathers the IDAT data, unwraps the blocks and strips the filter bytes.
 */
#include <array>
#include <cstring>
#include <string>

#include "platform/kit.h"
#include "runner/png_codec.h"

namespace {

constexpr uint8_t Signature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
constexpr size_t RowBytes = 1 + ScreenW * 3;  // the filter byte, then RGB
// A stored block gives its length in 16 bits, so this is the most it can hold.
constexpr size_t StoredMax = 65535;           // bytes in one stored block

const std::array<uint32_t, 256>& CrcTable() {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k)
        c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  return table;
}

uint32_t Crc(const uint8_t* p, size_t n) {
  const std::array<uint32_t, 256>& table = CrcTable();
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i)
    c = table[(c ^ p[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// Reducing at every step keeps both sums below 65521, so neither can overflow. The bytes 1 and 2
// take a to 2 and then 4, b to 2 and then 6, giving 0x00060004.
uint32_t Adler(const std::vector<uint8_t>& data) {
  uint32_t a = 1, b = 0;
  for (uint8_t v : data) {
    a = (a + v) % 65521;
    b = (b + a) % 65521;
  }
  return (b << 16) | a;
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8)
    out.push_back(static_cast<uint8_t>(v >> s));
}

uint32_t Get32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) |
         (uint32_t{p[2]} << 8) | p[3];
}

void Chunk(std::vector<uint8_t>& out, const char* type,
           const std::vector<uint8_t>& data) {
  Put32(out, static_cast<uint32_t>(data.size()));
  // The length counts the data alone, while the CRC also covers the four letters of the type, so
  // the start is noted after the length.
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  Put32(out, Crc(out.data() + start, out.size() - start));
}

}  // namespace

std::vector<uint8_t> EncodePngStored(const std::vector<uint8_t>& rgb) {
  std::vector<uint8_t> raw;
  raw.reserve(RowBytes * ScreenH);
  for (int y = 0; y < ScreenH; ++y) {
    raw.push_back(0);
    const auto row = rgb.begin() + y * ScreenW * 3;
    raw.insert(raw.end(), row, row + ScreenW * 3);
  }
  std::vector<uint8_t> z = {0x78, 0x01};
  // The 200 rows of 961 bytes make 192200 bytes, so there are two full blocks and a last one of
  // 61130.
  for (size_t at = 0; at < raw.size(); at += StoredMax) {
    const size_t n = std::min(StoredMax, raw.size() - at);
    // The first byte marks the last block. The length follows with its low byte first, then its
    // complement; PNG's own numbers have the high byte first.
    z.push_back(at + n == raw.size() ? 1 : 0);
    z.push_back(static_cast<uint8_t>(n));
    z.push_back(static_cast<uint8_t>(n >> 8));
    z.push_back(static_cast<uint8_t>(~n));
    z.push_back(static_cast<uint8_t>(~n >> 8));
    z.insert(z.end(), raw.begin() + at, raw.begin() + at + n);
  }
  Put32(z, Adler(raw));

  std::vector<uint8_t> out(Signature, Signature + 8);
  std::vector<uint8_t> header;
  Put32(header, ScreenW);
  Put32(header, ScreenH);
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, no interlace
  Chunk(out, "IHDR", header);
  Chunk(out, "IDAT", z);
  Chunk(out, "IEND", {});
  return out;
}

bool DecodePngStored(const std::vector<uint8_t>& bytes,
                     std::vector<uint8_t>& rgb) {
  if (bytes.size() < 8 || std::memcmp(bytes.data(), Signature, 8) != 0)
    return false;
  std::vector<uint8_t> z;
  bool header = false;
  // Each chunk has 12 bytes besides its data: length, type and CRC. Chunks of other types are
  // skipped, and several IDAT chunks are joined.
  for (size_t at = 8; at + 12 <= bytes.size();) {
    const uint32_t n = Get32(&bytes[at]);
    if (n > bytes.size() - at - 12)
      return false;
    const std::string type(bytes.begin() + at + 4, bytes.begin() + at + 8);
    const uint8_t* data = &bytes[at + 8];
    if (type == "IHDR")
      header = n == 13 && Get32(data) == ScreenW &&
               Get32(data + 4) == ScreenH && data[8] == 8 && data[9] == 2 &&
               data[12] == 0;
    else if (type == "IDAT")
      z.insert(z.end(), data, data + n);
    at += 12 + n;
  }
  if (!header || z.size() < 6)
    return false;
  std::vector<uint8_t> raw;
  size_t at = 2;
  for (bool last = false; !last;) {
    // A block needs its 5 header bytes, and both type bits under the mask 6 must be zero.
    if (at + 5 > z.size() || (z[at] & 6) != 0)  // stored blocks only
      return false;
    last = z[at] & 1;
    const size_t n = z[at + 1] | (z[at + 2] << 8);
    at += 5;
    if (n > z.size() - at)
      return false;
    raw.insert(raw.end(), z.begin() + at, z.begin() + at + n);
    at += n;
  }
  // The exact size is what keeps the row loop below within raw.
  if (raw.size() != RowBytes * ScreenH)
    return false;
  rgb.assign(ScreenW * ScreenH * 3, 0);
  for (int y = 0; y < ScreenH; ++y) {
    if (raw[y * RowBytes] != 0)
      return false;
    std::memcpy(&rgb[y * ScreenW * 3], &raw[y * RowBytes + 1], ScreenW * 3);
  }
  return true;
}
