#include "runner/screenshot.h"

#include <png.h>

#include <cstdio>
#include <filesystem>

namespace {

struct File {
  std::FILE* f;
  ~File() {
    if (f)
      std::fclose(f);
  }
};

}  // namespace

std::vector<uint8_t> ScreenRgb(const Layer& layer, const Palette& palette) {
  // Through the same colour mapping as the window, so that a screenshot is
  // what the player saw.
  std::vector<uint32_t> argb(layer.size());
  LayerToPixels(layer, palette, argb.data());
  std::vector<uint8_t> rgb(layer.size() * 3);
  for (size_t i = 0; i < argb.size(); ++i) {
    rgb[i * 3] = static_cast<uint8_t>(argb[i] >> 16);
    rgb[i * 3 + 1] = static_cast<uint8_t>(argb[i] >> 8);
    rgb[i * 3 + 2] = static_cast<uint8_t>(argb[i]);
  }
  return rgb;
}

bool WritePng(const std::string& file, const std::vector<uint8_t>& rgb,
              std::string& error) {
  std::string temp = file + ".tmp";
  volatile bool ok = false;
  {
    File out{std::fopen(temp.c_str(), "wb")};
    if (!out.f) {
      error = file + ": cannot be written";
      return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr,
                                              nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (png && info && !setjmp(png_jmpbuf(png))) {
      png_init_io(png, out.f);
      png_set_IHDR(png, info, ScreenW, ScreenH, 8, PNG_COLOR_TYPE_RGB,
                   PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                   PNG_FILTER_TYPE_DEFAULT);
      png_write_info(png, info);
      for (int y = 0; y < ScreenH; ++y)
        png_write_row(png, rgb.data() + y * ScreenW * 3);
      png_write_end(png, nullptr);
      ok = std::fflush(out.f) == 0 && !std::ferror(out.f);
    }
    png_destroy_write_struct(&png, &info);
  }
  std::error_code ec;
  if (ok)
    std::filesystem::rename(temp, file, ec);
  if (!ok || ec) {
    std::filesystem::remove(temp, ec);
    error = file + ": cannot be written";
    return false;
  }
  return true;
}

bool ReadPng(const std::string& file, std::vector<uint8_t>& rgb,
             std::string& error) {
  File in{std::fopen(file.c_str(), "rb")};
  if (!in.f) {
    error = file + ": cannot be read";
    return false;
  }
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  volatile bool ok = false;
  if (png && info && !setjmp(png_jmpbuf(png))) {
    png_init_io(png, in.f);
    png_read_info(png, info);
    if (png_get_image_width(png, info) == ScreenW &&
        png_get_image_height(png, info) == ScreenH &&
        png_get_color_type(png, info) == PNG_COLOR_TYPE_RGB &&
        png_get_bit_depth(png, info) == 8) {
      rgb.assign(ScreenW * ScreenH * 3, 0);
      for (int y = 0; y < ScreenH; ++y)
        png_read_row(png, rgb.data() + y * ScreenW * 3, nullptr);
      ok = true;
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  if (!ok)
    error = file + ": not a 320 x 200 RGB picture";
  return ok;
}

std::string NextScreenshotName(const std::string& dir) {
  char name[16];
  for (int n = 1;; ++n) {
    std::snprintf(name, sizeof name, "zorv%04d.png", n);
    std::filesystem::path path = std::filesystem::path(dir) / name;
    if (!std::filesystem::exists(path) || n == 9999)
      return path.string();
  }
}
