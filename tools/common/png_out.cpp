/*
 * Encodes pixels held in memory as 8-bit PNG files through libpng. Both public functions pass a
 * row-filling callback to one shared template, which asks for the output rows from the top down
 * and so holds one line at a time. The finished file gets its real name only after it has been
 * closed without error.
 */
#include "png_out.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace art {

namespace {

// One PNG of 8-bit samples written row by row through `row`, to a temporary
// name renamed into place.
template <typename Row>
void Write(const std::string& path, int w, int h, int colourType, int channels,
           Row row) {
  std::string temp = path + ".tmp";
  FILE* f = std::fopen(temp.c_str(), "wb");
  if (f == nullptr)
    throw std::runtime_error(temp + ": cannot be created");
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    throw std::runtime_error(temp + ": PNG encoding failed");
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, w, h, 8, colourType, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> line(static_cast<size_t>(w) * channels);
  for (int y = 0; y < h; ++y) {
    row(y, line.data());
    png_write_row(png, line.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Closing flushes the last buffered bytes, so a full disk may show up only here; the rename has
  // to wait for it.
  if (std::fclose(f) != 0)
    throw std::runtime_error(temp + ": write failed");
  std::filesystem::rename(temp, path);
}

}  // namespace

void WritePng(const std::string& path, int w, int h,
              const std::vector<uint8_t>& indexes, const uint8_t* palette768,
              int scale) {
  const int ow = w * scale;
  Write(path, ow, h * scale, PNG_COLOR_TYPE_RGB, 3, [&](int y, png_byte* row) {
    for (int x = 0; x < ow; ++x) {
      // Integer division repeats each index: at scale 3, output pixel (7, 4) reads source pixel
      // (2, 1).
      int c = indexes[static_cast<size_t>((y / scale) * w + x / scale)];
      for (int k = 0; k < 3; ++k)
        row[3 * x + k] = palette768[3 * c + k];
    }
  });
}

void WritePngRgba(const std::string& path, int w, int h,
                  const std::vector<uint8_t>& rgba) {
  Write(path, w, h, PNG_COLOR_TYPE_RGBA, 4, [&](int y, png_byte* row) {
    std::copy_n(rgba.begin() + static_cast<long>(y) * w * 4, w * 4, row);
  });
}

}  // namespace art
