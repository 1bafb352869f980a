/*
 * Supplies the per-sample arithmetic for building a sound and the steps that turn it into a WAV
 * file. The oscillators map a phase of 0 to 1 cycle to a level and keep no state, while Noise and
 * LowPass carry theirs between calls, so they must be stepped once per sample, in order. Normalize
 * needs the finished sound, as it looks for the highest peak first.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>

namespace snd {

Samples Silence(int frames) {
  // One frame is 22050 / 30 = 735 samples.
  return Samples(static_cast<size_t>(frames) * Rate / 30, 0.0);
}

double Sine(double phase) {
  return std::sin(2 * Pi * phase);
}
double Square(double phase) {
  return phase < 0.5 ? 1.0 : -1.0;
}
double Saw(double phase) {
  return 2 * phase - 1;
}
double Triangle(double phase) {
  return phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase;
}

double Noise::Next() {
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return static_cast<double>(state) / 2147483648.0 - 1.0;
}

double LowPass::Step(double x, double hz) {
  // The floor of 1 Hz keeps a above zero, so y always moves towards x.
  const double a = 1 - std::exp(-2 * Pi * std::max(hz, 1.0) / Rate);
  y += a * (x - y);
  return y;
}

double Envelope(double t, double length, double attack, double decay) {
  double e = attack > 0 && t < attack ? t / attack : 1.0;
  if (t > attack)
    e *= std::exp(-(t - attack) / decay);
  const double tail = 0.01;
  if (t > length - tail)
    e *= std::max(0.0, (length - t) / tail);
  return e;
}

void Normalize(Samples& s, double peak) {
  double top = 0;
  for (double v : s)
    top = std::max(top, std::fabs(v));
  // A silent sound stays as it is, avoiding a division by zero.
  if (top > 0)
    for (double& v : s)
      v *= peak / top;
}

namespace {
void Put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
}  // namespace

std::vector<uint8_t> EncodeWav(const Samples& s) {
  const auto data = static_cast<uint32_t>(s.size() * 2);
  std::vector<uint8_t> b;
  b.insert(b.end(), {'R', 'I', 'F', 'F'});
  // The 36 counts the header bytes after this field: 4 + 24 + 8.
  Put32(b, 36 + data);
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put32(b, 16);
  Put16(b, 1);  // PCM
  Put16(b, 1);  // mono
  Put32(b, Rate);
  Put32(b, Rate * 2);
  Put16(b, 2);
  Put16(b, 16);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  Put32(b, data);
  for (double v : s) {
    const long q = std::lround(std::clamp(v, -1.0, 1.0) * 32767.0);
    Put16(b, static_cast<uint16_t>(static_cast<int16_t>(q)));
  }
  return b;
}

}  // namespace snd
