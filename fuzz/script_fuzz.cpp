// Input scripts and recordings as text: any bytes either parse or are
// refused with "NAME:LINE: reason" and status 2; a script that parses,
// written out again line by line, parses to the same script.
#include <algorithm>
#include <string>
#include <vector>

#include "core/fatal.h"
#include "fuzz_support.h"
#include "runner/input_script.h"

namespace {

bool SameEvents(const std::vector<ScriptEvent>& a,
                const std::vector<ScriptEvent>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const ScriptEvent& x, const ScriptEvent& y) {
                      return x.tick == y.tick && x.kind == y.kind &&
                             x.code == y.code && x.down == y.down &&
                             x.x == y.x && x.y == y.y;
                    });
}

bool SameDigest(const ScriptDigest& a, const ScriptDigest& b) {
  return a.tick == b.tick && a.digest == b.digest && a.hasSlots == b.hasSlots;
}

// The script in the file format, every line in tick order.
std::string Written(const Script& s) {
  std::string text;
  if (s.seed)
    text += "seed " + std::to_string(*s.seed) + "\n";
  if (s.clock)
    text += "clock " + FormatClock(*s.clock) + "\n";
  if (s.fly)
    text += "fly " + *s.fly + "\n";
  struct Line {
    uint64_t tick;
    int order;  // digests before events of the same tick, as both may be
    std::string text;
  };
  std::vector<Line> lines;
  for (const ScriptDigest& d : s.digests)
    lines.push_back({d.tick, 0, FormatDigest(d, false)});
  if (s.end)
    lines.push_back({s.end->tick, 0, FormatDigest(*s.end, true)});
  for (const ScriptEvent& e : s.events)
    lines.push_back({e.tick, 1, FormatEvent(e)});
  std::stable_sort(
      lines.begin(), lines.end(), [](const Line& a, const Line& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
      });
  for (const Line& line : lines)
    text += line.text + "\n";
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Script s;
  try {
    s = ParseScript(text, "f.zin");
  } catch (const FatalError& e) {
    FUZZ_CHECK(e.exitStatus == 2);
    FUZZ_CHECK(e.message.rfind("f.zin:", 0) == 0);
    return 0;
  }
  const std::string again = Written(s);
  Script t;
  try {
    t = ParseScript(again, "again.zin");
  } catch (const FatalError& e) {
    std::fprintf(stderr, "%s\n", e.message.c_str());
    FUZZ_CHECK(!"a written script parses");
  }
  FUZZ_CHECK(s.seed == t.seed && s.clock == t.clock && s.fly == t.fly);
  FUZZ_CHECK(SameEvents(s.events, t.events));
  FUZZ_CHECK(std::equal(s.digests.begin(), s.digests.end(), t.digests.begin(),
                        t.digests.end(), SameDigest));
  FUZZ_CHECK(s.end.has_value() == t.end.has_value());
  FUZZ_CHECK(!s.end || SameDigest(*s.end, *t.end));
  return 0;
}
