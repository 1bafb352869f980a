// Network play as players meet it: a headless host and its joiners on the
// loopback, each a program of its own, most of them through a relay that
// delays, drops, repeats and reorders what passes. Every run is bounded by
// the programs' time limit and the relay's lifetime.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/net.h"
#include "support/file_bytes.h"
#include "support/programs.h"
#include "support/temp_dir.h"
#include "support/udp_relay.h"
#include "support/zorv_program.h"

namespace fs = std::filesystem;

namespace {

constexpr int Limit = 90000;  // ms for a whole game of programs

// A free UDP port of 127.0.0.1: one the system hands out for port 0.
int FreePort() {
  const int s = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t n = sizeof a;
  const bool ok = bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
                  getsockname(s, reinterpret_cast<sockaddr*>(&a), &n) == 0;
  close(s);
  return ok ? ntohs(a.sin_port) : 24681;
}

void Write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

// Each player flies a course of their own: turns, speed and bolts at
// ticks of their own, so that every player's keys leave their mark.
std::string Course(int player) {
  const int t = 10 * player;
  return std::to_string(t) + " key 72 down\n" + std::to_string(t + 30) +
         " key 56 down\n" + std::to_string(t + 60) + " key " +
         (player % 2 ? "75" : "77") + " down\n" + std::to_string(t + 75) +
         " key " + (player % 2 ? "75" : "77") + " up\n" +
         std::to_string(t + 200) + " key 56 up\n";
}

struct Game {
  TempDir dir;
  int port = FreePort();
  std::vector<std::unique_ptr<UdpRelay>> relays;
  std::vector<Program> programs;

  fs::path Folder(int player) const {
    return dir.Path() / ("p" + std::to_string(player));
  }
  // The host, player 1, with its recording; `extra` after the rest.
  void Host(int players, const std::string& mission, int frames,
            const std::vector<std::string>& extra = {}) {
    Write(Folder(1) / "keys.zin", Course(1));
    std::vector<std::string> args = {"--host",       std::to_string(port),
                                     "--players",    std::to_string(players),
                                     "--fly",        mission,
                                     "--seed",       "5",
                                     "--input",      "keys.zin",
                                     "--frames",     std::to_string(frames),
                                     "--dump-state", "dump.json",
                                     "--record",     "game.zrc"};
    args.insert(args.end(), extra.begin(), extra.end());
    programs.push_back(StartProgram(ZorvProgram(Folder(1), args)));
  }
  // A joiner, through a relay of its own when `link` is given.
  void Join(int player, int frames, const RelayLink* link = nullptr,
            const std::vector<std::string>& extra = {}) {
    int to = port;
    if (link) {
      RelaySettings s;
      s.targetPort = port;
      s.up = s.down = *link;
      s.seed = static_cast<uint64_t>(player);
      relays.push_back(std::make_unique<UdpRelay>(s));
      to = relays.back()->Port();
    }
    Write(Folder(player) / "keys.zin", Course(player));
    std::vector<std::string> args = {
        "--join",       "127.0.0.1:" + std::to_string(to),
        "--input",      "keys.zin",
        "--frames",     std::to_string(frames),
        "--dump-state", "dump.json"};
    args.insert(args.end(), extra.begin(), extra.end());
    programs.push_back(StartProgram(ZorvProgram(Folder(player), args)));
  }
  std::vector<ProgramOutcome> Wait() {
    std::vector<Program*> all;
    for (Program& p : programs)
      all.push_back(&p);
    return WaitPrograms(all, Limit);
  }
  // A player's world at the end: the dump without the sounds, which are
  // what that player heard from their own craft.
  std::string Dump(int player) const {
    return WorldOf(FileBytes(Folder(player) / "dump.json"));
  }
  static std::string WorldOf(const std::string& dump) {
    nlohmann::ordered_json j =
        nlohmann::ordered_json::parse(dump, nullptr, false);
    if (j.is_discarded())
      return "not a dump: " + dump.substr(0, 80);
    j.erase("Sounds");
    return j.dump(1);
  }
};

// The first line where two dumps part, rather than both whole.
std::string Parting(const std::string& a, const std::string& b) {
  size_t line = 1, at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at])
    line += a[at++] == '\n';
  auto lineAt = [&](const std::string& s) {
    const size_t from = s.rfind('\n', at == 0 ? 0 : at - 1);
    const size_t start = from == std::string::npos ? 0 : from + 1;
    return s.substr(start, s.find('\n', at) - start);
  };
  return a == b ? ""
                : "line " + std::to_string(line) + ": " + lineAt(a) + " / " +
                      lineAt(b);
}

// The input delay's range a player's "net:" line tells, or {-1, -1}.
std::pair<int, int> DelayRange(const std::string& err) {
  static const std::regex line(R"(net: delay \d+ ticks \((\d+)\.\.(\d+)\))");
  std::smatch m;
  if (!std::regex_search(err, m, line))
    return {-1, -1};
  return {std::stoi(m[1]), std::stoi(m[2])};
}

std::string Outcomes(const std::vector<ProgramOutcome>& o) {
  std::string text;
  for (size_t i = 0; i < o.size(); ++i)
    text += "player " + std::to_string(i + 1) + ": status " +
            std::to_string(o[i].status) +
            (o[i].timedOut ? " (timed out)" : "") + "\n" + o[i].err;
  return text;
}

// A poor link: late, uneven, lossy, repeating and out of order.
RelayLink PoorLink() {
  RelayLink link;
  link.delayMs = 15;
  link.jitterMs = 10;
  link.drop = 0.1;
  link.duplicate = 0.05;
  link.reorder = 0.1;
  return link;
}

// Two, three and four players: every machine ends on the same world, and
// the host's recording replays it on one machine to that world.
TEST(NetPlay, EveryPlayerEndsOnTheSameWorldAndTheRecordingReplaysIt) {
  if (!NetAvailable())
    GTEST_SKIP() << "network play is not in this build";
  struct Case {
    int players;
    const char* mission;
    const char* side;
  } cases[] = {
      {2, "C1M2.ZMS", "coop"},
      {3, "C1M2.ZMS", "versus"},
      {4, "C1M10.ZMS", "coop"},
  };
  const RelayLink link = PoorLink();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.players) + " players, " + c.side);
    Game g;
    const int frames = 240;
    g.Host(c.players, c.mission, frames, {"--side", c.side});
    for (int p = 2; p <= c.players; ++p)
      g.Join(p, frames, &link);
    const std::vector<ProgramOutcome> o = g.Wait();
    ASSERT_EQ(o[0].status, 3) << Outcomes(o);  // --frames: not completed
    for (int p = 2; p <= c.players; ++p)
      EXPECT_EQ(o[p - 1].status, 0) << Outcomes(o);
    const std::string host = g.Dump(1);
    ASSERT_NE(host.find("\"Tick\": 240"), std::string::npos)
        << host.substr(0, 80);
    ASSERT_NE(host.find("\"CrewSlot\""), std::string::npos);
    for (int p = 2; p <= c.players; ++p)
      EXPECT_EQ(Parting(g.Dump(p), host), "") << "player " << p;
    EXPECT_GT(g.relays[0]->Up().dropped, 0u);  // the link was poor
    // Every player tells the delays it played at: the host's, each of them
    // a tick at least (a joiner may miss the host's last change).
    const auto [hostLeast, hostMost] = DelayRange(o[0].err);
    EXPECT_GE(hostLeast, 1) << o[0].err;
    for (int p = 2; p <= c.players; ++p) {
      const auto [least, most] = DelayRange(o[p - 1].err);
      EXPECT_GE(least, hostLeast) << "player " << p << ": " << o[p - 1].err;
      EXPECT_LE(most, hostMost) << "player " << p;
      EXPECT_LE(least, most) << "player " << p;
    }

    Program replay = StartProgram(ZorvProgram(
        g.Folder(1),
        {"--playdemo", "game.zrc", "--dump-state", "replayed.json"}));
    const ProgramOutcome r = WaitProgram(replay, Limit);
    EXPECT_EQ(r.status, 3) << r.err;  // as recorded: not completed, no drift
    EXPECT_EQ(
        Parting(Game::WorldOf(FileBytes(g.Folder(1) / "replayed.json")), host),
        "");
    if (c.players != 2)
      continue;
    // Seen as each player saw it: another picture of the same world.
    std::string pictures[2];
    for (int view = 1; view <= 2; ++view) {
      const std::string png = "view" + std::to_string(view) + ".png";
      Program seen = StartProgram(ZorvProgram(
          g.Folder(1), {"--playdemo", "game.zrc", "--view",
                        std::to_string(view), "--screenshot", "200:" + png}));
      const ProgramOutcome v = WaitProgram(seen, Limit);
      EXPECT_EQ(v.status, 3) << v.err;  // and no drift from the recording
      pictures[view - 1] = FileBytes(g.Folder(1) / png);
    }
    EXPECT_FALSE(pictures[0].empty());
    EXPECT_NE(pictures[0], pictures[1]);
  }
}

// The joiner's keys are its own craft's: without them the world differs.
TEST(NetPlay, TheSecondPlayersKeysChangeTheWorld) {
  if (!NetAvailable())
    GTEST_SKIP() << "network play is not in this build";
  std::string dumps[2];
  for (int idle = 0; idle < 2; ++idle) {
    Game g;
    g.Host(2, "C1M2.ZMS", 200);
    g.Join(2, 200);
    if (idle)
      Write(g.Folder(2) / "keys.zin", "");
    const std::vector<ProgramOutcome> o = g.Wait();
    ASSERT_EQ(o[1].status, 0) << Outcomes(o);
    dumps[idle] = g.Dump(1);
  }
  EXPECT_NE(Parting(dumps[0], dumps[1]), "");
}

// Whether a player's standard error tells `text`.
bool Says(const ProgramOutcome& o, const std::string& text) {
  return o.err.find(text) != std::string::npos;
}

// The cut-off player is player 2 or 3, by the order the two joined in.
bool Dropped(const ProgramOutcome& o) {
  return Says(o, " WAS SILENT FOR 5 S AND WAS DROPPED") ||
         Says(o, " LEFT THE GAME");
}

// A player whose link goes dead is dropped after 5 s; the others are told
// and play on to the same world. The player cut off ends with the reason.
TEST(NetPlay, APlayerCutOffIsDroppedAndTheOthersPlayOn) {
  if (!NetAvailable())
    GTEST_SKIP() << "network play is not in this build";
  Game g;
  RelayLink link;
  link.delayMs = 20;
  g.Host(3, "C1M2.ZMS", 900, {"--side", "versus"});
  g.Join(2, 900, &link);
  g.Join(3, 900, &link);
  std::this_thread::sleep_for(std::chrono::milliseconds(3000));
  RelayLink dead;
  dead.drop = 1;
  g.relays[0]->Configure(dead, dead);
  const std::vector<ProgramOutcome> o = g.Wait();
  EXPECT_EQ(o[0].status, 3) << Outcomes(o);
  // Silent for 5 s by the game's own count, or timed out by the transport
  // about then: either way the others are told.
  EXPECT_TRUE(Dropped(o[0])) << Outcomes(o);
  EXPECT_EQ(o[1].status, 1) << Outcomes(o);
  EXPECT_TRUE(Says(o[1], "the host was silent for 5 s")) << Outcomes(o);
  EXPECT_EQ(o[2].status, 0) << Outcomes(o);
  EXPECT_TRUE(Dropped(o[2])) << Outcomes(o);
  EXPECT_EQ(Parting(g.Dump(3), g.Dump(1)), "");
}

// A host that dies ends the game for every joiner, with a message.
TEST(NetPlay, AHostKilledEndsTheGameForAll) {
  if (!NetAvailable())
    GTEST_SKIP() << "network play is not in this build";
  Game g;
  RelayLink link;
  link.delayMs = 20;
  g.Host(2, "C1M2.ZMS", 100000);
  g.Join(2, 100000, &link);
  std::this_thread::sleep_for(std::chrono::milliseconds(3000));
  kill(g.programs[0].Pid(), SIGKILL);
  const std::vector<ProgramOutcome> o = g.Wait();
  EXPECT_EQ(o[0].signal, SIGKILL);
  EXPECT_EQ(o[1].status, 1) << Outcomes(o);
  EXPECT_TRUE(Says(o[1], "the host")) << Outcomes(o);
  EXPECT_FALSE(o[1].timedOut);
}

// Esc on a joiner leaves the game; its craft flies on with no keys.
TEST(NetPlay, EscOnAJoinerLeavesAndTheHostPlaysOn) {
  if (!NetAvailable())
    GTEST_SKIP() << "network play is not in this build";
  Game g;
  g.Host(2, "C1M2.ZMS", 300);
  g.Join(2, 300);
  Write(g.Folder(2) / "keys.zin", "100 key 1 down\n");
  const std::vector<ProgramOutcome> o = g.Wait();
  EXPECT_EQ(o[0].status, 3) << Outcomes(o);
  EXPECT_TRUE(Says(o[0], "PLAYER 2 LEFT THE GAME")) << Outcomes(o);
  EXPECT_EQ(o[1].status, 0) << Outcomes(o);
  EXPECT_NE(g.Dump(1).find("\"Tick\": 300"), std::string::npos);
}

// Esc on the host ends the mission for every player at the same frame.
TEST(NetPlay, EscOnTheHostEndsTheMissionForAll) {
  if (!NetAvailable())
    GTEST_SKIP() << "network play is not in this build";
  Game g;
  g.Host(2, "C1M2.ZMS", 1000);
  Write(g.Folder(1) / "keys.zin", Course(1) + "250 key 1 down\n");
  g.Join(2, 1000);
  const std::vector<ProgramOutcome> o = g.Wait();
  EXPECT_EQ(o[0].status, 3) << Outcomes(o);  // abandoned
  EXPECT_EQ(o[1].status, 0) << Outcomes(o);
  const std::string host = g.Dump(1);
  EXPECT_NE(host.find("\"MissionOutcome\": 2"), std::string::npos);
  EXPECT_EQ(Parting(g.Dump(2), host), "");
}

// A game whose data files differ from the host's is refused at once.
TEST(NetPlay, AJoinerWithOtherDataFilesIsRefused) {
  if (!NetAvailable())
    GTEST_SKIP() << "network play is not in this build";
  Game g;
  const fs::path data = g.dir.Path() / "data";
  fs::copy(fs::path(ZORV_BINARY).parent_path() / "share" / "zorv", data,
           fs::copy_options::recursive);
  {
    std::ofstream shapes(data / "CAPITOL.SHP", std::ios::app);
    shapes << "\n";
  }
  g.Host(2, "C1M2.ZMS", 100);
  g.Join(2, 100, nullptr, {"--data", data.string()});
  std::vector<Program*> joiner = {&g.programs[1]};
  const std::vector<ProgramOutcome> o = WaitPrograms(joiner, Limit);
  EXPECT_EQ(o[0].status, 1) << o[0].err;
  EXPECT_TRUE(
      Says(o[0], "refused: the game's data files differ from the host's"))
      << o[0].err;
  kill(g.programs[0].Pid(), SIGKILL);
}

// A fault planted in one player's world is caught at the next digest, at
// its tick, and every player writes their world there for dumpdiff.
TEST(NetPlay, WorldsOutOfStepStopTheGameAtTheDigestsTick) {
  if (!NetAvailable())
    GTEST_SKIP() << "network play is not in this build";
  Game g;
  g.Host(2, "C1M2.ZMS", 600);
  g.Join(2, 600, nullptr, {"--test-desync", "100"});
  const std::vector<ProgramOutcome> o = g.Wait();
  for (const ProgramOutcome& each : o) {
    EXPECT_EQ(each.status, 1) << Outcomes(o);
    EXPECT_TRUE(Says(each, "out of step at tick 120")) << Outcomes(o);
  }
  for (int p = 1; p <= 2; ++p) {
    bool found = false;
    for (const auto& e : fs::recursive_directory_iterator(g.Folder(p)))
      found = found || e.path().filename() ==
                           "desync-player" + std::to_string(p) + ".jsonl";
    EXPECT_TRUE(found) << "player " << p;
  }
}

// Whatever a headless host is asked, it says why it cannot.
TEST(NetPlay, AMissionWithoutACraftForEveryPlayerIsRefusedBeforeItStarts) {
  if (!NetAvailable())
    GTEST_SKIP() << "network play is not in this build";
  Game g;
  g.Host(2, "C1M1.ZMS", 100);
  const std::vector<ProgramOutcome> o = g.Wait();
  EXPECT_EQ(o[0].status, 2);
  EXPECT_TRUE(Says(o[0], "C1M1.ZMS: no craft for player 2")) << o[0].err;
}

}  // namespace
