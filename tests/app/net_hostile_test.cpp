// The network as hostile input, met by the running game: a stranger inside
// the test process (a link of its own, net_internal.h) speaks to a headless
// host or plays host to a real joiner, and says whatever it likes. The game
// must refuse it with the reason, keep its own world and memory, and end by
// itself. Every wait is bounded, and everything stays on the loopback.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/codes.h"
#include "core/world.h"
#include "core/world_init.h"
#include "mission/mission_file.h"
#include "platform/kit.h"
#include "platform/kit_internal.h"
#include "platform/net.h"
#include "platform/net_internal.h"
#include "runner/net_packets.h"
#include "runner/net_session.h"
#include "runner/state_dump.h"
#include "runner/world_snapshot.h"
#include "support/file_bytes.h"
#include "support/programs.h"
#include "support/temp_dir.h"
#include "support/zorv_program.h"

namespace fs = std::filesystem;

namespace {

using Kind = NetEvent::Kind;
using Clock = std::chrono::steady_clock;
using Bytes = std::vector<uint8_t>;

constexpr int Limit = 60000;  // ms for any program of a test
// The stranger's link; the game's own (0) stays unused in this process.
constexpr int StrangerLink = 1;
constexpr int PortLink = 2;

fs::path GameFiles() {
  return fs::path(ZORV_BINARY).parent_path() / "share" / "zorv";
}

// A loopback port nothing holds now: the transport's own choice, let go.
int FreePort() {
  NetUseLink(PortLink);
  std::string error;
  int port = 24690;
  if (NetHostLoopback(0, 1, error))
    port = NetPort();
  NetClose();
  NetUseLink(0);
  return port;
}

// The hash a Hello must carry: the game's own, of the build's game files.
uint64_t BuildDataHash() {
  KitState& kit = Kit();
  const std::vector<std::string> before = kit.readFallback;
  kit.readFallback = {GameFiles().string()};
  const uint64_t hash = GameDataHash();
  kit.readFallback = before;
  return hash;
}

HelloPacket GoodHello() {
  HelloPacket hello;
  hello.version = ZORV_VERSION;
  hello.dataHash = BuildDataHash();
  return hello;
}

Bytes Garbage(size_t size, uint32_t seed) {
  Bytes bytes(size);
  for (uint8_t& b : bytes) {
    seed = seed * 1664525u + 1013904223u;
    b = static_cast<uint8_t>(seed >> 24);
  }
  return bytes;
}

// The stranger: one end of a link, joined to a host or hosting one joiner.
class Stranger {
 public:
  Stranger() = default;
  ~Stranger() { Close(); }
  Stranger(const Stranger&) = delete;
  Stranger& operator=(const Stranger&) = delete;

  // Connected within `ms`, the host not yet told anything.
  bool Join(int port, int ms) {
    Use();
    std::string error;
    if (!NetJoin("127.0.0.1", port, error))
      return false;
    open_ = true;
    peer_ = 0;
    NetEvent e;
    return Next(e, ms) && e.kind == Kind::Connected;
  }
  bool Host() {
    Use();
    std::string error;
    open_ = NetHostLoopback(0, 3, error);
    port_ = NetPort();
    return open_;
  }
  int Port() const { return port_; }
  // A joiner connected to the stranger's host, within `ms`.
  bool Accept(int ms) {
    NetEvent e;
    while (Next(e, ms))
      if (e.kind == Kind::Connected) {
        peer_ = e.peer;
        return true;
      }
    return false;
  }
  void Send(const Packet& packet, bool reliable = true) {
    SendBytes(WritePacket(packet), reliable);
  }
  void SendBytes(const Bytes& bytes, bool reliable = true) {
    Use();
    NetSendUnlimited(peer_, bytes, reliable);
  }
  void Flush() {
    Use();
    NetFlush();
  }
  // The next event within `ms`.
  bool Next(NetEvent& e, int ms) {
    Use();
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(ms);
    do {
      if (NetPoll(e, std::min(ms, 5)))
        return true;
    } while (Clock::now() < end);
    return false;
  }
  // The next packet of the game within `ms` for which `wanted` holds;
  // nullopt at the time or when the other end has gone (`gone` set).
  std::optional<Packet> Await(int ms,
                              const std::function<bool(const Packet&)>& wanted,
                              bool* gone = nullptr) {
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(ms);
    NetEvent e;
    while (Clock::now() < end) {
      if (!Next(e, 10))
        continue;
      if (e.kind == Kind::Disconnected) {
        if (gone)
          *gone = true;
        return std::nullopt;
      }
      std::string error;
      std::optional<Packet> packet = ReadPacket(e.data, error);
      if (packet && wanted(*packet))
        return packet;
    }
    return std::nullopt;
  }
  void Close() {
    if (!open_)
      return;
    Use();
    NetClose();
    NetUseLink(0);
    open_ = false;
  }

 private:
  static void Use() { NetUseLink(StrangerLink); }
  bool open_ = false;
  int peer_ = 0;
  int port_ = 0;
};

template <typename T>
std::function<bool(const Packet&)> Is() {
  return [](const Packet& p) { return std::holds_alternative<T>(p); };
}

// A world that restores: a mission as loaded, in flight.
Bytes FlyingWorld() {
  KitState& kit = Kit();
  const std::vector<std::string> before = kit.readFallback;
  kit.readFallback = {GameFiles().string()};
  auto w = std::make_unique<World>();
  InitWorld(*w);
  LoadMission(*w, (GameFiles() / "C1M2.ZMS").string());
  kit.readFallback = before;
  w->CurrentScreen = Screen::Mission;
  w->MissionOutcome = static_cast<int16_t>(Outcome::Running);
  return WorldSnapshot(*w);
}

// Every kind of packet in turn, whole and cut short, with values a host or
// a joiner would never send; and what is no packet of the game at all.
std::vector<Bytes> EveryKindOfPacket() {
  StartPacket badWorld;
  badWorld.world = Garbage(4000, 7);
  StartPacket hugeWorld;
  hugeWorld.world = Garbage(MaxSnapshotBytes, 8);
  hugeWorld.tick = std::numeric_limits<uint64_t>::max();
  FramesPacket frames;
  frames.first = std::numeric_limits<uint64_t>::max() - 10;
  frames.players = MaxPlayers;
  frames.keys.assign(8, {0x7ff, 0x7ff, 0x7ff, 0x7ff});
  KeysPacket keys;
  keys.first = 1;
  keys.ack = std::numeric_limits<uint64_t>::max();
  keys.keys.assign(MaxTicksPerPacket, 0x7ff);
  ScreenPacket screen;
  screen.delta = Garbage(5000, 9);
  const std::vector<Packet> kinds = {
      WelcomePacket{4},
      RefusePacket{"the stranger refuses you"},
      LobbyPacket{MaxPlayers},
      badWorld,
      hugeWorld,
      keys,
      frames,
      DigestPacket{std::numeric_limits<uint64_t>::max(), 1},
      DesyncPacket{12, 1},
      LeftPacket{2, 5, "gone"},
      EndPacket{0, "the stranger ends it"},
      screen,
  };
  std::vector<Bytes> all;
  for (const Packet& p : kinds) {
    Bytes whole = WritePacket(p);
    all.push_back(whole);
    whole.resize(whole.size() / 2);
    all.push_back(whole);
    Bytes longer = WritePacket(p);
    longer.push_back(0);
    all.push_back(longer);
  }
  // A Start claiming more world than may travel, and one cut off inside.
  Bytes claim = WritePacket(StartPacket{});
  claim.resize(claim.size() - 6);  // the count of world bytes and keys
  for (uint32_t n = MaxSnapshotBytes + 1; n != 0; n >>= 8)
    claim.push_back(static_cast<uint8_t>(n));
  claim.resize(claim.size() + 100);
  all.push_back(claim);
  all.push_back({'Z'});
  all.push_back({'Z', 0});
  all.push_back({'Z', 13});
  all.push_back({'Z', 0xff, 1, 2, 3});
  all.push_back({'z', 1});
  for (uint32_t seed = 1; seed <= 40; ++seed)
    all.push_back(Garbage(1 + seed * 37 % 900, seed));
  // Over the transport's limit: dropped before the game sees it.
  Bytes over = WritePacket(screen);
  over.resize(NetMaxPacket + 1, 0);
  all.push_back(over);
  // At the limit, a Screen whose delta is past the reader's.
  Bytes atLimit = WritePacket(ScreenPacket{});
  atLimit.resize(NetMaxPacket, 0xee);
  all.push_back(atLimit);
  return all;
}

void Write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

// A player's world at the end, without the sounds that player heard.
std::string WorldAt(const fs::path& folder) {
  nlohmann::ordered_json j = nlohmann::ordered_json::parse(
      FileBytes(folder / "dump.json"), nullptr, false);
  if (j.is_discarded())
    return "no dump in " + folder.string();
  j.erase("Sounds");
  return j.dump(1);
}

// Where two worlds part, as the line of each; empty when they are one.
std::string FirstDifference(const std::string& a, const std::string& b) {
  std::istringstream left(a), right(b);
  std::string x, y;
  for (int line = 1;; ++line) {
    const bool more = static_cast<bool>(std::getline(left, x));
    if (static_cast<bool>(std::getline(right, y)) != more || x != y)
      return "line " + std::to_string(line) + ": " + x + " | " + y;
    if (!more)
      return "";
  }
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos;
       at = text.find(what, at + 1))
    ++n;
  return n;
}

// What a program counted it received, from the line a network game ends
// with ("net: ..., received N bytes, ..."); 0 without one.
uint64_t ReceivedBytes(const std::string& err) {
  const size_t at = err.find("received ");
  return at == std::string::npos ? 0 : std::stoull(err.substr(at + 9));
}

// The host's resident memory in kB, from the system's own count.
long ResidentKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0)
      return std::stol(line.substr(6));
  return -1;
}

// A headless host of two players flying C1M2 with a course of keys.
Program StartHost(const fs::path& folder, int port, int frames);

// A host of its own folder and port, started.
struct HostedGame {
  explicit HostedGame(int frames)
      : host(StartHost(dir.Path() / "host", port, frames)) {}
  TempDir dir;
  int port = FreePort();
  Program host;
  std::string HostsWorld() const { return WorldAt(dir.Path() / "host"); }
};

Program StartHost(const fs::path& folder, int port, int frames) {
  Write(folder / "keys.zin",
        "10 key 72 down\n40 key 56 down\n70 key 75 down\n"
        "85 key 75 up\n210 key 56 up\n");
  return StartProgram(ZorvProgram(
      folder, {"--host", std::to_string(port), "--players", "2", "--fly",
               "C1M2.ZMS", "--seed", "5", "--input", "keys.zin", "--frames",
               std::to_string(frames), "--dump-state", "dump.json"}));
}

// ---- a stranger the host does not take ----------------------------------

// Whatever a stranger sends before a Hello the host takes changes nothing:
// each Hello that differs is refused with what differs, and a real joiner
// then plays the game to the world it has without the stranger.
TEST(NetHostile, AStrangersPacketsAreRefusedAndChangeNothing) {
  if (!NetAvailable())
    GTEST_SKIP() << "this build has no transport";
  struct Refusal {
    const char* what;
    HelloPacket hello;
    std::string reason;
  };
  HelloPacket otherProtocol = GoodHello();
  otherProtocol.protocol = NetProtocol + 1;
  HelloPacket otherVersion = GoodHello();
  otherVersion.version = "0.0.1";
  HelloPacket otherData = GoodHello();
  otherData.dataHash ^= 1;
  const std::string version = ZORV_VERSION;
  const Refusal refusals[] = {
      {"another protocol", otherProtocol,
       "the network protocols differ (host " + std::to_string(NetProtocol) +
           ", joiner " + std::to_string(NetProtocol + 1) + ")"},
      {"another version", otherVersion,
       "the game versions differ (host " + version + ", joiner 0.0.1)"},
      {"other data files", otherData,
       "the game's data files differ from the host's"},
  };
  const std::vector<Bytes> barrage = EveryKindOfPacket();
  constexpr int Frames = 200;
  std::string worlds[2];
  for (int stranger = 0; stranger < 2; ++stranger) {
    SCOPED_TRACE(stranger ? "with the stranger" : "without");
    HostedGame g(Frames);
    const int port = g.port;
    if (stranger) {
      for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.what);
        Stranger s;
        ASSERT_TRUE(s.Join(port, 10000));
        for (size_t i = 0; i < barrage.size(); ++i)
          s.SendBytes(barrage[i], i % 2 == 0);
        s.Flush();
        s.Send(r.hello);
        s.Flush();
        bool gone = false;
        const std::optional<Packet> answer = s.Await(
            5000, [](const Packet&) { return true; }, &gone);
        ASSERT_TRUE(answer && std::holds_alternative<RefusePacket>(*answer))
            << "gone " << gone;
        EXPECT_EQ(std::get<RefusePacket>(*answer).reason, r.reason);
        s.Await(
            3000, [](const Packet&) { return false; }, &gone);
        EXPECT_TRUE(gone) << "the refused stranger is let go";
      }
    }
    const fs::path joinerDir = g.dir.Path() / "joiner";
    Write(joinerDir / "keys.zin", "30 key 72 down\n60 key 57 down\n");
    Program joiner = StartProgram(ZorvProgram(
        joinerDir,
        {"--join", "127.0.0.1:" + std::to_string(port), "--input", "keys.zin",
         "--frames", std::to_string(Frames), "--dump-state", "dump.json"}));
    const std::vector<ProgramOutcome> o =
        WaitPrograms({&g.host, &joiner}, Limit);
    const std::string told = o[0].err + o[1].err;
    ASSERT_EQ(o[0].status, 3) << told;  // --frames: not completed
    ASSERT_EQ(o[1].status, 0) << told;
    EXPECT_EQ(Count(o[0].err, "JOINED"), 1u) << told;
    if (stranger) {
      // The barrage reached the host: one packet of it at the transport's
      // limit for each refusal.
      EXPECT_GT(ReceivedBytes(o[0].err), std::size(refusals) * NetMaxPacket)
          << told;
    }
    worlds[stranger] = g.HostsWorld();
    ASSERT_NE(worlds[stranger].find("\"Tick\": 200"), std::string::npos);
    EXPECT_EQ(FirstDifference(WorldAt(joinerDir), worlds[stranger]), "");
  }
  EXPECT_EQ(FirstDifference(worlds[1], worlds[0]), "");
}

// A stranger who never says Hello holds none of the host's places for
// long, however much else it says: it is let go as a silent one is.
TEST(NetHostile, AStrangerWhoNeverSaysHelloIsLetGo) {
  if (!NetAvailable())
    GTEST_SKIP() << "this build has no transport";
  HostedGame g(100);
  Stranger s;
  ASSERT_TRUE(s.Join(g.port, 10000));
  bool gone = false;
  // Some 12 s of packets a host reads, twice a second: past the 5 s.
  for (int i = 0; i < 24 && !gone; ++i) {
    s.Send(LobbyPacket{2});
    s.Send(DigestPacket{static_cast<uint64_t>(i), 1});
    s.Flush();
    s.Await(
        500, [](const Packet&) { return false; }, &gone);
  }
  s.Close();
  kill(g.host.Pid(), SIGKILL);  // it waits for a second player
  EXPECT_TRUE(gone);
}

// ---- a stranger the host takes --------------------------------------------

constexpr uint16_t CrewMask =
    ActionBit(FlightAction::TurnLeft) | ActionBit(FlightAction::Bolt);
constexpr uint16_t OtherMask = ActionBit(FlightAction::Faster) |
                               ActionBit(FlightAction::TurnRight) |
                               ActionBit(FlightAction::Torpedo);
// The stranger's keys end here, counted from the Start's tick; then it
// says nothing more.
constexpr uint64_t CrewTicks = 300;

struct CrewRun {
  bool welcomed = false;
  bool started = false;
  bool lost = false;  // refused, dropped or told to stop while it played
  uint64_t start = 0;
  uint64_t held = 0;  // the rows it holds without a gap
  long rssBefore = -1, rssAfter = -1;
  size_t flooded = 0;
  double silentSeconds = 0;  // from its last word to its drop
};

KeysPacket KeysFor(uint64_t first, size_t count, uint16_t mask, uint64_t ack) {
  KeysPacket k;
  k.first = first;
  k.ack = ack;
  k.keys.assign(count, mask);
  return k;
}

// What a taken player may say that must change nothing: keys for ticks the
// host cannot hold yet or has played, keys of no action, a Hello again,
// digests of ticks to come, and what only a host says.
void SayEverythingOnce(Stranger& s, const CrewRun& run) {
  const uint64_t h = run.held;
  const uint64_t max = std::numeric_limits<uint64_t>::max();
  // Beyond how far ahead keys are kept (the host is at most 64 ticks past
  // h, and keeps 8 + 64 ticks ahead of itself), yet inside the game.
  s.Send(KeysFor(h + 150, MaxTicksPerPacket, OtherMask, h), false);
  s.Send(KeysFor(uint64_t{1} << 40, MaxTicksPerPacket, OtherMask, h), false);
  s.Send(
      KeysFor(max - (MaxTicksPerPacket - 1), MaxTicksPerPacket, OtherMask, h),
      false);
  s.Send(KeysFor(0, MaxTicksPerPacket, OtherMask, h), false);
  s.Send(KeysFor(1, MaxTicksPerPacket, OtherMask, h), true);
  s.Send(KeysFor(run.start, MaxTicksPerPacket, OtherMask, h), true);
  // Keys of no action, for ticks the host keeps.
  s.Send(KeysFor(h + 65, MaxTicksPerPacket, 0xffff, h), false);
  s.Send(KeysFor(h + 65, 1, 1u << FlightActionCount, h), true);
  s.Send(GoodHello());
  s.Send(DigestPacket{run.start + 100000, 12345});
  s.Send(DigestPacket{run.start + 100000, 12345});
  s.Send(DigestPacket{run.start + CrewTicks + 5000, 1});
  StartPacket start;
  start.world = FlyingWorld();
  FramesPacket frames;
  frames.first = h + 1;
  frames.players = 2;
  frames.keys.assign(10, {OtherMask, OtherMask, 0, 0});
  const std::vector<Packet> hostsOwn = {
      WelcomePacket{2},   RefusePacket{"no"},    LobbyPacket{4}, start, frames,
      DesyncPacket{h, 1}, LeftPacket{2, h, "x"}, ScreenPacket{},
  };
  for (const Packet& p : hostsOwn)
    s.Send(p);
  for (uint32_t seed = 1; seed <= 20; ++seed)
    s.SendBytes(Garbage(seed * 13, seed), seed % 2 == 0);
  s.Flush();
}

// Thousands of Keys packets, each for ticks of its own far ahead: none of
// them may be kept. Sent reliably, so that all of them reach the host (a
// flood sent unreliably mostly stops in the flooder's own transport, which
// throttles it), and before the keys that follow on the same channel.
void Flood(Stranger& s, CrewRun& run) {
  constexpr size_t Packets = 20000;
  for (size_t i = 0; i < Packets; ++i) {
    s.Send(KeysFor(run.held + 1000 + i * MaxTicksPerPacket, MaxTicksPerPacket,
                   CrewMask, run.held));
    if (i % 50 == 0) {
      s.Flush();
      NetEvent e;
      while (s.Next(e, 0))
        if (e.kind == Kind::Disconnected)
          run.lost = true;
    }
  }
  s.Flush();
  run.flooded = Packets;
}

// Plays player 2 from the Start to CrewTicks with CrewMask held, and, when
// `hostile`, says all it should not on the way: keys repeated and out of
// order, keys the host must not keep, a flood. Then falls silent, and
// waits (servicing the link, saying nothing) until the host drops it.
void PlayAsCrew(Stranger& s, bool hostile, pid_t host, CrewRun& run) {
  s.Send(GoodHello());
  s.Flush();
  const std::optional<Packet> welcome = s.Await(10000, Is<WelcomePacket>());
  run.welcomed = welcome.has_value();
  if (!run.welcomed)
    return;
  const std::optional<Packet> start = s.Await(20000, Is<StartPacket>());
  run.started = start.has_value();
  if (!run.started)
    return;
  const auto& st = std::get<StartPacket>(*start);
  run.start = st.tick;
  run.held = st.tick + st.delay;
  const uint64_t last = st.tick + CrewTicks;
  bool said = false, flooded = false;
  Clock::time_point lastWord = Clock::now();
  const Clock::time_point end = Clock::now() + std::chrono::seconds(40);
  while (run.held < last && Clock::now() < end && !run.lost) {
    const uint64_t count =
        std::min<uint64_t>(MaxTicksPerPacket, last - run.held);
    const KeysPacket k = KeysFor(run.held + 1, count, CrewMask, run.held);
    if (hostile && count > 32) {
      // The later half first, then the whole, twice over.
      s.Send(KeysFor(run.held + 33, count - 32, CrewMask, run.held), false);
      s.Send(k, false);
      s.Send(k, true);
    }
    s.Send(k, false);
    s.Flush();
    lastWord = Clock::now();
    if (hostile && !said && run.held >= run.start + 30) {
      SayEverythingOnce(s, run);
      said = true;
    }
    if (hostile && !flooded && run.held >= run.start + 60) {
      run.rssBefore = ResidentKb(host);
      Flood(s, run);
      flooded = true;
    }
    NetEvent e;
    if (!s.Next(e, 5))
      continue;
    if (e.kind == Kind::Disconnected) {
      run.lost = true;
      break;
    }
    std::string error;
    const std::optional<Packet> p = ReadPacket(e.data, error);
    if (!p)
      continue;
    if (const auto* f = std::get_if<FramesPacket>(&*p)) {
      if (f->first <= run.held + 1 && f->first + f->keys.size() > run.held + 1)
        run.held = f->first + f->keys.size() - 1;
    } else if (!std::holds_alternative<LobbyPacket>(*p)) {
      run.lost = true;  // a Refuse, a Desync, a Left, an End
    }
  }
  // The host holds the flood by now: the keys it played came after it.
  if (hostile)
    run.rssAfter = ResidentKb(host);
  bool gone = false;
  s.Await(
      20000, [](const Packet&) { return false; }, &gone);
  if (gone)
    run.silentSeconds =
        std::chrono::duration<double>(Clock::now() - lastWord).count();
}

// A player the host took may say anything: its keys move its own craft
// alone, nothing it says past the rules is kept, the host's memory stays
// as it was, and once it falls silent it is dropped and the host plays on
// to the end of its frames.
TEST(NetHostile, ATakenPlayerMovesItsOwnCraftAloneWhateverItSends) {
  if (!NetAvailable())
    GTEST_SKIP() << "this build has no transport";
  constexpr int Frames = 420;
  std::string worlds[2];
  for (int hostile = 0; hostile < 2; ++hostile) {
    SCOPED_TRACE(hostile ? "hostile" : "calm");
    HostedGame g(Frames);
    Stranger s;
    ASSERT_TRUE(s.Join(g.port, 10000));
    CrewRun run;
    PlayAsCrew(s, hostile != 0, g.host.Pid(), run);
    s.Close();
    const ProgramOutcome o = WaitProgram(g.host, Limit);
    ASSERT_TRUE(run.welcomed && run.started) << o.err;
    EXPECT_FALSE(run.lost) << o.err;
    EXPECT_EQ(run.held, run.start + CrewTicks) << o.err;
    EXPECT_EQ(o.status, 3) << o.err;  // --frames: not completed
    EXPECT_NE(o.err.find("PLAYER 2 WAS SILENT FOR 5 S AND WAS DROPPED"),
              std::string::npos)
        << o.err;
    worlds[hostile] = g.HostsWorld();
    EXPECT_NE(worlds[hostile].find("\"Tick\": " + std::to_string(Frames)),
              std::string::npos)
        << worlds[hostile].substr(0, 200);
    if (hostile) {
      // The flood reached the host.
      EXPECT_GT(ReceivedBytes(o.err),
                run.flooded *
                    WritePacket(KeysFor(0, MaxTicksPerPacket, 0, 0)).size());
      ASSERT_GT(run.rssBefore, 0);
      EXPECT_LT(run.rssAfter - run.rssBefore, 50 * 1024)
          << "kB, from " << run.rssBefore;
    }
    std::cerr << "[ figures ] " << (hostile ? "hostile" : "calm")
              << ": resident " << run.rssBefore << " -> " << run.rssAfter
              << " kB, dropped " << run.silentSeconds
              << " s after its last word; host's "
              << o.err.substr(std::min(o.err.find("net:"), o.err.size()));
  }
  EXPECT_EQ(FirstDifference(worlds[1], worlds[0]), "");
}

// Digests of ticks to come, however many, take no room from the true ones:
// after 64 of them a wrong digest of a tick the host has played still
// stops the game at that tick.
TEST(NetHostile, DigestsOfTicksToComeHideNoDesync) {
  if (!NetAvailable())
    GTEST_SKIP() << "this build has no transport";
  HostedGame g(600);
  Stranger s;
  ASSERT_TRUE(s.Join(g.port, 10000));
  s.Send(GoodHello());
  s.Flush();
  ASSERT_TRUE(s.Await(10000, Is<WelcomePacket>()));
  const std::optional<Packet> start = s.Await(20000, Is<StartPacket>());
  ASSERT_TRUE(start);
  const auto& st = std::get<StartPacket>(*start);
  for (uint64_t i = 1; i <= 64; ++i)
    s.Send(DigestPacket{(st.tick / 30 + 100 + i) * 30, 1});
  const uint64_t due = (st.tick / 30 + 2) * 30;  // a digest tick ahead
  uint64_t held = st.tick + st.delay;
  bool passed = false;
  const Clock::time_point end = Clock::now() + std::chrono::seconds(20);
  while (!passed && Clock::now() < end) {
    s.Send(KeysFor(held + 1, 8, 0, held), true);
    held += 8;
    s.Flush();
    // The host hands out rows past `due` once it has played it.
    passed = s.Await(200, [due](const Packet& p) {
                const auto* f = std::get_if<FramesPacket>(&p);
                return f && f->first + f->keys.size() > due + 1;
              }).has_value();
  }
  ASSERT_TRUE(passed);
  s.Send(DigestPacket{due, 1});  // not the host's
  s.Flush();
  const ProgramOutcome o = WaitProgram(g.host, Limit);
  EXPECT_EQ(o.status, 1) << o.err;
  EXPECT_NE(o.err.find("out of step at tick " + std::to_string(due)),
            std::string::npos)
      << o.err;
}

// ---- a stranger as host -----------------------------------------------------

// A mission's start as a host sends it: C1M2 at tick 50, two players.
StartPacket FlyingStart() {
  StartPacket s;
  s.tick = 50;
  s.clockStart = 12 * 3600.0;
  s.players = 2;
  s.delay = 2;
  s.pauseSince = 12 * 3600.0;
  s.world = FlyingWorld();
  s.missionHash = Fnv1a64(s.world.data(), s.world.size());
  return s;
}

// A real joiner started in `dir`, joined to the stranger as its host and
// welcomed as player 2.
bool TakeAJoiner(Stranger& s, const fs::path& dir, Program& joiner) {
  if (!s.Host())
    return false;
  joiner = StartProgram(ZorvProgram(
      dir,
      {"--join", "127.0.0.1:" + std::to_string(s.Port()), "--frames", "300"}));
  if (!s.Accept(10000) || !s.Await(5000, Is<HelloPacket>()))
    return false;
  s.Send(WelcomePacket{2});
  s.Flush();
  return true;
}

// A real joiner taken by a stranger who then sends what no host would: it
// ends with a message naming what went wrong, status 1, within the limit.
TEST(NetHostile, AJoinerOfAStrangeHostEndsWithTheReason) {
  if (!NetAvailable())
    GTEST_SKIP() << "this build has no transport";
  const StartPacket flying = FlyingStart();
  auto startWith = [&flying](const std::function<void(StartPacket&)>& change) {
    StartPacket s = flying;
    change(s);
    // As a host would: the digest is of the world it sends.
    s.missionHash = Fnv1a64(s.world.data(), s.world.size());
    return s;
  };
  using Act = std::function<void(Stranger&)>;
  struct Case {
    const char* what;
    Act act;
    const char* says;
  } cases[] = {
      {"garbage",
       [](Stranger& s) {
         for (uint32_t seed = 1; seed <= 30; ++seed)
           s.SendBytes(Garbage(seed * 29, seed), seed % 2 == 0);
       },
       "the host left the game"},
      {"a Start whose world is not the one its digest is of",
       [&](Stranger& s) {
         StartPacket p = flying;
         p.missionHash ^= 1;
         s.Send(p);
       },
       "the host's mission arrived damaged"},
      {"a Start whose world is garbage",
       [&](Stranger& s) {
         s.Send(startWith([](StartPacket& p) { p.world = Garbage(3000, 3); }));
       },
       "the host's mission could not be read: "},
      {"a Start whose world is cut short",
       [&](Stranger& s) {
         s.Send(startWith(
             [](StartPacket& p) { p.world.resize(p.world.size() / 2); }));
       },
       "the host's mission could not be read: "},
      {"a Start with no world",
       [&](Stranger& s) {
         s.Send(startWith([](StartPacket& p) { p.world.clear(); }));
       },
       "the host's mission could not be read: "},
      {"a Start past the reader's limit, then one that cannot be read",
       [&](Stranger& s) {
         s.Send(startWith([](StartPacket& p) {
           p.world = Garbage(MaxSnapshotBytes + 1, 4);
         }));
         s.Send(startWith([](StartPacket& p) { p.world = Garbage(10, 5); }));
       },
       "the host's mission could not be read: "},
      {"a Start at the last tick there is",
       [&](Stranger& s) {
         s.Send(startWith([](StartPacket& p) {
           p.tick = std::numeric_limits<uint64_t>::max() - 1;
         }));
       },
       "could not be read: its tick 18446744073709551614 is past a year"},
      {"a Start with a clock of no day",
       [&](Stranger& s) {
         s.Send(startWith([](StartPacket& p) { p.clockStart = 1e18; }));
       },
       "could not be read: its clock 1000000000000000000.000000 is not a time"},
      {"Frames for ticks out of range",
       [&](Stranger& s) {
         s.Send(startWith([](StartPacket&) {}));
         for (uint64_t first :
              {uint64_t{0}, uint64_t{10}, uint64_t{53 + 65}, uint64_t{1} << 50,
               std::numeric_limits<uint64_t>::max() - 63}) {
           FramesPacket f;
           f.first = first;
           f.players = MaxPlayers;
           f.delay = 30;
           f.keys.assign(MaxTicksPerPacket, {0x7ff, 0x7ff, 0x7ff, 0x7ff});
           s.Send(f, false);
           s.Send(f, true);
         }
       },
       "the host left the game"},
      {"a Screen whose delta does not fit",
       [](Stranger& s) {
         for (uint32_t seed = 1; seed <= 5; ++seed) {
           ScreenPacket screen;
           screen.delta = Garbage(seed * 2000, seed);
           s.Send(screen);
         }
         ScreenPacket longest;
         longest.delta.assign(MaxScreenDeltaBytes, 0xff);
         s.Send(longest);
       },
       "the host left the game"},
      {"a Refuse after the Welcome",
       [](Stranger& s) { s.Send(RefusePacket{"not you after all"}); },
       "the host refused: not you after all"},
      {"a Desync",
       [](Stranger& s) {
         s.Send(DesyncPacket{77, 2});
       },
       "out of step at tick 77"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    Stranger s;
    Program joiner;
    ASSERT_TRUE(TakeAJoiner(s, dir.Path(), joiner));
    c.act(s);
    s.Flush();
    // Heard long enough to act on all of it, then gone.
    s.Await(300, [](const Packet&) { return false; });
    s.Close();
    const ProgramOutcome o = WaitProgram(joiner, 20000);
    EXPECT_FALSE(o.timedOut);
    EXPECT_EQ(o.status, 1) << o.err;
    EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
  }
}

// Rows for ticks it cannot use yet, thousands of them, are not kept: the
// joiner's memory stays as it was, and it plays on with the rows it needs.
TEST(NetHostile, AJoinerKeepsNoRowsFarFromItsOwn) {
  if (!NetAvailable())
    GTEST_SKIP() << "this build has no transport";
  TempDir dir;
  Stranger s;
  Program joiner;
  ASSERT_TRUE(TakeAJoiner(s, dir.Path(), joiner));
  const StartPacket start = FlyingStart();
  s.Send(start);
  s.Flush();
  // The joiner holds rows up to the start's tick and delay; a flood of
  // rows past the next 64, and of rows before them.
  const uint64_t held = start.tick + start.delay;
  s.Await(300, [](const Packet&) { return false; });
  const long before = ResidentKb(joiner.Pid());
  constexpr size_t Packets = 20000;
  size_t flooded = 0;
  for (size_t i = 0; i < Packets; ++i) {
    FramesPacket f;
    f.first = i % 8 == 0 ? i % start.tick
                         : held + MaxTicksPerPacket + 1 + i * MaxTicksPerPacket;
    f.players = 2;
    f.delay = start.delay;
    f.keys.assign(MaxTicksPerPacket, {0, CrewMask, 0, 0});
    flooded += WritePacket(f).size();
    s.Send(f);
    if (i % 50 == 0)
      s.Await(0, [](const Packet&) { return false; });
  }
  // Then the rows it needs, after the flood on the same channel: its
  // digest at tick 60 says it has read all of it.
  FramesPacket next;
  next.first = held + 1;
  next.players = 2;
  next.delay = start.delay;
  next.keys.assign(20, {});
  s.Send(next);
  s.Flush();
  const std::optional<Packet> digest = s.Await(20000, [](const Packet& p) {
    const auto* d = std::get_if<DigestPacket>(&p);
    return d != nullptr && d->tick == 60;
  });
  const long after = ResidentKb(joiner.Pid());
  s.Close();
  const ProgramOutcome o = WaitProgram(joiner, 20000);
  ASSERT_TRUE(digest.has_value()) << o.err;
  ASSERT_GT(before, 0);
  EXPECT_LT(after - before, 50 * 1024) << "kB, from " << before;
  EXPECT_GT(ReceivedBytes(o.err), flooded);  // the flood reached it
  EXPECT_EQ(o.status, 1) << o.err;
  EXPECT_NE(o.err.find("the host left the game"), std::string::npos) << o.err;
  std::cerr << "[ figures ] joiner: resident " << before << " -> " << after
            << " kB\n";
}

}  // namespace
