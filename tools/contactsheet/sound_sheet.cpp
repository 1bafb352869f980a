/*
 * Draws one row for each entry of SoundTable: its name, its waveform and its spectrum.
 * DrawSoundSheet places the rows, DrawRow reads and decodes the WAV file, and Spectrum runs Fft
 * over overlapping stretches of the samples. Nothing is kept between calls, so a repeated call
 * with another shift draws the same picture moved.
 */
#include "sound_sheet.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "core/codes.h"
#include "core/sounds.h"
#include "platform/file_io.h"
#include "platform/kit_internal.h"

namespace {

constexpr int TextColour = 15;
constexpr int WaveColour = 51;
constexpr int SpectrumColour = 91;
constexpr int AxisColour = 8;
constexpr int RowH = 24;
constexpr int Top = 14;
constexpr int WaveX = 76, WaveW = 320;
constexpr int SpecX = 404, SpecW = 232;
constexpr int FftSize = 512;

// The time span shared by all waveforms, in thirtieths of a second. The heading's 2.2 S matches 66
// frames and is plain text, so it has to follow by hand if the longest sound changes.
constexpr int LongestFrames =
    std::max_element(SoundTable.begin(), SoundTable.end(),
                     [](const SoundInfo& a, const SoundInfo& b) {
                       return a.frames < b.frames;
                     })
        ->frames;

// Works in place and needs a power of two as size. The first loop puts the elements in
// bit-reversed order, so that of eight elements 1 and 4 change places; i < j stops a pair from
// being swapped back. The second loop then merges blocks of 2, 4, 8 and so on.
void Fft(std::vector<std::complex<double>>& a) {
  const size_t n = a.size();
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1)
      j ^= bit;
    j ^= bit;
    if (i < j)
      std::swap(a[i], a[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    const double angle = -2 * 3.14159265358979323846 / static_cast<double>(len);
    const std::complex<double> step(std::cos(angle), std::sin(angle));
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> turn(1);
      for (size_t k = 0; k < len / 2; ++k) {
        const auto u = a[i + k], v = a[i + k + len / 2] * turn;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
        turn *= step;
      }
    }
  }
}

// Power by frequency band, averaged over Hann-windowed stretches, in dB
// below the strongest band.
std::vector<double> Spectrum(const std::vector<int16_t>& s) {
  std::vector<double> power(FftSize / 2, 0.0);
  // Stretches overlap by half: 1024 samples give three, at 0, 256 and 512. Fewer than 512 samples
  // give none, and the bands all end at -120.
  for (size_t at = 0; at + FftSize <= s.size(); at += FftSize / 2) {
    std::vector<std::complex<double>> a(FftSize);
    for (int i = 0; i < FftSize; ++i) {
      const double hann =
          0.5 - 0.5 * std::cos(2 * 3.14159265358979323846 * i / (FftSize - 1));
      a[static_cast<size_t>(i)] = s[at + static_cast<size_t>(i)] * hann;
    }
    Fft(a);
    for (size_t k = 0; k < power.size(); ++k)
      power[k] += std::norm(a[k]);
  }
  // The sums need no division by the number of stretches, because the ratio to the strongest band
  // cancels it.
  const double top = *std::max_element(power.begin(), power.end());
  for (double& p : power)
    p = top > 0 && p > 0 ? 10 * std::log10(p / top) : -120;
  return power;
}

void DrawRow(int dx, int y, const std::string& name) {
  DrawText(Layers::Compose, name, dx + 4, y + 8, TextColour, TextPlain);
  std::string content;
  std::vector<int16_t> s;
  int rate = 0;
  std::string error;
  if (!ReadWholeFile(name + ".WAV", content) ||
      !DecodeWav(std::vector<uint8_t>(content.begin(), content.end()), s, rate,
                 error)) {
    DrawText(Layers::Compose, "MISSING", dx + WaveX, y + 8, TextColour,
             TextPlain);
    return;
  }
  // The waveform over the longest sound's time, so lengths compare.
  const double perColumn =
      static_cast<double>(LongestFrames) * rate / 30 / WaveW;
  const int mid = y + RowH / 2;
  DrawLine(Layers::Compose, dx + WaveX, mid, dx + WaveX + WaveW - 1, mid,
           AxisColour);
  for (int x = 0; x < WaveW; ++x) {
    const auto from = static_cast<size_t>(x * perColumn);
    const auto to =
        std::min(s.size(), static_cast<size_t>((x + 1) * perColumn));
    // A sound shorter than the longest one leaves only the axis in the rest of its row.
    if (from >= to)
      break;
    const auto [lo, hi] = std::minmax_element(
        s.begin() + static_cast<long>(from), s.begin() + static_cast<long>(to));
    // Full scale is the row's height.
    const int a = mid - *hi * (RowH / 2 - 1) / 32768;
    const int b = mid - *lo * (RowH / 2 - 1) / 32768;
    DrawLine(Layers::Compose, dx + WaveX + x, a, dx + WaveX + x, b, WaveColour);
  }
  // The spectrum, 0 to half the rate, from -60 dB at the foot.
  const std::vector<double> power = Spectrum(s);
  for (int x = 0; x < SpecW; ++x) {
    const size_t band = static_cast<size_t>(x) * power.size() / SpecW;
    const double db = std::max(power[band], -60.0);
    // At -30 dB the bar is half of the 21 available rows, cut to 10.
    const int h = static_cast<int>((db + 60) / 60 * (RowH - 3));
    DrawLine(Layers::Compose, dx + SpecX + x, y + RowH - 2, dx + SpecX + x,
             y + RowH - 2 - h, SpectrumColour);
  }
}

}  // namespace

void DrawSoundSheet(int dx, int dy) {
  DrawText(Layers::Compose, "SOUND", dx + 4, dy + 2, TextColour, TextPlain);
  DrawText(Layers::Compose, "WAVEFORM, 0 TO 2.2 S", dx + WaveX, dy + 2,
           TextColour, TextPlain);
  DrawText(Layers::Compose, "SPECTRUM 0-11 KHZ", dx + SpecX, dy + 2, TextColour,
           TextPlain);
  for (int k = 0; k < SoundCount; ++k)
    DrawRow(dx, dy + Top + k * RowH, SoundTable[static_cast<size_t>(k)].name);
}
