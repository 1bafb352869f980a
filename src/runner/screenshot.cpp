#include "runner/screenshot.h"

#include <cstdio>
#include <filesystem>

#include "runner/png_codec.h"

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
  const std::vector<uint8_t> bytes = EncodePng(rgb);
  std::string temp = file + ".tmp";
  bool ok = false;
  {
    File out{std::fopen(temp.c_str(), "wb")};
    if (!out.f) {
      error = file + ": cannot be written";
      return false;
    }
    ok = !bytes.empty() &&
         std::fwrite(bytes.data(), 1, bytes.size(), out.f) == bytes.size() &&
         std::fflush(out.f) == 0 && !std::ferror(out.f);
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
  std::vector<uint8_t> bytes;
  uint8_t chunk[65536];
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, in.f)) > 0;)
    bytes.insert(bytes.end(), chunk, chunk + n);
  if (!DecodePng(bytes, rgb)) {
    error = file + ": not a 320 x 200 RGB picture";
    return false;
  }
  return true;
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
