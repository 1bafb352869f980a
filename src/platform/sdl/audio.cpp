// Sound through SDL2_mixer: one mixer channel per sound that plays, panned
// and set to its volume; the engine loop is mixed under them by a music hook
// that resamples it, so that its pitch can follow the speed without a click.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>

#include "platform/kit_internal.h"

namespace {

constexpr int OutputRate = 44100;
constexpr int Channels = 24;
constexpr int MaxSounds = 64;

struct Loaded {
  Mix_Chunk* chunk = nullptr;
  std::vector<int16_t> samples;  // mono, for the loop
  int rate = 0;
};

struct Mixer {
  std::array<Loaded, MaxSounds> sounds{};
  int outputRate = OutputRate;
  bool hookable = false;  // the device takes 16-bit stereo: the loop can mix
  // Set by the game's thread, read by the audio thread.
  std::atomic<int> loopSound{-1};
  std::atomic<int> loopVolume{0};  // 0..100
  std::atomic<int> loopPitch{100};
  std::atomic<bool> restart{false};  // a new loop starts at its beginning
  // The audio thread's own.
  double position = 0;
  double gain = 0;  // eases towards loopVolume, so changes do not click
};
Mixer mixer;

void MixLoop(void*, Uint8* stream, int length) {
  auto* out = reinterpret_cast<int16_t*>(stream);
  const int frames = length / 4;
  std::fill(out, out + frames * 2, int16_t{0});
  const int sound = mixer.loopSound.load();
  const double target = mixer.loopVolume.load() / 100.0;
  if (sound < 0 || sound >= MaxSounds) {
    mixer.gain = 0;
    return;
  }
  if (mixer.restart.exchange(false))
    mixer.position = 0;
  const Loaded& l = mixer.sounds[static_cast<size_t>(sound)];
  if (l.samples.empty())
    return;
  const double step = static_cast<double>(l.rate) / mixer.outputRate *
                      mixer.loopPitch.load() / 100.0;
  const double size = static_cast<double>(l.samples.size());
  for (int f = 0; f < frames; ++f) {
    mixer.gain += (target - mixer.gain) * 0.002;
    const size_t i = static_cast<size_t>(mixer.position);
    const double frac = mixer.position - static_cast<double>(i);
    const double a = l.samples[i];
    const double b = l.samples[(i + 1) % l.samples.size()];
    const auto v = static_cast<int16_t>((a + (b - a) * frac) * mixer.gain);
    out[2 * f] = v;
    out[2 * f + 1] = v;
    mixer.position += step;
    while (mixer.position >= size)
      mixer.position -= size;
  }
}

bool Open(std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("cannot start the audio: ") + SDL_GetError();
    return false;
  }
  if (Mix_OpenAudio(OutputRate, AUDIO_S16SYS, 2, 1024) != 0) {
    error = std::string("cannot open the audio device: ") + Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  int rate = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&rate, &format, &channels);
  mixer.outputRate = rate > 0 ? rate : OutputRate;
  mixer.hookable = format == AUDIO_S16SYS && channels == 2;
  Mix_AllocateChannels(Channels);
  if (mixer.hookable)
    Mix_HookMusic(MixLoop, nullptr);
  return true;
}

void Close() {
  Mix_HookMusic(nullptr, nullptr);
  Mix_HaltChannel(-1);
  for (Loaded& l : mixer.sounds) {
    if (l.chunk)
      Mix_FreeChunk(l.chunk);
    l = Loaded{};
  }
  mixer.loopSound = -1;
  mixer.restart = false;
  mixer.position = 0;
  mixer.gain = 0;
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool Load(int sound, const std::vector<uint8_t>& file,
          const std::vector<int16_t>& samples, int rate, std::string& error) {
  if (sound < 0 || sound >= MaxSounds) {
    error = "too many sounds";
    return false;
  }
  Loaded& l = mixer.sounds[static_cast<size_t>(sound)];
  if (l.chunk)
    Mix_FreeChunk(l.chunk);
  l.chunk = Mix_LoadWAV_RW(
      SDL_RWFromConstMem(file.data(), static_cast<int>(file.size())), 1);
  if (!l.chunk) {
    error = Mix_GetError();
    return false;
  }
  // The loop's samples are read by the audio thread only once LoopSound
  // names this sound, which the game does after loading.
  l.samples = samples;
  l.rate = rate;
  return true;
}

void Play(int sound, int volume, int pan) {
  if (sound < 0 || sound >= MaxSounds)
    return;
  Mix_Chunk* chunk = mixer.sounds[static_cast<size_t>(sound)].chunk;
  if (!chunk)
    return;
  const int channel = Mix_PlayChannel(-1, chunk, 0);
  if (channel < 0)
    return;  // every channel busy: the game keeps well below that
  Mix_Volume(channel, volume * MIX_MAX_VOLUME / 100);
  // Full in the near ear, fading out of the far one.
  const int left = 255 * std::min(100, 100 - pan) / 100;
  const int right = 255 * std::min(100, 100 + pan) / 100;
  Mix_SetPanning(channel, static_cast<Uint8>(left), static_cast<Uint8>(right));
}

void Loop(int sound, int volume, int pitch) {
  if (sound != mixer.loopSound.load() && sound >= 0)
    mixer.restart = true;
  mixer.loopVolume = volume;
  mixer.loopPitch = pitch;
  mixer.loopSound = sound;
}

const AudioBackend mixerAudio{Open, Close, Load, Play, Loop};

}  // namespace

const AudioBackend* WindowAudio() {
  return &mixerAudio;
}
