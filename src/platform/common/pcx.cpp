// Reading and writing PCX pictures.
#include "platform/pcx.h"

#include "platform/file_io.h"

namespace {

constexpr size_t HeaderBytes = 128;
constexpr size_t PaletteBytes = 768;
constexpr uint8_t PaletteMarker = 12;

// Low byte first. The index is not checked here, so the caller must know that at + 1 lies inside
// the buffer.
unsigned Word(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8);
}

void PutWord(std::vector<uint8_t>& b, size_t at, unsigned v) {
  b[at] = static_cast<uint8_t>(v & 255);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

}  // namespace

// Decodes into a local layer and hands over picture and palette only at the end, so a failure
// changes nothing but error.
bool DecodePcx(const std::vector<uint8_t>& bytes, Layer& picture,
               Palette& palette, std::string& error) {
  // Header, marker byte and palette must all fit. The fixed header offsets and paletteAt - 1 below
  // rely on this check.
  if (bytes.size() < HeaderBytes + 1 + PaletteBytes) {
    error = "too short for a PCX picture";
    return false;
  }
  if (bytes[0] != 10 || bytes[1] != 5 || bytes[2] != 1 || bytes[3] != 8 ||
      bytes[65] != 1) {
    error =
        "not a 256-colour run-length PCX picture (version 5, 8 bits, "
        "one plane)";
    return false;
  }
  const unsigned xMin = Word(bytes, 4), yMin = Word(bytes, 6);
  const unsigned xMax = Word(bytes, 8), yMax = Word(bytes, 10);
  const unsigned lineBytes = Word(bytes, 66);
  if (xMax < xMin || yMax < yMin) {
    error = "picture bounds are reversed";
    return false;
  }
  // The bounds are inclusive: 0 to 319 is a width of 320.
  const size_t width = xMax - xMin + 1, height = yMax - yMin + 1;
  if (width < ScreenW || height < ScreenH) {
    error = "picture is smaller than 320 x 200";
    return false;
  }
  // Lines may be padded beyond the width, but not shorter. As width is at least 320 here, this
  // also keeps lineBytes from being zero in the divisions below.
  if (lineBytes < width) {
    error = "bytes per line is less than the width";
    return false;
  }
  const size_t paletteAt = bytes.size() - PaletteBytes;
  if (bytes[paletteAt - 1] != PaletteMarker) {
    error = "no 256-colour palette at the end";
    return false;
  }

  // Runs may cross from one line into the next; only the first 200 lines
  // are decoded, and the pixels of a line past the 320th are dropped.
  Layer out{};
  const size_t end = paletteAt - 1;  // the picture data stops at the marker
  // Counted in stored bytes, padding included: 322 bytes per line makes 64400, not 64000.
  const size_t wanted = ScreenH * static_cast<size_t>(lineBytes);
  size_t at = HeaderBytes, done = 0;
  while (done < wanted) {
    if (at >= end) {
      error = "picture data ends early";
      return false;
    }
    uint8_t value = bytes[at++];
    size_t count = 1;
    // Two set top bits mark a run, with its length in the low six: C5 07 gives five pixels of
    // colour 7. A length of zero uses up both bytes and writes nothing.
    if ((value & 0xC0) == 0xC0) {
      count = value & 0x3F;
      if (at >= end) {
        error = "picture data ends inside a run";
        return false;
      }
      value = bytes[at++];
    }
    // A run reaching beyond the last decoded line is cut there.
    count = std::min(count, wanted - done);
    for (size_t i = 0; i < count; ++i, ++done) {
      const size_t col = done % lineBytes;
      if (col < ScreenW)
        out[(done / lineBytes) * ScreenW + col] = value;
    }
  }

  picture = out;
  std::copy(bytes.begin() + static_cast<std::ptrdiff_t>(paletteAt), bytes.end(),
            palette.begin());
  return true;
}

std::vector<uint8_t> EncodePcx(const Layer& picture, const Palette& palette) {
  std::vector<uint8_t> b(HeaderBytes, 0);
  b[0] = 10;  // manufacturer
  b[1] = 5;   // version
  b[2] = 1;   // run-length encoding
  b[3] = 8;   // bits per pixel
  // Inclusive bounds again, hence the - 1; the minimums stay zero from the fill.
  PutWord(b, 8, ScreenW - 1);
  PutWord(b, 10, ScreenH - 1);
  PutWord(b, 12, 72);
  PutWord(b, 14, 72);
  b[65] = 1;  // planes
  PutWord(b, 66, ScreenW);
  PutWord(b, 68, 1);  // colour palette
  for (int y = 0; y < ScreenH; ++y) {
    const uint8_t* row = picture.data() + y * ScreenW;
    // Runs end with the line and at 63, the most that six bits can hold.
    for (int x = 0; x < ScreenW;) {
      int run = 1;
      while (x + run < ScreenW && run < 63 && row[x + run] == row[x])
        ++run;
      // A lone pixel of colour 192 or more also needs a count byte, or it would be read back as a
      // run length: a single C8 is written as C1 C8.
      if (run > 1 || (row[x] & 0xC0) == 0xC0)
        b.push_back(static_cast<uint8_t>(0xC0 | run));
      b.push_back(row[x]);
      x += run;
    }
  }
  b.push_back(PaletteMarker);
  b.insert(b.end(), palette.begin(), palette.end());
  return b;
}

// On success error is left as it was.
bool SavePcx(const std::string& path, const Layer& picture,
             const Palette& palette, std::string& error) {
  const std::vector<uint8_t> bytes = EncodePcx(picture, palette);
  const FileResult result = WriteWholeFile(path, bytes);
  if (!result)
    error = path + ": " + result.reason;
  return static_cast<bool>(result);
}

// Returns 0 when loaded, 1 for a bad layer number or an unreadable file, and 2 for a file that
// does not decode. The layer and palette change only on 0; the decoder's message is dropped.
int LoadImage(int layer, const std::string& file, Palette& palette) {
  if (layer < 0 || layer >= LayerCount)
    return 1;
  std::string content;
  if (!ReadWholeFile(file, content))
    return 1;
  const std::vector<uint8_t> bytes(content.begin(), content.end());
  std::string error;
  Layer picture;
  if (!DecodePcx(bytes, picture, palette, error))
    return 2;
  Kit().layers[layer] = picture;
  return 0;
}
