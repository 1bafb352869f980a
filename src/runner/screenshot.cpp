#include "runner/screenshot.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/file_io.h"

namespace {

// libpng writes into and reads from memory; the file itself goes through the
// platform's reader and writer like every other file.
void AppendBytes(png_structp png, png_bytep data, png_size_t size) {
  auto* out = static_cast<std::string*>(png_get_io_ptr(png));
  out->append(reinterpret_cast<const char*>(data), size);
}

void NoFlush(png_structp) {}

struct Source {
  const std::string& bytes;
  size_t at = 0;
};

void TakeBytes(png_structp png, png_bytep data, png_size_t size) {
  auto* in = static_cast<Source*>(png_get_io_ptr(png));
  if (in->bytes.size() - in->at < size)
    png_error(png, "the file ends early");
  std::memcpy(data, in->bytes.data() + in->at, size);
  in->at += size;
}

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
  std::string bytes;
  volatile bool ok = false;
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (png && info && !setjmp(png_jmpbuf(png))) {
    png_set_write_fn(png, &bytes, AppendBytes, NoFlush);
    png_set_IHDR(png, info, ScreenW, ScreenH, 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < ScreenH; ++y)
      png_write_row(png, rgb.data() + y * ScreenW * 3);
    png_write_end(png, nullptr);
    ok = true;
  }
  png_destroy_write_struct(&png, &info);
  if (!ok) {
    error = file + ": the picture could not be encoded";
    return false;
  }
  const FileResult written = WriteWholeFile(file, bytes);
  if (!written)
    error = file + ": " + written.reason;
  return static_cast<bool>(written);
}

bool ReadPng(const std::string& file, std::vector<uint8_t>& rgb,
             std::string& error) {
  std::string bytes;
  if (const FileResult read = ReadWholeFile(file, bytes); !read) {
    error = file + ": " + read.reason;
    return false;
  }
  Source source{bytes};
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  volatile bool ok = false;
  if (png && info && !setjmp(png_jmpbuf(png))) {
    png_set_read_fn(png, &source, TakeBytes);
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
