// Pictures of the screen: layer 0 seen through the palette shown, as a
// 320 x 200 RGB PNG.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/kit_internal.h"

// The screen as 320 x 200 RGB triples, row by row.
std::vector<uint8_t> ScreenRgb(const Layer& layer, const Palette& palette);

// Writes with WriteWholeFile (platform/file_io.h); false with "file: reason"
// when the file cannot be written.
bool WritePng(const std::string& file, const std::vector<uint8_t>& rgb,
              std::string& error);

// Reads a PNG written by WritePng back to RGB triples; false with a reason
// for anything else.
bool ReadPng(const std::string& file, std::vector<uint8_t>& rgb,
             std::string& error);

// The first name zorvNNNN.png (from 0001) that does not exist yet in `dir`.
std::string NextScreenshotName(const std::string& dir);
