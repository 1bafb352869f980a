// The game's sounds, each built from the blocks of synth.h. Every sound is
// as long as the game's sound table says, so the game knows when a voice
// falls silent without opening the file.
#include "sounds.h"

#include <cmath>
#include <stdexcept>

#include "synth.h"

namespace snd {
namespace {

double Seconds(size_t i) {
  return static_cast<double>(i) / Rate;
}

// A bolt: a square wave falling fast in pitch, bright at first, then dull.
Samples Bolt(int frames, double from, double to, uint32_t seed) {
  Samples s = Silence(frames);
  const double len = Seconds(s.size());
  Phase p, q;
  LowPass lp;
  Noise n(seed);
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = Seconds(i);
    const double hz = to + (from - to) * std::exp(-t / 0.04);
    const double tone = 0.7 * Square(p.Step(hz)) + 0.3 * Saw(q.Step(hz * 1.01));
    s[i] = lp.Step(tone + 0.15 * n.Next(), 6000 * std::exp(-t / 0.08) + 500) *
           Envelope(t, len, 0.002, 0.06);
  }
  return s;
}

// A torpedo: a rising hiss over a low hum that sinks as it leaves.
Samples Torpedo(int frames) {
  Samples s = Silence(frames);
  const double len = Seconds(s.size());
  Phase hum;
  LowPass lp;
  Noise n(11);
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = Seconds(i);
    const double hiss = lp.Step(n.Next(), 400 + 3000 * t / len);
    const double tone = Saw(hum.Step(160 - 80 * t / len));
    s[i] = (0.8 * hiss + 0.35 * tone) * Envelope(t, len, 0.05, 0.3);
  }
  return s;
}

// A shield hit: a ring of three partials that do not agree, with a spark.
Samples Shield(int frames) {
  Samples s = Silence(frames);
  const double len = Seconds(s.size());
  Phase a, b, c;
  Noise n(23);
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = Seconds(i);
    const double ring =
        Sine(a.Step(930)) + 0.7 * Sine(b.Step(1411)) + 0.5 * Sine(c.Step(2237));
    s[i] = ring * Envelope(t, len, 0.001, 0.07) +
           0.5 * n.Next() * Envelope(t, len, 0, 0.008);
  }
  return s;
}

// A hull hit: a low thud with crunching noise.
Samples Hull(int frames) {
  Samples s = Silence(frames);
  const double len = Seconds(s.size());
  Phase thud;
  LowPass lp;
  Noise n(37);
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = Seconds(i);
    const double body = Sine(thud.Step(110 * std::exp(-t / 0.15) + 50));
    const double crunch = lp.Step(n.Next(), 2500 * std::exp(-t / 0.05) + 300);
    s[i] = (0.8 * body + 1.2 * crunch) * Envelope(t, len, 0.001, 0.08);
  }
  return s;
}

// An explosion: noise whose brightness dies away, over a rumble; the large
// one lasts longer, goes deeper and crackles.
Samples Boom(int frames, double bright, double rumbleHz, double decay,
             bool crackle, uint32_t seed) {
  Samples s = Silence(frames);
  const double len = Seconds(s.size());
  Phase rumble;
  LowPass lp, lp2;
  Noise n(seed), pops(seed + 1);
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = Seconds(i);
    const double cut = bright * std::exp(-t / (decay * 0.5)) + 120;
    double v = lp2.Step(lp.Step(n.Next(), cut), cut * 1.5);
    v = 2.5 * v + 0.5 * Sine(rumble.Step(rumbleHz * (1 - 0.3 * t / len))) *
                      Envelope(t, len, 0.01, decay);
    if (crackle && pops.Next() > 0.9992 - 0.002 * std::exp(-t / decay))
      v += 0.8 * pops.Next();
    s[i] = v * Envelope(t, len, 0.004, decay);
  }
  return s;
}

// The engines: a loop of whole cycles (so it joins without a click) of a
// dull saw and a rounded noise that is itself made to repeat.
Samples Engine(int frames) {
  Samples s = Silence(frames);
  const size_t size = s.size();
  Samples noise(size);
  Noise n(51);
  for (double& v : noise)
    v = n.Next();
  // Filtered twice round the loop: the second round starts where the first
  // ended, so the end meets the beginning.
  Samples rounded(size);
  LowPass lp;
  for (int round = 0; round < 2; ++round)
    for (size_t i = 0; i < size; ++i)
      rounded[i] = lp.Step(noise[i], 200);
  const double cycles = 55;  // per loop of one second
  LowPass tone;
  for (int round = 0; round < 2; ++round)
    for (size_t i = 0; i < size; ++i) {
      const double ph = std::fmod(
          cycles * static_cast<double>(i) / static_cast<double>(size), 1.0);
      const double ph2 = std::fmod(ph * 2, 1.0);
      s[i] = tone.Step(Saw(ph) + 0.5 * Saw(ph2), 700) + 2.5 * rounded[i];
    }
  return s;
}

// A warp: a sweep with a shimmer, up and away for leaving, down and in for
// arriving.
Samples Warp(int frames, bool out) {
  Samples s = Silence(frames);
  const double len = Seconds(s.size());
  Phase a, b;
  LowPass lp;
  Noise n(out ? 61 : 67);
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = Seconds(i);
    const double k = out ? t / len : 1 - t / len;
    const double hz = 150 * std::pow(14.0, k);
    const double v = Sine(a.Step(hz)) + 0.6 * Sine(b.Step(hz * 1.5 + 3)) +
                     0.5 * lp.Step(n.Next(), hz * 2);
    const double shape =
        out ? Envelope(t, len, 0.15, 0.4) : Envelope(t, len, 0.02, 0.35);
    s[i] = v * shape;
  }
  return s;
}

// Docking complete: a clunk, then two chimes a fifth apart.
Samples Docked(int frames) {
  Samples s = Silence(frames);
  const double len = Seconds(s.size());
  Phase clunk, c1, c2;
  Noise n(71);
  LowPass lp;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = Seconds(i);
    double v = (0.6 * Sine(clunk.Step(90)) + lp.Step(n.Next(), 800)) *
               Envelope(t, len, 0.001, 0.04);
    if (t > 0.15)
      v +=
          0.7 * Sine(c1.Step(660)) * Envelope(t - 0.15, len - 0.15, 0.005, 0.2);
    if (t > 0.4)
      v += 0.7 * Sine(c2.Step(990)) * Envelope(t - 0.4, len - 0.4, 0.005, 0.2);
    s[i] = v;
  }
  return s;
}

// Tones that follow one another: `notes` of `each` seconds.
Samples Tones(int frames, std::initializer_list<double> notes, double each,
              double decay, bool soft) {
  Samples s = Silence(frames);
  const double len = Seconds(s.size());
  Phase p, q;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = Seconds(i);
    const auto k = static_cast<size_t>(t / each);
    if (k >= notes.size())
      continue;
    const double hz = notes.begin()[k];
    const double local = t - static_cast<double>(k) * each;
    const double wave = soft ? Triangle(p.Step(hz)) + 0.3 * Sine(q.Step(hz * 2))
                             : Square(p.Step(hz)) * 0.5 + Sine(q.Step(hz));
    const double room = k + 1 == notes.size() ? len - t : each - local;
    s[i] = wave * Envelope(local, local + room, 0.003, decay);
  }
  return s;
}

// A click: a very short knock with a spark of noise.
Samples Click(int frames, double hz, double decay, uint32_t seed) {
  Samples s = Silence(frames);
  const double len = Seconds(s.size());
  Phase p;
  Noise n(seed);
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = Seconds(i);
    s[i] =
        (Sine(p.Step(hz)) + 0.6 * n.Next()) * Envelope(t, len, 0.0005, decay);
  }
  return s;
}

}  // namespace

Samples MakeSound(Sound sound) {
  const int f = InfoOf(sound).frames;
  switch (sound) {
    case Sound::PlayerBolt:
      return Bolt(f, 2400, 500, 3);
    case Sound::ShipBolt:
      return Bolt(f, 1500, 280, 5);
    case Sound::Torpedo:
      return Torpedo(f);
    case Sound::ShieldHit:
      return Shield(f);
    case Sound::HullHit:
      return Hull(f);
    case Sound::SmallBoom:
      return Boom(f, 3000, 70, 0.25, false, 41);
    case Sound::LargeBoom:
      return Boom(f, 1800, 42, 0.7, true, 43);
    case Sound::Engine:
      return Engine(f);
    case Sound::WarpOut:
      return Warp(f, true);
    case Sound::WarpIn:
      return Warp(f, false);
    case Sound::Docked:
      return Docked(f);
    case Sound::Message:
      return Tones(f, {1320, 0, 1320}, 0.08, 0.03, false);
    case Sound::Target:
      return Tones(f, {1760}, 0.13, 0.03, true);
    case Sound::MissionComplete:
      return Tones(f, {523.25, 659.25, 783.99, 1046.5}, 0.22, 0.5, true);
    case Sound::Click:
      return Click(f, 1800, 0.008, 81);
    case Sound::Key:
      return Click(f, 3200, 0.004, 83);
    case Sound::Count:
      break;
  }
  throw std::logic_error("no such sound");
}

}  // namespace snd
