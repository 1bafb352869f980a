// A picture sent as what changed since the one before it: how a joiner of
// a network game sees the host's screens between missions. The reader takes
// any bytes: a delta that runs past the picture's end, stops short of it or
// holds an unknown step is refused, and the picture is left as it was.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/kit_internal.h"

// The steps that turn `before` into `now`: keep so many pixels, fill so many
// with one colour, or copy so many as they are.
std::vector<uint8_t> ScreenDelta(const Layer& before, const Layer& now);
bool ApplyScreenDelta(const std::vector<uint8_t>& delta, Layer& picture,
                      std::string& error);
