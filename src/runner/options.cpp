// The command line. Every option is one row of the table below: its name,
// the name of its value (none for a switch), the line --help shows, and how
// the value is stored. Values come as `--name VALUE` or `--name=VALUE`.
#include "runner/options.h"

#include <charconv>
#include <filesystem>

#include "core/random.h"

namespace {

// A whole number from `low` to `high`, written in decimal and nothing else.
bool WholeNumber(const std::string& text, long low, long high, long& value) {
  // from_chars takes no leading spaces and no plus sign, and `end == last` turns away trailing
  // text such as "12x". Leading zeros are fine, so ClockTime can read "08" as 8. A number outside
  // the range may still be written to `value` before the call returns false, so callers parse into
  // a local and store it only on success.
  const char* first = text.data();
  const char* last = text.data() + text.size();
  auto [end, ec] = std::from_chars(first, last, value);
  return ec == std::errc() && end == last && !text.empty() && value >= low &&
         value <= high;
}

// Callers give the same two bounds to WholeNumber and to this text by hand, so a changed limit has
// to be changed in both places.
std::string Range(long low, long high) {
  return "a whole number from " + std::to_string(low) + " to " +
         std::to_string(high);
}

// HH:MM:SS, a time of day, into seconds since midnight.
bool ClockTime(const std::string& text, double& seconds) {
  // The length is tested first, which makes the indexes 2 and 5 valid and forces two characters
  // for each part: "1:02:03" is refused.
  if (text.size() != 8 || text[2] != ':' || text[5] != ':')
    return false;
  long h = 0, m = 0, s = 0;
  if (!WholeNumber(text.substr(0, 2), 0, 23, h) ||
      !WholeNumber(text.substr(3, 2), 0, 59, m) ||
      !WholeNumber(text.substr(6, 2), 0, 59, s))
    return false;
  // 01:02:03 gives 3600 + 120 + 3 = 3723. `seconds` is written only here, after all three parts
  // have passed.
  seconds = static_cast<double>(h * 3600 + m * 60 + s);
  return true;
}

// Stores a value into the options; false with the problem otherwise.
using Store = bool (*)(Options& o, const std::string& value,
                       std::string& problem);

// One option as ParseOptions and OptionsHelp read it. `name` includes its dashes, and a
// `valueName` that begins with '[' marks a value that may be left out. `store` is a plain function
// pointer, so the lambdas in the table cannot capture anything; a switch's `store` is handed an
// empty value.
struct OptionRow {
  const char* name;
  const char* valueName;  // nullptr for a switch
  const char* help;
  Store store;
};

// A file or directory name; it may not be empty.
bool Name(std::string& field, const std::string& v, std::string& problem) {
  // The field is overwritten even when the value is refused. An empty value can arrive as `--fly=`
  // or as an empty argument.
  field = v;
  if (v.empty())
    problem = "needs a name";
  return !v.empty();
}

// A port to listen on or to join.
bool Port(const std::string& v, int& port, std::string& problem) {
  // The number is checked as a long before it is narrowed, and `port` keeps its earlier value when
  // the text is refused.
  long n = 0;
  if (!WholeNumber(v, 1, 65535, n)) {
    problem = "the port must be " + Range(1, 65535);
    return false;
  }
  port = static_cast<int>(n);
  return true;
}

// The order here is the order --help prints. Giving an option twice overwrites the first value,
// except for --check and --screenshot, which add to a list. ParseOptions compares against the name
// "--check" itself, so renaming that row means changing it there too.
const OptionRow Rows[] = {
    {"--help", nullptr, "show this list and end",
     [](Options& o, const std::string&, std::string&) {
       o.help = true;
       return true;
     }},
    {"--version", nullptr, "show the version and end",
     [](Options& o, const std::string&, std::string&) {
       o.version = true;
       return true;
     }},
    {"--where", nullptr, "show the folders the game reads and writes, and end",
     [](Options& o, const std::string&, std::string&) {
       o.where = true;
       return true;
     }},
    {"--headless", nullptr, "run without a window (tests and replays)",
     [](Options& o, const std::string&, std::string&) {
       o.headless = true;
       return true;
     }},
    {"--paced", nullptr,
     "with --headless, keep to 30 frames a second as a window does (for "
     "timing network play)",
     [](Options& o, const std::string&, std::string&) {
       o.paced = true;
       return true;
     }},
    {"--data", "DIR", "read and write every game file in DIR",
     [](Options& o, const std::string& v, std::string& p) {
       return Name(o.dataDir, v, p);
     }},
    {"--no-mouse", nullptr, "act as if no mouse were present",
     [](Options& o, const std::string&, std::string&) {
       o.noMouse = true;
       return true;
     }},
    {"--no-sound", nullptr, "play no sound and open no audio device",
     [](Options& o, const std::string&, std::string&) {
       o.noSound = true;
       return true;
     }},
    {"--gfx-error", "N",
     "make the kit fail: 1 CPU, 2 EMS manager, 3 EMS memory",
     [](Options& o, const std::string& v, std::string& p) {
       long n = 0;
       if (!WholeNumber(v, 1, 3, n)) {
         p = "N must be " + Range(1, 3);
         return false;
       }
       o.gfxError = static_cast<int>(n);
       return true;
     }},
    {"--fly", "FILE", "fly one mission and end (status 0 completed, 3 not)",
     [](Options& o, const std::string& v, std::string& p) {
       return Name(o.fly, v, p);
     }},
    {"--autopilot", nullptr,
     "the pilot flies the missions (with --fly: can it be won?)",
     [](Options& o, const std::string&, std::string&) {
       o.autopilot = true;
       return true;
     }},
    {"--check", "FILE...",
     "check mission files, print findings, end (1 on an error)",
     [](Options& o, const std::string& v, std::string& p) {
       // Only the file directly after --check comes through here; ParseOptions appends the ones
       // that follow it to the same list.
       o.check = true;
       std::string file;
       if (!Name(file, v, p))
         return false;
       o.checkFiles.push_back(file);
       return true;
     }},
    {"--seed", "N", "seed the random numbers with N (0 to 16777215)",
     [](Options& o, const std::string& v, std::string& p) {
       long n = 0;
       if (!WholeNumber(v, 0, MaxSeed, n)) {
         p = "N must be " + Range(0, MaxSeed);
         return false;
       }
       // 0 is a valid seed, so a flag of its own records that one was given.
       o.haveSeed = true;
       o.seed = static_cast<uint32_t>(n);
       return true;
     }},
    {"--clock", "HH:MM:SS", "start the game's clock at this time of day",
     [](Options& o, const std::string& v, std::string& p) {
       if (!ClockTime(v, o.clock)) {
         p = "the time must be HH:MM:SS, from 00:00:00 to 23:59:59";
         return false;
       }
       // Midnight is stored as 0, so the flag is what tells a given 00:00:00 from no --clock at
       // all.
       o.haveClock = true;
       return true;
     }},
    {"--input", "FILE", "play the input script in FILE",
     [](Options& o, const std::string& v, std::string& p) {
       return Name(o.input, v, p);
     }},
    {"--record", "FILE", "record the play into FILE",
     [](Options& o, const std::string& v, std::string& p) {
       return Name(o.record, v, p);
     }},
    {"--playdemo", "FILE", "play back the recording in FILE",
     [](Options& o, const std::string& v, std::string& p) {
       return Name(o.playdemo, v, p);
     }},
    {"--timedemo", "FILE",
     "play back a recording at full speed, report the time",
     [](Options& o, const std::string& v, std::string& p) {
       return Name(o.timedemo, v, p);
     }},
    {"--frames", "N", "end cleanly after N frames",
     [](Options& o, const std::string& v, std::string& p) {
       long n = 0;
       // The limit of 1000000000 also fits a 32-bit long, which some platforms use.
       if (!WholeNumber(v, 0, 1000000000L, n)) {
         p = "N must be " + Range(0, 1000000000L);
         return false;
       }
       o.frames = n;
       return true;
     }},
    {"--screenshot", "T:FILE",
     "save the screen after frame T as FILE (repeatable)",
     [](Options& o, const std::string& v, std::string& p) {
       // The split is at the first colon, so the file name may hold others: "120:C:\shot.pcx"
       // gives frame 120 and "C:\shot.pcx". "120:" is refused because no name follows the colon.
       size_t colon = v.find(':');
       long t = 0;
       if (colon == std::string::npos ||
           !WholeNumber(v.substr(0, colon), 0, 1000000000L, t) ||
           colon + 1 == v.size()) {
         p = "the value must be T:FILE, T a frame number";
         return false;
       }
       o.screenshots.emplace_back(t, v.substr(colon + 1));
       return true;
     }},
    {"--dump-state", "FILE", "write the game state to FILE at the end",
     [](Options& o, const std::string& v, std::string& p) {
       return Name(o.dumpState, v, p);
     }},
    {"--dump-every", "K",
     "with --dump-state, also dump the state every K frames",
     [](Options& o, const std::string& v, std::string& p) {
       long k = 0;
       if (!WholeNumber(v, 1, 1000000000L, k)) {
         p = "K must be " + Range(1, 1000000000L);
         return false;
       }
       // K is at least 1, so ParseOptions can take any `dumpEvery` above 0 to mean that the option
       // was given.
       o.dumpEvery = k;
       return true;
     }},
    {"--host", "[PORT]", "host a network game on PORT (24680 if none is given)",
     [](Options& o, const std::string& v, std::string& p) {
       o.host = true;
       // With no value the port keeps what Options already holds; `--host=` counts as no value
       // too.
       return v.empty() || Port(v, o.port, p);
     }},
    {"--join", "HOST[:PORT]", "join the network game hosted at HOST",
     [](Options& o, const std::string& v, std::string& p) {
       // The last colon separates the port. Without a colon, substr takes the whole text as the
       // host and `o.port` is left as it was; "name:" is refused, since Port does not accept an
       // empty text.
       const size_t colon = v.rfind(':');
       o.join = v.substr(0, colon);
       if (o.join.empty()) {
         p = "needs the host's name or address";
         return false;
       }
       return colon == std::string::npos ||
              Port(v.substr(colon + 1), o.port, p);
     }},
    {"--players", "N", "with --host: wait for N players in all (2 to 4)",
     [](Options& o, const std::string& v, std::string& p) {
       long n = 0;
       if (!WholeNumber(v, 2, 4, n)) {
         p = "N must be " + Range(2, 4);
         return false;
       }
       // N is never 0 here, so NetOptionsAgree can read 0 as --players not given.
       o.players = static_cast<int>(n);
       return true;
     }},
    {"--side", "SIDE",
     "the joiners' side: coop, versus, or allegiance 1, 2 or 3",
     [](Options& o, const std::string& v, std::string& p) {
       long n = 0;
       if (v == "coop" || v == "versus") {
         o.versus = v == "versus";
         // Clears an allegiance set by an earlier --side, so `--side 2 --side coop` ends as coop
         // with allegiance 0.
         o.allegiance = 0;
       } else if (WholeNumber(v, 1, 3, n)) {
         o.allegiance = static_cast<int>(n);
       } else {
         p = "SIDE must be coop, versus, 1, 2 or 3";
         return false;
       }
       return true;
     }},
    {"--view", "N", "replay a network game as player N sees it (1 to 4)",
     [](Options& o, const std::string& v, std::string& p) {
       long n = 0;
       if (!WholeNumber(v, 1, 4, n)) {
         p = "N must be " + Range(1, 4);
         return false;
       }
       o.view = static_cast<int>(n);
       return true;
     }},
    {"--test-desync", "T",
     "tests: change this player's world after frame T, as a fault would",
     [](Options& o, const std::string& v, std::string& p) {
       long t = 0;
       if (!WholeNumber(v, 1, 1000000000L, t)) {
         p = "T must be " + Range(1, 1000000000L);
         return false;
       }
       // NetSetUp copies this into the session, and LockstepTick changes the world at that tick,
       // before any digest taken on the same tick. With digests every 30 ticks, T = 45 is first
       // covered by the digest of tick 60, and T = 60 by that same one.
       o.desyncAt = t;
       return true;
     }},
    {"--frame-digests", "FILE",
     "write each frame's world and picture digests to FILE",
     [](Options& o, const std::string& v, std::string& p) {
       return Name(o.frameDigests, v, p);
     }},
};

// Names must match in full; there are no abbreviations. nullptr is not yet an error for
// ParseOptions, because the argument may be another file for --check.
const OptionRow* FindRow(const std::string& name) {
  for (const OptionRow& row : Rows) {
    if (name == row.name)
      return &row;
  }
  return nullptr;
}

// Network play is one game live: it neither replays nor is replayed by the
// same run, and only the host chooses the mission and the sides.
bool NetOptionsAgree(const Options& o, std::string& error) {
  // The tests form one chain, so only the first conflict is reported. The result is read from
  // `error` itself, so it must be empty on entry, and that holds for the caller of ParseOptions as
  // well.
  const bool playback = !o.playdemo.empty() || !o.timedemo.empty();
  if (o.host && !o.join.empty())
    error = "--host and --join exclude each other";
  else if ((o.host || !o.join.empty()) && playback)
    error = "a network game cannot play back a recording";
  else if (!o.join.empty() && !o.record.empty())
    error = "--record with --join: the host's recording holds the game";
  else if (!o.join.empty() && !o.fly.empty())
    error = "--fly with --join: the host chooses the mission";
  else if (!o.join.empty() && o.autopilot)
    error = "--autopilot with --join: the pilot flies the host's craft alone";
  else if (o.players != 0 && !o.host)
    error = "--players needs --host";
  else if (o.host && o.headless && (o.players == 0 || o.fly.empty()))
    error = "--headless --host needs --players N and --fly FILE";
  return error.empty();
}

}  // namespace

// Reads the arguments from left to right and stops at the first problem; options stored before it
// stay in `options`, so a false result leaves it partly filled.
bool ParseOptions(int argc, char** argv, Options& options, std::string& error) {
  bool checking = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    std::string name = arg;
    std::string value;
    bool inlineValue = false;
    size_t eq = arg.find('=');
    // Only arguments that start with "--" are split, so a file named "a=b" after --check stays
    // whole. The first '=' is the divider: `--input=a=b` gives the value "a=b".
    if (arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
      inlineValue = true;
    }
    const OptionRow* row = FindRow(name);
    // The files after --check, up to the next option, are all checked.
    if (!row && checking && arg.rfind('-', 0) != 0) {
      options.checkFiles.push_back(arg);
      continue;
    }
    // Every option sets this anew. In `--check a b --headless c`, b is added to the files, but
    // --headless ends the list and c is an unexpected argument.
    checking = row && std::string(row->name) == "--check";
    if (!row) {
      error = arg.rfind('-', 0) == 0 ? "unknown option " + name
                                     : "unexpected argument " + arg;
      return false;
    }
    // A value in brackets may be left out: it is taken only when the next
    // argument is not an option.
    const bool optional = row->valueName && row->valueName[0] == '[';
    if (optional && !inlineValue &&
        (i + 1 >= argc || std::string(argv[i + 1]).rfind('-', 0) == 0)) {
      // none given
    } else if (row->valueName && !inlineValue) {
      if (i + 1 >= argc) {
        error = name + " needs a value (" + row->valueName + ")";
        return false;
      }
      // A required value is taken even when it starts with a dash, so `--seed -1` is answered with
      // the allowed range. Advancing `i` keeps the value from being read as an argument of its
      // own.
      value = argv[++i];
    } else if (!row->valueName && inlineValue) {
      error = name + " takes no value";
      return false;
    }
    std::string problem;
    if (!row->store(options, value, problem)) {
      error = name + " " + value + ": " + problem;
      return false;
    }
  }
  // Rules between options wait until the loop is done, because either option of a pair may come
  // first on the command line.
  if (options.dumpEvery > 0 && options.dumpState.empty()) {
    error = "--dump-every needs --dump-state";
    return false;
  }
  if (options.paced && !options.headless) {
    error = "--paced needs --headless (a window keeps to the rate itself)";
    return false;
  }
  return NetOptionsAgree(options, error);
}

std::string OptionsHelp() {
  std::string text =
      "usage: zorv [options]\n"
      "Without options the game runs in a window; zorv --where shows where\n"
      "its files are read and written.\n"
      "\n";
  for (const OptionRow& row : Rows) {
    std::string left = row.name;
    if (row.valueName)
      left += std::string(" ") + row.valueName;
    // Pads the left column to 20 characters, which `--frame-digests FILE` fills exactly. A longer
    // entry is not cut, but its help text would start further right than the rest.
    if (left.size() < 20)
      left.resize(20, ' ');
    text += "  " + left + " " + row.help + "\n";
  }
  return text;
}

std::string VersionText() {
  return std::string("zorv ") + ZORV_VERSION + "\n";
}

namespace {

// The files a run writes, in one list for every use of them: a new output
// option is added here alone.
template <typename RunOptions, typename Visit>
void ForEachOutput(RunOptions& options, Visit visit) {
  // `RunOptions` is deduced as const or not, so the same list lets AnchorRunFiles change the names
  // and RunOutputFiles only read them. Names that were not given are visited as empty strings, and
  // each visitor has to skip them.
  for (auto* file :
       {&options.record, &options.dumpState, &options.frameDigests})
    visit(*file);
  for (auto& shot : options.screenshots)
    visit(shot.second);
}

}  // namespace

void AnchorRunFiles(Options& options) {
  // Relative names are resolved against the current directory, so this has to run before anything
  // changes it. Empty names stay empty because emptiness means "not given", as in PlaysLive. A
  // name that is already absolute still points to the same file.
  auto anchor = [](std::string& file) {
    if (!file.empty())
      file = std::filesystem::absolute(file).string();
  };
  anchor(options.input);
  anchor(options.playdemo);
  anchor(options.timedemo);
  ForEachOutput(options, anchor);
}

// The names come in the order of ForEachOutput, screenshots last, and a file named twice is listed
// twice.
std::vector<std::string> RunOutputFiles(const Options& options) {
  std::vector<std::string> files;
  ForEachOutput(options, [&](const std::string& file) {
    if (!file.empty())
      files.push_back(file);
  });
  return files;
}

// Only a window without a script or playback counts; --autopilot, --host and --join make no
// difference here.
bool PlaysLive(const Options& options) {
  return !options.headless && options.input.empty() &&
         options.playdemo.empty() && options.timedemo.empty();
}
