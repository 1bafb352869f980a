/*
 * Turns the text of an input script into a Script and turns events, digests and clock times back
 * into lines of the same format. Parsing goes line by line: each line is cut into words, then
 * handed by its first word to the directives or, after the tick is read, to the digest or event
 * parser. A shared LineReader carries the script's name and current line number, so that a refusal
 * anywhere can say where it happened. Separately, ApplyEvent puts an event into a KitInput, and
 * InputChanges finds the events that lead from one KitInput to another. The writers and the
 * parsers must agree on word order and digit counts, or a recording cannot be read back.
 */
#include "runner/input_script.h"

#include <charconv>
#include <cstdio>
#include <sstream>

#include "core/fatal.h"
#include "core/random.h"
#include "platform/file_io.h"

namespace {

struct LineReader {
  // Held by reference: the string must outlive the reader.
  const std::string& name;
  int lineNo = 0;

  // Never returns, so the parsers may use what they checked without a fallback value.
  [[noreturn]] void Refuse(const std::string& reason) const {
    throw FatalError{name + ":" + std::to_string(lineNo) + ": " + reason, 2,
                     true};
  }
};

std::vector<std::string> Words(const std::string& line) {
  // Without a '#' find gives npos and the whole line is kept. A '#' inside a word starts a comment
  // too, so no argument can contain one.
  std::string text = line.substr(0, line.find('#'));
  std::istringstream in(text);
  std::vector<std::string> words;
  // Splits at any run of white space, which also swallows the carriage return of a line ending in
  // CR LF.
  for (std::string word; in >> word;)
    words.push_back(word);
  return words;
}

template <typename T>
bool Number(const std::string& word, T& value, int base = 10) {
  const char* end = word.data() + word.size();
  auto [ptr, ec] = std::from_chars(word.data(), end, value, base);
  // The whole word must be used up: "12x" stops at the x and fails, and a value too large for T
  // fails through ec. The sign check also turns away "-0", which a signed T would otherwise take
  // as 0.
  return ec == std::errc() && ptr == end && !word.empty() && word[0] != '-' &&
         word[0] != '+';
}

template <typename T>
T NumberIn(const LineReader& r, const std::string& word, const char* what,
           T low, T high) {
  T value{};
  // Both bounds are included.
  if (!Number(word, value) || value < low || value > high)
    r.Refuse(std::string(what) + " \"" + word + "\" is not a number from " +
             std::to_string(low) + " to " + std::to_string(high));
  return value;
}

bool UpDown(const LineReader& r, const std::string& word) {
  if (word == "down")
    return true;
  if (word == "up")
    return false;
  r.Refuse("\"" + word + "\" is neither down nor up");
}

double ParseClock(const LineReader& r, const std::string& word) {
  auto pair = [&](size_t at) {
    return (word[at] - '0') * 10 + (word[at + 1] - '0');
  };
  bool shaped = word.size() == 8 && word[2] == ':' && word[5] == ':';
  // The size is tested first, so no index is read beyond a short word; pair() may run only once
  // this has passed.
  for (size_t at : {0, 1, 3, 4, 6, 7})
    shaped = shaped && word[at] >= '0' && word[at] <= '9';
  if (!shaped || pair(0) > 23 || pair(3) > 59 || pair(6) > 59)
    r.Refuse("clock \"" + word + "\" is not a time HH:MM:SS");
  // "01:02:03" gives 3600 + 120 + 3 = 3723 seconds.
  return pair(0) * 3600.0 + pair(3) * 60.0 + pair(6);
}

uint64_t Hex(const LineReader& r, const std::string& word, size_t digits) {
  uint64_t value = 0;
  // The exact length rules out overflow: 16 digits fill 64 bits, and 8 digits fit the 32-bit slot
  // digests the caller casts to.
  if (word.size() != digits || !Number(word, value, 16))
    r.Refuse("digest \"" + word + "\" is not " + std::to_string(digits) +
             " hexadecimal digits");
  return value;
}

ScriptDigest ParseDigest(const LineReader& r,
                         const std::vector<std::string>& words, uint64_t tick) {
  ScriptDigest d;
  d.tick = tick;
  // The three words are the tick, the kind and the world's digest; slot digests come all or not at
  // all.
  if (words.size() != 3 && words.size() != 3 + MaxShips)
    r.Refuse(words[1] + " takes the world's digest and then none or " +
             std::to_string(MaxShips) + " ship slot digests");
  d.digest.overall = Hex(r, words[2], 16);
  d.hasSlots = words.size() > 3;
  // Slots count from 1, so slot 1 is words[3], just after the world's digest.
  for (int i = 1; d.hasSlots && i <= MaxShips; ++i)
    d.digest.slots[i] = static_cast<uint32_t>(Hex(r, words[2 + i], 8));
  return d;
}

ScriptEvent ParseEvent(const LineReader& r,
                       const std::vector<std::string>& words, uint64_t tick) {
  ScriptEvent e;
  e.tick = tick;
  const std::string& kind = words[1];
  if (kind != "key" && kind != "mouse" && kind != "button" && kind != "quit" &&
      kind != "crew" && kind != "seat")
    r.Refuse("unknown event \"" + kind +
             "\" (key, mouse, button, crew, seat, quit, digest or end)");
  // Counts the tick and the kind as well, hence the minus 2 in the message. Checking it here makes
  // every index below valid.
  size_t wanted = kind == "quit" ? 2 : kind == "seat" ? 5 : 4;
  if (words.size() != wanted)
    r.Refuse(kind + " takes " + std::to_string(wanted - 2) + " words, not " +
             std::to_string(words.size() - 2));
  if (kind == "key") {
    e.kind = EventKind::Key;
    e.code = NumberIn(r, words[2], "scan code", 0, 127);
    e.down = UpDown(r, words[3]);
  } else if (kind == "mouse") {
    e.kind = EventKind::Mouse;
    e.x = NumberIn(r, words[2], "x", 0, ScreenW - 1);
    e.y = NumberIn(r, words[3], "y", 0, ScreenH - 1);
  } else if (kind == "button") {
    e.kind = EventKind::Button;
    if (words[2] == "left") {
      e.code = 0;
    } else if (words[2] == "right") {
      e.code = 1;
    } else {
      r.Refuse("button \"" + words[2] + "\" is neither left nor right");
    }
    e.down = UpDown(r, words[3]);
  } else if (kind == "crew") {
    e.kind = EventKind::Crew;
    e.code = NumberIn(r, words[2], "player", 2, MaxPlayers);
    // One bit for each flight action, so the largest value has all of them set.
    e.x = NumberIn(r, words[3], "keys", 0, (1 << FlightActionCount) - 1);
  } else if (kind == "seat") {
    e.kind = EventKind::Seat;
    e.code = NumberIn(r, words[2], "players", 2, MaxPlayers);
    if (words[3] != "coop" && words[3] != "versus")
      r.Refuse("seat \"" + words[3] + "\" is neither coop nor versus");
    // "0 seat 3 versus 2" gives code 3, down true and x 2.
    e.down = words[3] == "versus";
    e.x = NumberIn(r, words[4], "allegiance", 0, 3);
  } else {
    e.kind = EventKind::Quit;
  }
  return e;
}

void Directive(const LineReader& r, const std::vector<std::string>& words,
               bool afterEvents, Script& script) {
  const std::string& name = words[0];
  if (name != "seed" && name != "clock" && name != "fly")
    r.Refuse("\"" + name +
             "\" is neither a tick number nor a directive (seed, clock, fly)");
  if (afterEvents)
    r.Refuse("directives come before the first event");
  if (words.size() != 2)
    r.Refuse(name + " takes one word");
  // Tests whether a value is present, not what it is, so a seed of 0 also counts as given.
  if ((name == "seed" && script.seed) || (name == "clock" && script.clock) ||
      (name == "fly" && script.fly))
    r.Refuse("a second " + name);
  if (name == "seed")
    script.seed = NumberIn<uint32_t>(r, words[1], "seed", 0, MaxSeed);
  else if (name == "clock")
    script.clock = ParseClock(r, words[1]);
  else
    script.fly = words[1];
}

}  // namespace

Script ParseScript(const std::string& text, const std::string& name) {
  Script script;
  LineReader r{name};
  std::istringstream in(text);
  uint64_t lastTick = 0;
  bool stamped = false;  // a tick-stamped line was seen
  bool quit = false;
  for (std::string line; std::getline(in, line);) {
    // Counted before blank lines are skipped, so that messages give the line's true place in the
    // file.
    ++r.lineNo;
    std::vector<std::string> words = Words(line);
    if (words.empty())
      continue;
    // The first character alone decides: "-5" goes to Directive and is refused there.
    if (words[0][0] < '0' || words[0][0] > '9') {
      Directive(r, words, stamped, script);
      continue;
    }
    uint64_t tick = 0;
    if (!Number(words[0], tick))
      r.Refuse("bad tick \"" + words[0] + "\"");
    if (words.size() < 2)
      r.Refuse("a tick without an event");
    // Equal ticks are allowed and keep the order of the file. Digests and events share lastTick,
    // which keeps both lists in tick order.
    if (stamped && tick < lastTick)
      r.Refuse("tick " + words[0] + " comes after tick " +
               std::to_string(lastTick));
    stamped = true;
    lastTick = tick;
    if (words[1] == "digest" || words[1] == "end") {
      ScriptDigest d = ParseDigest(r, words, tick);
      if (words[1] == "end") {
        if (script.end)
          r.Refuse("a second end");
        script.end = d;
      } else {
        script.digests.push_back(d);
      }
      // Skips the quit check below, so digests and the end may still follow a quit.
      continue;
    }
    ScriptEvent e = ParseEvent(r, words, tick);
    if (quit)
      r.Refuse("an event after quit is never in force");
    if (e.kind == EventKind::Quit && tick == 0)
      r.Refuse("quit at tick 0 would end the run before it starts");
    quit = e.kind == EventKind::Quit;
    script.events.push_back(e);
  }
  return script;
}

Script LoadScript(const std::string& file) {
  std::string text;
  if (const FileResult read = ReadWholeFile(file, text); !read)
    throw FatalError{file + ": " + read.reason, 2, true};
  return ParseScript(text, file);
}

bool ApplyEvent(const ScriptEvent& e, KitInput& input) {
  switch (e.kind) {
    case EventKind::Key:
      input.held[e.code] = e.down ? 1 : 0;
      return true;
    case EventKind::Mouse:
      input.mouseX = e.x;
      input.mouseY = e.y;
      return true;
    case EventKind::Button:
      (e.code == 0 ? input.left : input.right) = e.down;
      return true;
    case EventKind::Crew:
    case EventKind::Seat:
      return true;
    case EventKind::Quit:
      return false;
  }
  return false;
}

std::vector<ScriptEvent> InputChanges(const KitInput& before,
                                      const KitInput& after, uint64_t tick) {
  std::vector<ScriptEvent> changes;
  for (int code = 0; code < static_cast<int>(after.held.size()); ++code) {
    bool down = after.held[code] != 0;
    // Compares held or not held, so two different nonzero values are no change.
    if ((before.held[code] != 0) != down)
      changes.push_back({tick, EventKind::Key, code, down});
  }
  if (before.mouseX != after.mouseX || before.mouseY != after.mouseY)
    changes.push_back(
        {tick, EventKind::Mouse, 0, false, after.mouseX, after.mouseY});
  if (before.left != after.left)
    changes.push_back({tick, EventKind::Button, 0, after.left});
  if (before.right != after.right)
    changes.push_back({tick, EventKind::Button, 1, after.right});
  return changes;
}

std::string FormatEvent(const ScriptEvent& e) {
  std::string line = std::to_string(e.tick) + " ";
  const char* state = e.down ? " down" : " up";
  switch (e.kind) {
    case EventKind::Key:
      return line + "key " + std::to_string(e.code) + state;
    case EventKind::Mouse:
      return line + "mouse " + std::to_string(e.x) + " " + std::to_string(e.y);
    case EventKind::Button:
      return line + "button " + (e.code == 0 ? "left" : "right") + state;
    case EventKind::Crew:
      return line + "crew " + std::to_string(e.code) + " " +
             std::to_string(e.x);
    case EventKind::Seat:
      return line + "seat " + std::to_string(e.code) +
             (e.down ? " versus " : " coop ") + std::to_string(e.x);
    case EventKind::Quit:
      return line + "quit";
  }
  return line;
}

std::string FormatDigest(const ScriptDigest& d, bool end) {
  // Sixteen digits and the terminating zero; a slot's space and eight digits fit as well.
  char hex[17];
  // Padded with zeros because Hex refuses a digest of any other length.
  std::snprintf(hex, sizeof hex, "%016llx",
                static_cast<unsigned long long>(d.digest.overall));
  std::string line =
      std::to_string(d.tick) + (end ? " end " : " digest ") + hex;
  for (int i = 1; d.hasSlots && i <= MaxShips; ++i) {
    std::snprintf(hex, sizeof hex, " %08x", d.digest.slots[i]);
    line += hex;
  }
  return line;
}

std::string FormatClock(double seconds) {
  // Drops the fraction: 3723.9 becomes "01:02:03".
  long s = static_cast<long>(seconds);
  char text[16];
  // Hours wrap at midnight: 90000 seconds is 25 hours and gives "01:00:00", which keeps the hour
  // within what ParseClock accepts.
  std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", s / 3600 % 24,
                s / 60 % 60, s % 60);
  return text;
}
