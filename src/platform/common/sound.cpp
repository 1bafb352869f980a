// The kit's sound operations: the list of sounds by number and name, the
// record of what started each tick, and the hand-over to the audio backend.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>

#include "platform/file_io.h"
#include "platform/kit_internal.h"

namespace {

// Sounds are known by their index in the name list that SoundLoad keeps in the kit's state, and
// the backend is given the same numbers. SelectAudio picks a backend without opening it; SoundLoad
// opens it, decodes the files through DecodeWav and passes the samples on. Playing and looping
// update the kit's state first and reach the backend only while it is open, so that state comes
// out the same with no device at all.
const AudioBackend* audio = nullptr;
bool audioOpen = false;

// The top byte is widened before its shift, because 0x80 << 24 does not fit a signed int. The
// caller makes sure four bytes are there.
uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) |
         (static_cast<uint32_t>(b[at + 3]) << 24);
}
uint16_t Le16(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

bool Known(int sound) {
  return sound >= 0 && sound < static_cast<int>(Kit().sound.names.size());
}

}  // namespace

// Walks the chunks from byte 12 and stops at the first data chunk. Two channels are averaged into
// one: 100 and 201 give 301 / 2 = 150.
bool DecodeWav(const std::vector<uint8_t>& file, std::vector<int16_t>& samples,
               int& rate, std::string& error) {
  if (file.size() < 12 || std::memcmp(file.data(), "RIFF", 4) != 0 ||
      std::memcmp(file.data() + 8, "WAVE", 4) != 0) {
    error = "not a WAV file";
    return false;
  }
  int channels = 0, bits = 0;
  size_t at = 12;
  while (at + 8 <= file.size()) {
    const uint32_t size = Le32(file, at + 4);
    const size_t body = at + 8;
    // Compared with the bytes left, which cannot wrap since the loop has checked that the chunk's
    // header fits.
    if (size > file.size() - body) {
      error = "a chunk runs past the end of the file";
      return false;
    }
    if (std::memcmp(file.data() + at, "fmt ", 4) == 0 && size >= 16) {
      const int format = Le16(file, body);
      channels = Le16(file, body + 2);
      rate = static_cast<int>(Le32(file, body + 4));
      bits = Le16(file, body + 14);
      // A rate too large for an int has turned negative in the cast, so the lower bound refuses
      // it.
      if (format != 1 || bits != 16 || channels < 1 || channels > 2 ||
          rate < 8000 || rate > 96000) {
        error = "not 16-bit PCM of 1 or 2 channels at 8000..96000 Hz";
        return false;
      }
    } else if (std::memcmp(file.data() + at, "data", 4) == 0) {
      if (channels == 0) {
        error = "the sound data comes before its format";
        return false;
      }
      // A partial frame at the end is dropped: 10 bytes of stereo give 10 / 4 = 2 frames.
      const size_t frames = size / (2u * static_cast<size_t>(channels));
      samples.resize(frames);
      for (size_t f = 0; f < frames; ++f) {
        int sum = 0;
        for (int c = 0; c < channels; ++c)
          sum += static_cast<int16_t>(
              Le16(file, body + (f * static_cast<size_t>(channels) +
                                 static_cast<size_t>(c)) *
                                    2));
        samples[f] = static_cast<int16_t>(sum / channels);
      }
      if (frames == 0) {
        error = "no sound data";
        return false;
      }
      return true;
    }
    // Chunks are padded to an even length, so a body of 5 bytes takes 6.
    at = body + size + (size & 1);
  }
  error = "no sound data";
  return false;
}

// The old backend is closed while the pointer still names it. Only the pointer is kept, so the
// backend must outlive its use here.
void SelectAudio(const AudioBackend* a) {
  SoundClose();
  audio = a;
}

void SoundClose() {
  if (audio && audioOpen)
    audio->close();
  audioOpen = false;
}

void SoundLoad(const std::vector<std::string>& names) {
  KitState::Sound& s = Kit().sound;
  s.names = names;
  s.started.clear();
  s.loopSound = -1;
  if (audio && !audioOpen) {
    std::string error;
    audioOpen = audio->open(error);
    if (!audioOpen)
      std::cerr << "zorv: no sound: " << error << "\n";
  }
  // Every file is read, with or without a device, so that a broken one is
  // reported the same way in a test as in a window.
  std::string first;
  int failed = 0;
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string file = names[i] + ".WAV";
    std::string content;
    std::vector<int16_t> samples;
    int rate = 0;
    std::string error;
    const FileResult read = ReadWholeFile(file, content);
    bool ok = static_cast<bool>(read);
    if (!ok)
      error = read.error == ENOENT ? "File not found" : read.reason;
    const std::vector<uint8_t> bytes(content.begin(), content.end());
    ok = ok && DecodeWav(bytes, samples, rate, error);
    if (ok && audioOpen)
      ok = audio->load(static_cast<int>(i), bytes, samples, rate, error);
    // Counts failures only, keeping the first message: three bad files give that one "(and 2
    // more)".
    if (!ok && failed++ == 0)
      first = file + ": " + error;
  }
  if (failed == 1)
    std::cerr << "zorv: " << first << "; that sound stays silent\n";
  if (failed > 1)
    std::cerr << "zorv: " << first << " (and " << failed - 1
              << " more); those sounds stay silent\n";
}

int SoundNumber(const std::string& name) {
  const auto& names = Kit().sound.names;
  auto found = std::find(names.begin(), names.end(), name);
  return found == names.end() ? -1 : static_cast<int>(found - names.begin());
}

std::string SoundName(int sound) {
  return Known(sound) ? Kit().sound.names[static_cast<size_t>(sound)] : "";
}

void PlaySound(int sound, int volume, int pan) {
  KitState::Sound& s = Kit().sound;
  if (!s.on || !Known(sound))
    return;
  volume = std::clamp(volume, 0, 100);
  pan = std::clamp(pan, -100, 100);
  if (volume == 0)
    return;
  // Sounds that are unknown, silent or switched off have returned by now and leave no record.
  s.started.push_back({sound, volume, pan});
  if (audio && audioOpen)
    audio->play(sound, volume, pan);
}

void PlaySound(const std::string& name, int volume, int pan) {
  PlaySound(SoundNumber(name), volume, pan);
}

void LoopSound(int sound, int volume, int pitch) {
  KitState::Sound& s = Kit().sound;
  if (!Known(sound))
    sound = -1;
  s.loopSound = sound;
  s.loopVolume = std::clamp(volume, 0, 100);
  s.loopPitch = std::clamp(pitch, 25, 400);
  if (audio && audioOpen)
    audio->loop(sound, s.on ? s.loopVolume : 0, s.loopPitch);
}

void SoundSwitch(bool on) {
  KitState::Sound& s = Kit().sound;
  s.on = on;
  // Sends the loop again with its stored settings: at volume 60, off sends 0 and on sends 60,
  // since the stored volume is untouched.
  LoopSound(s.loopSound, s.loopVolume, s.loopPitch);
}

bool SoundOn() {
  return Kit().sound.on;
}

// Refers to the live list, which later PlaySound calls extend and SoundLoad empties.
const std::vector<StartedSound>& SoundsStarted() {
  return Kit().sound.started;
}
