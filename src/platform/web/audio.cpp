// The browser build plays no sound yet: the kit still records what the game
// starts, so that its dumps match the desktop's. Web Audio can play the same
// WAV files through an AudioBackend returned here.
#include "platform/kit_internal.h"

const AudioBackend* WindowAudio() {
  return nullptr;
}
