#include "png_out.h"

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace art {

void WritePng(const std::string& path, int w, int h,
              const std::vector<uint8_t>& indexes, const uint8_t* palette768,
              int scale) {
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
  int ow = w * scale, oh = h * scale;
  png_set_IHDR(png, info, ow, oh, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(static_cast<size_t>(ow) * 3);
  for (int y = 0; y < oh; ++y) {
    for (int x = 0; x < ow; ++x) {
      int c = indexes[static_cast<size_t>((y / scale) * w + x / scale)];
      for (int k = 0; k < 3; ++k)
        row[3 * x + k] = palette768[3 * c + k];
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  if (std::fclose(f) != 0)
    throw std::runtime_error(temp + ": write failed");
  std::filesystem::rename(temp, path);
}

}  // namespace art
