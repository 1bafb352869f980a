// The building blocks of the game's sounds: oscillators, a noise source of
// our own, envelopes and one-pole filters, all deterministic, so the same
// build makes the same bytes.
#pragma once

#include <cstdint>
#include <vector>

namespace snd {

constexpr int Rate = 22050;
constexpr double Pi = 3.14159265358979323846;

using Samples = std::vector<double>;  // -1..1

// A sound `frames` frames of 1/30 s long, in silence.
Samples Silence(int frames);

// A phase that runs at a frequency that may change from sample to sample.
struct Phase {
  double t = 0;  // in cycles
  double Step(double hz) {
    t += hz / Rate;
    t -= static_cast<int64_t>(t);
    return t;
  }
};
double Sine(double phase);
double Square(double phase);
double Saw(double phase);
double Triangle(double phase);

// White noise from a fixed seed: xorshift, our own.
struct Noise {
  uint32_t state;
  explicit Noise(uint32_t seed) : state(seed ? seed : 1) {}
  double Next();
};

// One-pole low-pass at a cut-off that may change from sample to sample.
struct LowPass {
  double y = 0;
  double Step(double x, double hz);
};

// Attack and exponential decay: 0 at the start, 1 after `attack` seconds,
// falling by e every `decay` seconds, and faded to 0 over the last 10 ms.
double Envelope(double t, double length, double attack, double decay);

// Scales the sound so that its highest peak is `peak` of full scale.
void Normalize(Samples& s, double peak);

// 16-bit PCM mono WAV at Rate.
std::vector<uint8_t> EncodeWav(const Samples& s);

}  // namespace snd
