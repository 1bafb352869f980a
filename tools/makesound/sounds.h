// Each of the game's sounds as samples, before it is written.
#pragma once

#include "core/sounds.h"
#include "synth.h"

namespace snd {
Samples MakeSound(Sound sound);
}
