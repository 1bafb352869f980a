// The world as bytes and back: everything the dump and the digest hold,
// and the palette, so that a world restored from a snapshot plays on to the
// same frames as the one it was taken from (the picture banks, shapes and
// tables come from the same game files; the view and the sounds heard are
// each machine's own). The reader takes any bytes: a snapshot that is cut
// short, too long, or holds a value no world can have is refused with the
// reason, and the world is left as it was.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/world.h"

std::vector<uint8_t> WorldSnapshot(const World& w);
bool RestoreWorld(World& w, const std::vector<uint8_t>& snapshot,
                  std::string& error);
