// makesound: writes the game's sounds as WAV files into a directory.
//   makesound OUTDIR
// Every sound is synthesised from oscillators, our own noise, envelopes and
// filters; the same build always writes the same bytes.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include "sounds.h"

namespace {

void WriteAtomically(const std::string& path, const std::vector<uint8_t>& b) {
  const std::string temp = path + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()),
              static_cast<std::streamsize>(b.size()));
    if (!out)
      throw std::runtime_error(temp + ": cannot be written");
  }
  std::filesystem::rename(temp, path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: makesound OUTDIR\n");
    return 2;
  }
  try {
    for (int k = 0; k < SoundCount; ++k) {
      const auto sound = static_cast<Sound>(k);
      snd::Samples s = snd::MakeSound(sound);
      // Half of full scale: several at once still leave headroom in the mix.
      snd::Normalize(s, 0.5);
      WriteAtomically(std::string(argv[1]) + "/" + InfoOf(sound).name + ".WAV",
                      snd::EncodeWav(s));
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "makesound: %s\n", e.what());
    return 1;
  }
  return 0;
}
