#include "font.h"

#include <cstring>
#include <stdexcept>
#include <string>

namespace art {
namespace {

// Rows from the top; missing rows are empty. 'X' is a lit pixel.
struct Glyph {
  int code;
  const char* rows[8];
};

// clang-format off
const Glyph kGlyphs[] = {
    {24, {"..X..", ".XXX.", "XXXXX", ".XXX.", ".XXX."}},
    {25, {".XXX.", ".XXX.", "XXXXX", ".XXX.", "..X.."}},
    {26, {"...X.", "XXXXX", "XXXXX", "...X."}},
    {27, {".X...", "XXXXX", "XXXXX", ".X..."}},
    {' ', {}},
    {'!', {"..XX...", "..XX...", "..XX...", ".......", "..XX..."}},
    {'"', {".XX.XX.", ".XX.XX."}},
    {'#', {".XX.XX.", "XXXXXXX", ".XX.XX.", "XXXXXXX", ".XX.XX."}},
    {'$', {".XXXXXX", "XX.X...", ".XXXXX.", "...X.XX", "XXXXXX.", "...X..."}},
    {'%', {"XX...XX", "....XX.", "..XXX..", ".XX....", "XX...XX"}},
    {'&', {".XXX...", "XX.XX..", ".XXX.XX", "XX.XXX.", ".XXX.XX"}},
    {'\'', {"..XX...", "..XX..."}},
    {'(', {"...XX..", "..XX...", "..XX...", "..XX...", "...XX.."}},
    {')', {"..XX...", "...XX..", "...XX..", "...XX..", "..XX..."}},
    {'*', {".......", ".X.X.X.", "..XXX..", ".X.X.X."}},
    {'+', {".......", "..XX...", "XXXXXX.", "..XX..."}},
    {',', {".......", ".......", ".......", "..XX...", "..XX...", ".XX...."}},
    {'-', {".......", ".......", "XXXXXX."}},
    {'.', {".......", ".......", ".......", ".......", "..XX..."}},
    {'/', {".....XX", "....XX.", "..XXX..", ".XX....", "XX....."}},
    {'0', {".XXXXX.", "XX..XXX", "XX.X.XX", "XXX..XX", ".XXXXX."}},
    {'1', {"..XX...", ".XXX...", "..XX...", "..XX...", ".XXXX.."}},
    {'2', {"XXXXXX.", ".....XX", ".XXXXX.", "XX.....", "XXXXXXX"}},
    {'3', {"XXXXXX.", ".....XX", "..XXXX.", ".....XX", "XXXXXX."}},
    {'4', {"XX...XX", "XX...XX", "XXXXXXX", ".....XX", ".....XX"}},
    {'5', {"XXXXXXX", "XX.....", "XXXXXX.", ".....XX", "XXXXXX."}},
    {'6', {".XXXXX.", "XX.....", "XXXXXX.", "XX...XX", ".XXXXX."}},
    {'7', {"XXXXXXX", ".....XX", "....XX.", "...XX..", "...XX.."}},
    {'8', {".XXXXX.", "XX...XX", ".XXXXX.", "XX...XX", ".XXXXX."}},
    {'9', {".XXXXX.", "XX...XX", ".XXXXXX", ".....XX", ".XXXXX."}},
    {':', {".......", "..XX...", ".......", "..XX..."}},
    {';', {".......", "..XX...", ".......", "..XX...", ".XX...."}},
    {'<', {"....XX.", "..XX...", "XX.....", "..XX...", "....XX."}},
    {'=', {".......", "XXXXXX.", ".......", "XXXXXX."}},
    {'>', {".XX....", "...XX..", ".....XX", "...XX..", ".XX...."}},
    {'?', {"XXXXXX.", ".....XX", "..XXXX.", ".......", "..XX..."}},
    {'@', {".XXXXX.", "XX.XXXX", "XX.XXXX", "XX.....", ".XXXXXX"}},
    {'A', {".XXXXX.", "XX...XX", "XXXXXXX", "XX...XX", "XX...XX"}},
    {'B', {"XXXXXX.", "XX...XX", "XXXXXX.", "XX...XX", "XXXXXX."}},
    {'C', {".XXXXXX", "XX.....", "XX.....", "XX.....", ".XXXXXX"}},
    {'D', {"XXXXXX.", "XX...XX", "XX...XX", "XX...XX", "XXXXXX."}},
    {'E', {"XXXXXXX", "XX.....", "XXXXX..", "XX.....", "XXXXXXX"}},
    {'F', {"XXXXXXX", "XX.....", "XXXXX..", "XX.....", "XX....."}},
    {'G', {".XXXXXX", "XX.....", "XX..XXX", "XX...XX", ".XXXXXX"}},
    {'H', {"XX...XX", "XX...XX", "XXXXXXX", "XX...XX", "XX...XX"}},
    {'I', {"XXXXXX.", "..XX...", "..XX...", "..XX...", "XXXXXX."}},
    {'J', {"...XXXX", ".....XX", ".....XX", "XX...XX", ".XXXXX."}},
    {'K', {"XX...XX", "XX..XX.", "XXXXX..", "XX..XX.", "XX...XX"}},
    {'L', {"XX.....", "XX.....", "XX.....", "XX.....", "XXXXXXX"}},
    {'M', {"XX...XX", "XXX.XXX", "XX.X.XX", "XX...XX", "XX...XX"}},
    {'N', {"XX...XX", "XXX..XX", "XX.X.XX", "XX..XXX", "XX...XX"}},
    {'O', {".XXXXX.", "XX...XX", "XX...XX", "XX...XX", ".XXXXX."}},
    {'P', {"XXXXXX.", "XX...XX", "XXXXXX.", "XX.....", "XX....."}},
    {'Q', {".XXXXX.", "XX...XX", "XX...XX", "XX..XX.", ".XXX.XX"}},
    {'R', {"XXXXXX.", "XX...XX", "XXXXXX.", "XX..XX.", "XX...XX"}},
    {'S', {".XXXXXX", "XX.....", ".XXXXX.", ".....XX", "XXXXXX."}},
    {'T', {"XXXXXX.", "..XX...", "..XX...", "..XX...", "..XX..."}},
    {'U', {"XX...XX", "XX...XX", "XX...XX", "XX...XX", ".XXXXX."}},
    {'V', {"XX...XX", "XX...XX", "XX...XX", ".XX.XX.", "..XXX.."}},
    {'W', {"XX...XX", "XX...XX", "XX.X.XX", "XXX.XXX", "XX...XX"}},
    {'X', {"XX...XX", ".XX.XX.", "..XXX..", ".XX.XX.", "XX...XX"}},
    {'Y', {"XX...XX", ".XX.XX.", "..XXX..", "..XXX..", "..XXX.."}},
    {'Z', {"XXXXXXX", "....XX.", "..XXX..", ".XX....", "XXXXXXX"}},
    {'[', {"..XXXX.", "..XX...", "..XX...", "..XX...", "..XXXX."}},
    {'\\', {"XX.....", ".XX....", "..XXX..", "....XX.", ".....XX"}},
    {']', {".XXXX..", "...XX..", "...XX..", "...XX..", ".XXXX.."}},
    {'^', {"..XXX..", ".XX.XX.", "XX...XX"}},
    {'_', {".......", ".......", ".......", ".......", ".......", "XXXXXXX"}},
    {'`', {".XX....", "..XX..."}},
    {'a', {".......", ".XXXXX.", "XX...XX", "XX..XXX", ".XXX.XX"}},
    {'b', {"XX.....", "XXXXXX.", "XX...XX", "XX...XX", "XXXXXX."}},
    {'c', {".......", ".XXXXX.", "XX.....", "XX.....", ".XXXXX."}},
    {'d', {".....XX", ".XXXXXX", "XX...XX", "XX...XX", ".XXXXXX"}},
    {'e', {".......", ".XXXXX.", "XXXXXXX", "XX.....", ".XXXXX."}},
    {'f', {"...XXX.", "..XX...", "XXXXX..", "..XX...", "..XX..."}},
    {'g', {".......", ".XXXXXX", "XX...XX", "XX...XX", ".XXXXXX", ".....XX", ".XXXXX."}},
    {'h', {"XX.....", "XXXXXX.", "XX...XX", "XX...XX", "XX...XX"}},
    {'i', {"..XX...", ".......", ".XXX...", "..XX...", ".XXXX.."}},
    {'j', {"....XX.", ".......", "...XXX.", "....XX.", "....XX.", "XX..XX.", ".XXXX.."}},
    {'k', {"XX.....", "XX..XX.", "XXXXX..", "XX..XX.", "XX...XX"}},
    {'l', {".XXX...", "..XX...", "..XX...", "..XX...", ".XXXX.."}},
    {'m', {".......", "XXX.XX.", "XX.X.XX", "XX.X.XX", "XX.X.XX"}},
    {'n', {".......", "XXXXXX.", "XX...XX", "XX...XX", "XX...XX"}},
    {'o', {".......", ".XXXXX.", "XX...XX", "XX...XX", ".XXXXX."}},
    {'p', {".......", "XXXXXX.", "XX...XX", "XX...XX", "XXXXXX.", "XX.....", "XX....."}},
    {'q', {".......", ".XXXXXX", "XX...XX", "XX...XX", ".XXXXXX", ".....XX", ".....XX"}},
    {'r', {".......", "XX.XXX.", "XXX....", "XX.....", "XX....."}},
    {'s', {".......", ".XXXXXX", ".XXX...", "....XXX", "XXXXXX."}},
    {'t', {"..XX...", "XXXXXX.", "..XX...", "..XX...", "...XXX."}},
    {'u', {".......", "XX...XX", "XX...XX", "XX...XX", ".XXXXXX"}},
    {'v', {".......", "XX...XX", "XX...XX", ".XX.XX.", "..XXX.."}},
    {'w', {".......", "XX...XX", "XX.X.XX", "XX.X.XX", ".XX.XX."}},
    {'x', {".......", "XX...XX", "..XXX..", "..XXX..", "XX...XX"}},
    {'y', {".......", "XX...XX", "XX...XX", "XX...XX", ".XXXXXX", ".....XX", ".XXXXX."}},
    {'z', {".......", "XXXXXXX", "...XXX.", ".XXX...", "XXXXXXX"}},
    {'{', {"...XXX.", "..XX...", ".XX....", "..XX...", "...XXX."}},
    {'|', {"..XX...", "..XX...", "..XX...", "..XX...", "..XX..."}},
    {'}', {".XXX...", "...XX..", "....XX.", "...XX..", ".XXX..."}},
    {'~', {".......", ".XXX.XX", "XX.XXX."}},
};
// clang-format on

}  // namespace

FontBytes MakeFont() {
  FontBytes font{};
  for (const Glyph& g : kGlyphs) {
    for (int row = 0; row < 8; ++row) {
      const char* text = g.rows[row];
      if (text == nullptr)
        continue;
      size_t width = std::strlen(text);
      if (width > 8)
        throw std::logic_error("glyph " + std::to_string(g.code) +
                               " is wider than 8 pixels");
      uint8_t bits = 0;
      for (size_t col = 0; col < width; ++col)
        if (text[col] == 'X')
          bits |= static_cast<uint8_t>(0x80 >> col);
      font[8 * g.code + row] = bits;
    }
  }
  return font;
}

}  // namespace art
