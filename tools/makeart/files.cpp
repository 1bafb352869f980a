/*
 * Turns a canvas of colour indices into PCX bytes in memory, and puts finished bytes on disk under
 * their final name by a rename. The two jobs are independent: encoding touches no file, and the
 * writer takes any bytes it is given. Failures to create, write or rename are thrown as
 * std::runtime_error.
 */
#include "files.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace art {
namespace {

// Low byte first, as PCX stores its words: 319 becomes 3F 01.
void PutWord(std::vector<uint8_t>& out, size_t at, int value) {
  out[at] = static_cast<uint8_t>(value & 0xff);
  out[at + 1] = static_cast<uint8_t>((value >> 8) & 0xff);
}

}  // namespace

std::vector<uint8_t> EncodePcx(const Canvas& picture, const PaletteBytes& pal) {
  std::vector<uint8_t> out(128, 0);
  out[0] = 10;  // manufacturer
  out[1] = 5;   // version: 256 colours
  out[2] = 1;   // run-length encoding
  out[3] = 8;   // bits per pixel
  PutWord(out, 4, 0);
  PutWord(out, 6, 0);
  PutWord(out, 8, picture.w - 1);
  PutWord(out, 10, picture.h - 1);
  PutWord(out, 12, 72);
  PutWord(out, 14, 72);
  out[65] = 1;  // planes
  PutWord(out, 66, picture.w);
  PutWord(out, 68, 1);  // colour palette
  for (int y = 0; y < picture.h; ++y) {
    int x = 0;
    while (x < picture.w) {
      uint8_t v = picture.px[y * picture.w + x];
      int run = 1;
      // The count byte has six bits for the length, hence 63. Five pixels of colour 7 become C5
      // 07; x restarts with each row, so no run crosses into the next.
      while (x + run < picture.w && run < 63 &&
             picture.px[y * picture.w + x + run] == v)
        ++run;
      // A single byte below 0xC0 stands for itself; anything else needs a
      // count byte.
      if (run > 1 || v >= 0xC0)
        out.push_back(static_cast<uint8_t>(0xC0 | run));
      out.push_back(v);
      x += run;
    }
  }
  out.push_back(12);
  out.insert(out.end(), pal.begin(), pal.end());
  return out;
}

void WriteFileAtomically(const std::string& path,
                         const std::vector<uint8_t>& bytes) {
  std::string temp = path + ".tmp";
  {
    std::ofstream f(temp, std::ios::binary | std::ios::trunc);
    if (!f)
      throw std::runtime_error(temp + ": cannot be created");
    f.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
    if (!f)
      throw std::runtime_error(temp + ": write failed");
  }
  // The block above has closed the stream by now, so the rename moves a closed file.
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec)
    throw std::runtime_error(path +
                             ": cannot be renamed into place: " + ec.message());
}

}  // namespace art
