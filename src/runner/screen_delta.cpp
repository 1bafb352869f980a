/*
 * Encodes a picture as steps against the one before it, and plays such steps back over that
 * earlier picture. A step is a kind byte and a two-byte length, then no pixels for a keep, one for
 * a fill, or all of them for a copy. Steps cover the picture from start to end without gaps, so no
 * positions are sent. Both ends must hold the same earlier picture, as the delta cannot tell.
 */
#include "runner/screen_delta.h"

#include <algorithm>

namespace {

enum Step : uint8_t { Keep = 0, Fill = 1, Copy = 2 };
// A fill is worth its four bytes only over a few pixels.
constexpr size_t ShortestFill = 6;
// The most a two-byte length can hold; longer runs are split over several steps.
constexpr size_t LongestStep = 0xFFFF;

void Put16(std::vector<uint8_t>& out, size_t n) {
  out.push_back(static_cast<uint8_t>(n & 0xFF));
  out.push_back(static_cast<uint8_t>(n >> 8));
}

size_t SameRun(const Layer& a, const Layer& b, size_t at) {
  size_t n = 0;
  while (at + n < a.size() && n < LongestStep && a[at + n] == b[at + n])
    ++n;
  return n;
}

size_t FillRun(const Layer& now, size_t at) {
  size_t n = 1;
  while (at + n < now.size() && n < LongestStep && now[at + n] == now[at])
    ++n;
  return n;
}

}  // namespace

std::vector<uint8_t> ScreenDelta(const Layer& before, const Layer& now) {
  std::vector<uint8_t> out;
  size_t at = 0;
  size_t copyFrom = 0, copying = 0;
  auto flushCopy = [&] {
    if (copying == 0)
      return;
    out.push_back(Copy);
    Put16(out, copying);
    out.insert(out.end(), now.begin() + static_cast<long>(copyFrom),
               now.begin() + static_cast<long>(copyFrom + copying));
    copying = 0;
  };
  while (at < now.size()) {
    if (const size_t same = SameRun(before, now, at); same >= ShortestFill) {
      // Pending pixels lie before this run, so their step must go out first.
      flushCopy();
      out.push_back(Keep);
      Put16(out, same);
      at += same;
    } else if (const size_t fill = FillRun(now, at); fill >= ShortestFill) {
      flushCopy();
      out.push_back(Fill);
      Put16(out, fill);
      out.push_back(now[at]);
      at += fill;
    } else {
      if (copying == 0)
        copyFrom = at;
      ++copying;
      ++at;
      if (copying == LongestStep)
        flushCopy();
    }
  }
  flushCopy();
  return out;
}

bool ApplyScreenDelta(const std::vector<uint8_t>& delta, Layer& picture,
                      std::string& error) {
  // Steps are played on a copy, so a fault found halfway leaves `picture` untouched.
  Layer next = picture;
  size_t at = 0, in = 0;
  while (in < delta.size()) {
    if (delta.size() - in < 3) {
      error = "a step is cut short";
      return false;
    }
    const uint8_t step = delta[in];
    // Low byte first, as Put16 writes it: 0x2C, 0x01 gives 44 + 256 = 300.
    const size_t n = delta[in + 1] | (static_cast<size_t>(delta[in + 2]) << 8);
    in += 3;
    if (step > Copy) {
      error = "unknown step " + std::to_string(step);
      return false;
    }
    // `at` never passes the size, so the subtraction cannot wrap.
    if (n == 0 || n > next.size() - at) {
      error = "a step runs past the picture's end";
      return false;
    }
    const size_t data = step == Keep ? 0 : step == Fill ? 1 : n;
    if (delta.size() - in < data) {
      error = "a step's pixels are cut short";
      return false;
    }
    if (step == Fill)
      std::fill_n(next.begin() + static_cast<long>(at), n, delta[in]);
    else if (step == Copy)
      std::copy_n(delta.begin() + static_cast<long>(in), n,
                  next.begin() + static_cast<long>(at));
    in += data;
    at += n;
  }
  // Even an unchanged tail needs its Keep.
  if (at != next.size()) {
    error = "the steps stop short of the picture's end";
    return false;
  }
  picture = next;
  return true;
}
