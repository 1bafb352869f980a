#include "core/banks.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <string>

#include "core/codes.h"
#include "core/fatal.h"
#include "core/world.h"
#include "platform/file_io.h"
#include "platform/kit.h"

void BuildSpriteBanks(World& w) {
  // Load results are ignored: a missing picture leaves whatever the layer
  // held, and the game carries on with it.
  LoadImage(Layers::Compose, "xpld.pcx", w.Pal);
  // The second row starts on the last line of the first, so that line
  // belongs to both rows of frames.
  for (int k = 1; k <= 5; ++k) {
    int x = 60 * (k - 1);
    SpriteGrab(Layers::Compose, x, 0, x + 50, 59, w.BoomSprites,
               w.BoomSpriteOfs[k]);
  }
  for (int k = 6; k <= 10; ++k) {
    int x = 60 * (k - 6);
    SpriteGrab(Layers::Compose, x, 59, x + 50, 118, w.BoomSprites,
               w.BoomSpriteOfs[k]);
  }

  LoadImage(Layers::Compose, "FONTS.PCX", w.Pal);
  for (int k = 0; k <= 4; ++k) {
    SpriteGrab(Layers::Compose, 8 * k, 0, 8 * k + 7, 7, w.TextTextures, 35 * k);
  }
  SpriteGrab(Layers::Compose, 1, 13, 34, 46, w.CursorSprites, 1);

  LoadImage(Layers::Compose, "STFG1.PCX", w.Pal);
  LoadImage(Layers::Cockpit, "DISPLAY.PCX", w.Pal);
  SetPalette(w.Pal);
  w.PlayerClass = 1;
  // Layer 1 still holds the craft pictures.
  for (int k = 1; k <= 8; ++k) {
    int row = (k - 1) / 4;
    int x = 1 + 69 * ((k - 1) % 4);
    int y = 1 + 69 * row;
    SpriteGrab(Layers::Compose, x, y, x + 67, y + 67, w.ShipSprites,
               w.ShipSpriteOfs[k]);
  }
}

namespace {

constexpr const char* ShapeFile = "CAPITOL.SHP";

// Reads the whole numbers of the ship-shape file one at a time, keeping the
// line each came from for the messages.
struct ShapeReader {
  std::string text;
  size_t pos = 0;
  int line = 1;

  static bool Separator(char c) {
    return c == ',' || std::isspace(static_cast<unsigned char>(c));
  }

  // False at the end of the file.
  bool Next(int16_t& value, const std::string& where) {
    while (pos < text.size() && Separator(text[pos])) {
      if (text[pos] == '\n')
        ++line;
      ++pos;
    }
    if (pos >= text.size())
      return false;
    size_t start = pos;
    while (pos < text.size() && !Separator(text[pos]))
      ++pos;
    std::string word = text.substr(start, pos - start);
    const char* first = word.data();
    const char* last = word.data() + word.size();
    if (*first == '+')
      ++first;
    int parsed = 0;
    auto [end, ec] = std::from_chars(first, last, parsed);
    if (ec == std::errc::result_out_of_range ||
        (ec == std::errc() && end == last &&
         (parsed < -32768 || parsed > 32767))) {
      Fail("line " + std::to_string(line) + ": " + word +
           " is too large for a 16-bit number (" + where + ")");
    }
    if (ec != std::errc() || end != last) {
      Fail("line " + std::to_string(line) + ": \"" + word +
           "\" is not a whole number (" + where + ")");
    }
    value = static_cast<int16_t>(parsed);
    return true;
  }

  [[noreturn]] static void Fail(const std::string& problem) {
    throw FatalError{std::string(ShapeFile) + ": " + problem};
  }
};

}  // namespace

void LoadShapes(World& w) {
  ShapeReader reader;
  const FileResult read = ReadWholeFile(ShapeFile, reader.text);
  if (read.error == ENOENT)
    ShapeReader::Fail("file not found");
  if (!read)
    ShapeReader::Fail(read.reason);

  for (int s = 1; s <= 6; ++s) {
    std::string shape = "shape " + std::to_string(s);
    int16_t n = 0;
    if (!reader.Next(n, "the triangle count of " + shape)) {
      ShapeReader::Fail("the file ends before the triangle count of " + shape);
    }
    if (n < 0 || n > MaxTriangles) {
      ShapeReader::Fail("line " + std::to_string(reader.line) + ": " + shape +
                        " has " + std::to_string(n) +
                        " triangles; a shape holds 0 to 50");
    }
    for (int t = 1; t <= n; ++t) {
      std::string where = shape + ", triangle " + std::to_string(t);
      for (int f = 1; f <= 9; ++f) {
        if (!reader.Next(w.ShapeTable[s][t][f], where)) {
          ShapeReader::Fail("the file ends in " + where + " (" +
                            std::to_string(f - 1) + " of its 9 numbers read)");
        }
      }
    }
  }
  // Whatever follows the sixth shape is never read.
}
