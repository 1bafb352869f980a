// Network play over a poor link: a host and its joiners, each a headless
// zorv of its own, flying one mission through the tests' UDP relay with the
// loss and delay asked for. Reports the wall time, the host's account of
// the lockstep (its "net:" line), what the relay carried and lost, and
// whether every machine ended with the same world.
//
//   net_bench [--players N] [--frames F] [--delay MS] [--jitter MS]
//             [--loss P] [--duplicate P] [--reorder P] [--seed S]
//             [--mission FILE] [--runs R] [--limit SECONDS] [--keep]
//             [--direct] [--zorv PROGRAM]
//   net_bench --goals [--runs R] [--frames F] [--zorv PROGRAM]
//   --paced: every program at 30 frames a second (--goals chooses itself)
//
// --direct joins the host without the relay, for the figures of a perfect
// link to set beside the others. --goals runs the games network play is
// held to, R times each (5 unless said), and prints their medians and
// ranges: two and four players on the loopback (the input delay, the bytes
// a second each way), and four through the relay with 10 % loss and 100 ms
// delay each way (the ticks a second, the longest wait, desyncs); four on
// the loopback and the poor link again --paced, at the game's 30 frames a
// second, as a window plays.
//
// Unpaced, the programs run as fast as the lockstep lets them. A figure
// "a second" is the bytes of a tick times 30, the game's rate; "after the
// first second" leaves out a mission's first 30 ticks, which wait for the
// Start to reach everyone. Bytes count from just after a mission's Start
// (told apart) to its end; "wire" is what ENet put in UDP datagrams, its
// headers, acks, pings and resends included, UDP and IP headers not. The
// worlds are compared in dumps every 30 ticks, less the sounds (each
// player hears them from the craft it flies).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/file_bytes.h"
#include "support/programs.h"
#include "support/udp_relay.h"

namespace fs = std::filesystem;

namespace {

struct Bench {
  int players = 2;
  long frames = 900;
  RelayLink link;  // both ways alike
  uint32_t seed = 1;
  std::string mission = "C1M2.ZMS";
  int runs = 1;
  int limitSeconds = 120;
  bool keep = false;
  bool direct = false;
  bool goals = false;
  bool paced = false;
  std::string zorv = ZORV_PROGRAM;
};

// What each player tells of the lockstep at its end.
struct NetLine {
  bool found = false;
  long delay = 0, least = 0, most = 0;
  long long sent = 0, received = 0;
  long ticks = 0;
  // In missions: payload and wire bytes each way, their seconds, the
  // longest wait of a tick, and the Start packet's bytes.
  long long missionSent = 0, wireSent = 0;
  long long missionReceived = 0, wireReceived = 0;
  double seconds = 0, longestWaitMs = 0, laterWaitMs = 0;
  long waitsOverAFrame = 0;
  double laterTicksPerSecond = 0;
  long long startBytes = 0;
  std::string text;
};

NetLine ReadNetLine(const std::string& err) {
  static const std::regex line(
      R"(net: delay (\d+) ticks \((\d+)\.\.(\d+)\), sent (\d+) bytes, )"
      R"(received (\d+) bytes, (\d+) ticks; in missions sent (\d+) \((\d+) )"
      R"(on the wire\), received (\d+) \((\d+) on the wire\) bytes in )"
      R"(([0-9.]+) s, longest wait ([0-9.]+) ms \(tick \d+\); after a )"
      R"(mission's first second: longest wait ([0-9.]+) ms, (\d+) over a )"
      R"(frame, ([0-9.]+) ticks a second; start (\d+) bytes)");
  NetLine n;
  std::smatch m;
  if (!std::regex_search(err, m, line))
    return n;
  n.found = true;
  n.delay = std::stol(m[1]);
  n.least = std::stol(m[2]);
  n.most = std::stol(m[3]);
  n.sent = std::stoll(m[4]);
  n.received = std::stoll(m[5]);
  n.ticks = std::stol(m[6]);
  n.missionSent = std::stoll(m[7]);
  n.wireSent = std::stoll(m[8]);
  n.missionReceived = std::stoll(m[9]);
  n.wireReceived = std::stoll(m[10]);
  n.seconds = std::stod(m[11]);
  n.longestWaitMs = std::stod(m[12]);
  n.laterWaitMs = std::stod(m[13]);
  n.waitsOverAFrame = std::stol(m[14]);
  n.laterTicksPerSecond = std::stod(m[15]);
  n.startBytes = std::stoll(m[16]);
  n.text = m[0];
  return n;
}

bool Fraction(const char* text, double& into) {
  char* end = nullptr;
  into = std::strtod(text, &end);
  return end != text && *end == '\0' && into >= 0 && into <= 1;
}

bool Whole(const char* text, long least, long most, long& into) {
  char* end = nullptr;
  into = std::strtol(text, &end, 10);
  return end != text && *end == '\0' && into >= least && into <= most;
}

bool ParseBench(int argc, char** argv, Bench& b) {
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    if (name == "--keep" || name == "--direct" || name == "--goals" ||
        name == "--paced") {
      (name == "--keep"     ? b.keep
       : name == "--direct" ? b.direct
       : name == "--goals"  ? b.goals
                            : b.paced) = true;
      continue;
    }
    static const std::set<std::string> valued = {
        "--players", "--frames",    "--delay",   "--jitter",
        "--loss",    "--duplicate", "--reorder", "--seed",
        "--mission", "--runs",      "--limit",   "--zorv"};
    if (!valued.count(name)) {
      std::fprintf(stderr, "net_bench: unknown option %s\n", name.c_str());
      return false;
    }
    if (i + 1 >= argc) {
      std::fprintf(stderr, "net_bench: %s needs a value\n", name.c_str());
      return false;
    }
    const char* v = argv[++i];
    long n = 0;
    bool ok = true;
    if (name == "--players") {
      ok = Whole(v, 2, 4, n);
      b.players = static_cast<int>(n);
    } else if (name == "--frames") {
      ok = Whole(v, 1, 1000000, n);
      b.frames = n;
    } else if (name == "--delay") {
      ok = Whole(v, 0, 5000, n);
      b.link.delayMs = static_cast<int>(n);
    } else if (name == "--jitter") {
      ok = Whole(v, 0, 5000, n);
      b.link.jitterMs = static_cast<int>(n);
    } else if (name == "--loss") {
      ok = Fraction(v, b.link.drop);
    } else if (name == "--duplicate") {
      ok = Fraction(v, b.link.duplicate);
    } else if (name == "--reorder") {
      ok = Fraction(v, b.link.reorder);
    } else if (name == "--seed") {
      ok = Whole(v, 0, 16777215, n);
      b.seed = static_cast<uint32_t>(n);
    } else if (name == "--mission") {
      b.mission = v;
    } else if (name == "--runs") {
      ok = Whole(v, 1, 100, n);
      b.runs = static_cast<int>(n);
    } else if (name == "--limit") {
      ok = Whole(v, 1, 3600, n);
      b.limitSeconds = static_cast<int>(n);
    } else {
      b.zorv = v;
    }
    if (!ok) {
      std::fprintf(stderr, "net_bench: %s %s is out of range\n", name.c_str(),
                   v);
      return false;
    }
  }
  return true;
}

// A UDP port free on this machine for the host: taken and let go at once.
// Another program could take it in between; a run that fails then says so.
int FreePort() {
  const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof a;
  auto* address = reinterpret_cast<sockaddr*>(&a);  // NOLINT: socket API
  int port = 0;
  if (fd >= 0 && ::bind(fd, address, sizeof a) == 0 &&
      ::getsockname(fd, address, &size) == 0)
    port = ntohs(a.sin_port);
  if (fd >= 0)
    ::close(fd);
  return port;
}

// A pilot's keys for `frames` frames: throttle up, then turns and bursts of
// the gun, each player's a little out of step with the others', so that
// every machine's keys change the world.
std::string Script(int player, long frames) {
  std::string s = "# net_bench pilot " + std::to_string(player) + "\n";
  s += "5 key 72 down\n25 key 72 up\n";  // Up: speed
  for (long t = 40 + 7L * player; t + 40 < frames; t += 90) {
    const int turn = (t / 90 + player) % 2 ? 77 : 75;  // Right, Left
    s += std::to_string(t) + " key " + std::to_string(turn) + " down\n";
    s += std::to_string(t + 12) + " key " + std::to_string(turn) + " up\n";
    s += std::to_string(t + 15) + " key 56 down\n";  // Alt: the gun
    s += std::to_string(t + 40) + " key 56 up\n";
  }
  return s;
}

// Player `player`'s program, in its own folder under `run`.
ProgramLaunch Player(const Bench& b, const fs::path& run, int player,
                     std::vector<std::string> args) {
  const fs::path dir = run / ("p" + std::to_string(player));
  fs::create_directories(dir);
  std::ofstream(dir / "keys.zin") << Script(player, b.frames);
  args.insert(args.begin(), {b.zorv, "--headless"});
  if (b.paced)
    args.emplace_back("--paced");
  for (const char* a : {"--input", "keys.zin", "--frames"})
    args.emplace_back(a);
  args.push_back(std::to_string(b.frames));
  // A dump every 30 ticks, as the digests go: the worlds compare tick by
  // tick, whoever stopped first.
  for (const char* a : {"--dump-state", "state.jsonl", "--dump-every", "30"})
    args.emplace_back(a);
  // The player's own files stay in the run's folder.
  return ProgramLaunch{args, dir, {"XDG_DATA_HOME=" + (dir / "xdg").string()}};
}

void PrintCounts(const char* way, const RelayCounts& c) {
  std::printf(
      "  relay %s: %llu packets, %llu bytes sent on; of %llu: %llu dropped, "
      "%llu duplicated, %llu reordered, %llu over the caps\n",
      way, static_cast<unsigned long long>(c.packets),
      static_cast<unsigned long long>(c.bytes),
      static_cast<unsigned long long>(c.received),
      static_cast<unsigned long long>(c.dropped),
      static_cast<unsigned long long>(c.duplicated),
      static_cast<unsigned long long>(c.reordered),
      static_cast<unsigned long long>(c.overflowed));
}

std::string Ending(const ProgramOutcome& e) {
  if (!e.error.empty())
    return e.error;
  if (e.timedOut)
    return "killed at the time limit";
  if (e.signal)
    return "ended by signal " + std::to_string(e.signal);
  return "exit " + std::to_string(e.status);
}

// A player's dumps by their tick ("{\"Tick\":30," and the like), without
// the sounds that frame started: their loudness and pan are as each player
// hears them, from the craft that player flies.
std::map<std::string, std::string> Dumps(const fs::path& dir) {
  std::map<std::string, std::string> dumps;
  std::istringstream lines(FileBytes(dir / "state.jsonl"));
  std::string line;
  while (std::getline(lines, line)) {
    const size_t sounds = line.rfind(",\"Sounds\":");
    if (sounds != std::string::npos)
      line.erase(sounds);
    dumps[line.substr(0, line.find(','))] = line;
  }
  return dumps;
}

// One game's figures, each machine's line among them (the host's first).
struct Result {
  bool ok = true;
  double wall = 0;
  std::vector<NetLine> lines;
  int same = 0;  // joiners whose final world is the host's
};

// The payload and wire bytes of a tick, as a second at the game's 30.
double PerSecond(long long bytes, long ticks) {
  return ticks > 0
             ? 30.0 * static_cast<double>(bytes) / static_cast<double>(ticks)
             : 0;
}

double TicksPerSecond(const NetLine& n) {
  return n.seconds > 0 ? static_cast<double>(n.ticks) / n.seconds : 0;
}

// One game: ok when every program ended as a finished run does (0, or 3
// for a mission left uncompleted at the last frame) and told its figures.
Result RunOnce(const Bench& b, int run, const fs::path& root) {
  Result r;
  const fs::path dir = root / ("run" + std::to_string(run));
  const int hostPort = FreePort();
  RelaySettings rs;
  rs.targetPort = hostPort;
  rs.up = rs.down = b.link;
  rs.seed = b.seed + static_cast<uint64_t>(run);
  rs.lifetimeMs = (b.limitSeconds + 10) * 1000;
  UdpRelay relay(rs);
  if (hostPort == 0 || !relay.Ok()) {
    std::fprintf(stderr, "net_bench: no relay: %s\n", relay.Error().c_str());
    r.ok = false;
    return r;
  }

  std::vector<Program> programs;
  programs.push_back(
      StartProgram(Player(b, dir, 1,
                          {"--host", std::to_string(hostPort), "--players",
                           std::to_string(b.players), "--fly", b.mission,
                           "--seed", std::to_string(b.seed)})));
  const std::string at =
      "127.0.0.1:" + std::to_string(b.direct ? hostPort : relay.Port());
  for (int p = 2; p <= b.players; ++p)
    programs.push_back(StartProgram(Player(b, dir, p, {"--join", at})));
  const auto start = std::chrono::steady_clock::now();
  std::vector<Program*> all;
  all.reserve(programs.size());
  for (Program& p : programs)
    all.push_back(&p);
  const std::vector<ProgramOutcome> ends =
      WaitPrograms(all, b.limitSeconds * 1000);
  r.wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
          .count();
  relay.Stop();

  std::printf("run %d: %d players, %.3f s\n", run, b.players, r.wall);
  for (size_t i = 0; i < ends.size(); ++i) {
    const ProgramOutcome& e = ends[i];
    const bool finished = e.status == 0 || e.status == 3;
    r.ok = r.ok && finished;
    std::printf("  player %zu: %s\n", i + 1, Ending(e).c_str());
    if (!finished && !e.err.empty())
      std::printf("    stderr: %s", e.err.c_str());
    const NetLine net = ReadNetLine(e.err);
    r.lines.push_back(net);
    if (!net.found) {
      std::printf("    no \"net:\" line on its stderr\n");
      r.ok = false;
      continue;
    }
    std::printf("    %s\n", net.text.c_str());
    std::printf(
        "    %.1f ticks/s; a second at 30 ticks: sent %.0f B (%.0f on the "
        "wire), received %.0f B (%.0f on the wire)\n",
        TicksPerSecond(net), PerSecond(net.missionSent, net.ticks),
        PerSecond(net.wireSent, net.ticks),
        PerSecond(net.missionReceived, net.ticks),
        PerSecond(net.wireReceived, net.ticks));
  }
  if (!b.direct) {
    PrintCounts("up", relay.Up());
    PrintCounts("down", relay.Down());
  }
  const std::map<std::string, std::string> host = Dumps(dir / "p1");
  for (int p = 2; p <= b.players; ++p) {
    int compared = 0, differ = 0;
    for (const auto& [tick, line] : Dumps(dir / ("p" + std::to_string(p)))) {
      auto it = host.find(tick);
      if (it == host.end())
        continue;
      ++compared;
      differ += it->second != line;
    }
    r.same += compared > 0 && differ == 0;
    std::printf("  player %d: %d dumps compared with the host's, %d differ\n",
                p, compared, differ);
  }
  std::printf("  worlds: %d of %d joiners the same as the host's\n", r.same,
              b.players - 1);
  return r;
}

// The median of some figures and their range.
struct Spread {
  std::vector<double> values;
  void Add(double v) { values.push_back(v); }
  std::string Text(const char* format) const {
    if (values.empty())
      return "-";
    std::vector<double> v = values;
    std::sort(v.begin(), v.end());
    char text[96];
    const std::string f =
        std::string(format) + " (" + format + ".." + format + ")";
    std::snprintf(text, sizeof text, f.c_str(), v[v.size() / 2], v.front(),
                  v.back());
    return text;
  }
};

// What a game type's runs come to: the joiners' traffic each way (a
// joiner's up is its player's, its down the host's to it), the delay,
// the slowest machine's ticks a second and the longest wait of any.
struct Summary {
  Spread up, upWire, down, downWire, start, ticksPerSecond, longestWait,
      laterWait, overAFrame, laterTicksPerSecond;
  long least = 1000, most = 0;
  int runs = 0, good = 0, desynced = 0;

  void Add(const Result& r, int players) {
    ++runs;
    good += r.ok;
    desynced += r.same != players - 1;
    double slowest = 1e9, longest = 0, later = 0, over = 0, laterSlowest = 1e9;
    for (size_t i = 0; i < r.lines.size(); ++i) {
      const NetLine& n = r.lines[i];
      if (!n.found)
        continue;
      least = std::min(least, n.least);
      most = std::max(most, n.most);
      slowest = std::min(slowest, TicksPerSecond(n));
      laterSlowest = std::min(laterSlowest, n.laterTicksPerSecond);
      longest = std::max(longest, n.longestWaitMs);
      later = std::max(later, n.laterWaitMs);
      over = std::max(over, static_cast<double>(n.waitsOverAFrame));
      if (i == 0)
        continue;
      up.Add(PerSecond(n.missionSent, n.ticks));
      upWire.Add(PerSecond(n.wireSent, n.ticks));
      down.Add(PerSecond(n.missionReceived, n.ticks));
      downWire.Add(PerSecond(n.wireReceived, n.ticks));
      start.Add(static_cast<double>(n.startBytes));
    }
    if (slowest < 1e9) {
      ticksPerSecond.Add(slowest);
      laterTicksPerSecond.Add(laterSlowest);
    }
    longestWait.Add(longest);
    laterWait.Add(later);
    overAFrame.Add(over);
  }
};

void PrintSummary(const char* name, const Summary& s) {
  std::printf(
      "\n== %s: %d runs, %d finished, %d with a world unlike the "
      "host's\n",
      name, s.runs, s.good, s.desynced);
  std::printf("  input delay: %ld..%ld ticks\n", s.least, s.most);
  std::printf("  per player, B/s at 30 ticks/s, median (least..most):\n");
  std::printf("    up   %s payload, %s on the wire\n",
              s.up.Text("%.0f").c_str(), s.upWire.Text("%.0f").c_str());
  std::printf("    down %s payload, %s on the wire\n",
              s.down.Text("%.0f").c_str(), s.downWire.Text("%.0f").c_str());
  std::printf("  start packet: %s bytes\n", s.start.Text("%.0f").c_str());
  std::printf(
      "  ticks a second (slowest machine): %s; after the first "
      "second %s\n",
      s.ticksPerSecond.Text("%.1f").c_str(),
      s.laterTicksPerSecond.Text("%.1f").c_str());
  std::printf("  longest wait of a tick: %s ms; after the first second %s ms\n",
              s.longestWait.Text("%.1f").c_str(),
              s.laterWait.Text("%.1f").c_str());
  std::printf(
      "  ticks that waited over a frame after it (the most of any "
      "machine): %s\n",
      s.overAFrame.Text("%.0f").c_str());
}

bool RunGames(const Bench& b, const fs::path& root, const std::string& name,
              Summary& summary) {
  bool ok = true;
  for (int run = 1; run <= b.runs; ++run) {
    const Result r = RunOnce(b, run, root / name);
    summary.Add(r, b.players);
    ok = r.ok && ok;
  }
  return ok;
}

// The three games network play is held to, one after another, like with
// like: each game type's runs in a row.
bool Goals(Bench b, const fs::path& root) {
  struct Game {
    const char* name;
    int players;
    const char* mission;
    bool direct;
    bool paced;
    RelayLink link;
  };
  RelayLink poor;
  poor.delayMs = 100;
  poor.drop = 0.1;
  const Game games[] = {
      {"loopback, 2 players", 2, "C1M2.ZMS", true, false, {}},
      {"loopback, 4 players", 4, "C1M10.ZMS", true, false, {}},
      {"loopback, 4 players, paced", 4, "C1M10.ZMS", true, true, {}},
      {"10 % loss, 100 ms each way, 4 players", 4, "C1M10.ZMS", false, false,
       poor},
      {"10 % loss, 100 ms each way, 4 players, paced", 4, "C1M10.ZMS", false,
       true, poor},
  };
  std::vector<Summary> summaries(std::size(games));
  bool ok = true;
  for (size_t g = 0; g < std::size(games); ++g) {
    b.players = games[g].players;
    b.mission = games[g].mission;
    b.direct = games[g].direct;
    b.link = games[g].link;
    b.paced = games[g].paced;
    std::printf("\n## %s\n", games[g].name);
    ok = RunGames(b, root, "game" + std::to_string(g), summaries[g]) && ok;
  }
  for (size_t g = 0; g < std::size(games); ++g)
    PrintSummary(games[g].name, summaries[g]);
  return ok;
}

int Main(int argc, char** argv) {
  Bench b;
  if (!ParseBench(argc, argv, b))
    return 2;
  const fs::path root = fs::temp_directory_path() /
                        ("zorv_net_bench_" + std::to_string(getpid()));
  bool ok = true;
  if (b.goals) {
    bool runsGiven = false;
    for (int i = 1; i < argc; ++i)
      runsGiven = runsGiven || std::string(argv[i]) == "--runs";
    if (!runsGiven)
      b.runs = 5;
    std::printf("net_bench --goals: %ld frames, %d runs of each game\n",
                b.frames, b.runs);
    ok = Goals(b, root);
  } else {
    if (b.direct)
      std::printf("net_bench: %s, %ld frames, joined directly\n",
                  b.mission.c_str(), b.frames);
    else
      std::printf(
          "net_bench: %s, %ld frames, delay %d ms (+0..%d), loss %.3f, "
          "duplicate %.3f, reorder %.3f each way\n",
          b.mission.c_str(), b.frames, b.link.delayMs, b.link.jitterMs,
          b.link.drop, b.link.duplicate, b.link.reorder);
    Summary summary;
    ok = RunGames(b, root, "game", summary);
    PrintSummary(b.mission.c_str(), summary);
  }
  std::error_code ec;
  if (b.keep || !ok)
    std::printf("the runs' files are in %s\n", root.c_str());
  else
    fs::remove_all(root, ec);
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Main(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "net_bench: %s\n", e.what());
    return 1;
  }
}
