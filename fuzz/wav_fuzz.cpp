// Sounds (*.WAV): any bytes either decode as 16-bit PCM, within the rates
// the kit plays, or are refused with a reason; never a read past the file.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  std::vector<int16_t> samples;
  int rate = 0;
  std::string error;
  if (!DecodeWav(bytes, samples, rate, error)) {
    FUZZ_CHECK(!error.empty());
    return 0;
  }
  FUZZ_CHECK(rate >= 8000 && rate <= 96000);
  // One sample a frame, each frame at least two bytes of the file.
  FUZZ_CHECK(!samples.empty() && samples.size() <= size / 2);
  return 0;
}
