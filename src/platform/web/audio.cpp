// Sound in the browser through Web Audio: the same WAV files as the desktop,
// decoded by the kit, handed to the page as samples. Browsers start audio
// only after a click or a key (not Alt, Ctrl, Shift or Esc), so the page
// makes its audio context at the first one; what plays before is not heard.
#include <emscripten.h>

#include "platform/kit_internal.h"

// clang-format off
EM_JS(int, zorv_audio_open, (), {
  return Module.zorvKit.audioOpen() ? 1 : 0;
});
EM_JS(void, zorv_audio_close, (), {
  Module.zorvKit.audioClose();
});
EM_JS(void, zorv_audio_load, (int sound, const int16_t* samples, int count, int rate), {
  Module.zorvKit.audioLoad(sound, HEAP16.subarray(samples >> 1, (samples >> 1) + count), rate);
});
EM_JS(void, zorv_audio_play, (int sound, int volume, int pan), {
  Module.zorvKit.audioPlay(sound, volume, pan);
});
EM_JS(void, zorv_audio_loop, (int sound, int volume, int pitch), {
  Module.zorvKit.audioLoop(sound, volume, pitch);
});
// clang-format on

namespace {

bool Open(std::string& error) {
  if (!zorv_audio_open()) {
    error = "this browser has no Web Audio";
    return false;
  }
  return true;
}

void Close() {
  zorv_audio_close();
}

bool Load(int sound, const std::vector<uint8_t>&,
          const std::vector<int16_t>& samples, int rate, std::string& error) {
  if (samples.empty() || rate <= 0) {
    error = "no samples";
    return false;
  }
  zorv_audio_load(sound, samples.data(), static_cast<int>(samples.size()),
                  rate);
  return true;
}

const AudioBackend webAudio{Open, Close, Load, zorv_audio_play,
                            zorv_audio_loop};

}  // namespace

const AudioBackend* WindowAudio() {
  return &webAudio;
}
