/*
 * Turns a layer and its palette into RGB bytes, and moves such bytes to and from PNG files through
 * the codec. Failures come back as false with a "file: reason" text, leaving the caller to decide
 * whether they end the run.
 */
#include "runner/screenshot.h"

#include <cstdio>
#include <filesystem>

#include "platform/file_io.h"
#include "runner/png_codec.h"

std::vector<uint8_t> ScreenRgb(const Layer& layer, const Palette& palette) {
  // Through the same colour mapping as the window, so that a screenshot is
  // what the player saw.
  std::vector<uint32_t> argb(layer.size());
  LayerToPixels(layer, palette, argb.data());
  std::vector<uint8_t> rgb(layer.size() * 3);
  for (size_t i = 0; i < argb.size(); ++i) {
    // Each pixel is 0xAARRGGBB and the casts keep the low byte: 0xFF123456 gives 0x12, 0x34, 0x56,
    // and alpha is dropped.
    rgb[i * 3] = static_cast<uint8_t>(argb[i] >> 16);
    rgb[i * 3 + 1] = static_cast<uint8_t>(argb[i] >> 8);
    rgb[i * 3 + 2] = static_cast<uint8_t>(argb[i]);
  }
  return rgb;
}

bool WritePng(const std::string& file, const std::vector<uint8_t>& rgb,
              std::string& error) {
  const std::vector<uint8_t> bytes = EncodePng(rgb);
  // An empty result means encoding failed; returning here leaves any existing file of that name
  // untouched.
  if (bytes.empty()) {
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
  std::string content;
  if (const FileResult read = ReadWholeFile(file, content); !read) {
    error = file + ": " + read.reason;
    return false;
  }
  if (!DecodePng(std::vector<uint8_t>(content.begin(), content.end()), rgb)) {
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
    std::error_code ec;  // a folder that cannot be looked into: the write says
    // 9999 is returned even when taken, which ends the loop and keeps the number at four digits.
    if (!std::filesystem::exists(path, ec) || n == 9999)
      return path.string();
  }
}
