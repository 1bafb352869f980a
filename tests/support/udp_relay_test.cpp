// The relay the network tests put between joiners and a host: what it does
// to packets must be what a test asks of it, or those tests prove nothing.
#include "support/udp_relay.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Long enough for anything that is coming to come on a busy machine; only
// ever waited out in full when a test fails.
constexpr int Patience = 10000;
// How long a test listens for what must not come, after the relay's counts
// already say it was not sent.
constexpr int Quiet = 100;

// A plain UDP socket on 127.0.0.1, as a client or a target.
class Socket {
 public:
  // On 127.0.0.1 unless told another address of the loopback net.
  explicit Socket(uint32_t host = INADDR_LOOPBACK) {
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = Address(0);
    a.sin_addr.s_addr = htonl(host);
    EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    socklen_t size = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &size);
    port_ = ntohs(a.sin_port);
  }
  ~Socket() { ::close(fd_); }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;

  int Port() const { return port_; }

  void SendTo(int port, const std::string& text) const {
    sockaddr_in a = Address(port);
    ::sendto(fd_, text.data(), text.size(), 0, reinterpret_cast<sockaddr*>(&a),
             sizeof a);
  }

  // The next datagram and the port it came from, waiting up to `ms`.
  std::optional<std::string> Receive(int ms = Patience, int* from = nullptr) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, ms) <= 0)
      return std::nullopt;
    char buffer[2048];
    sockaddr_in a{};
    socklen_t size = sizeof a;
    const ssize_t got = ::recvfrom(fd_, buffer, sizeof buffer, 0,
                                   reinterpret_cast<sockaddr*>(&a), &size);
    if (got < 0)
      return std::nullopt;
    if (from)
      *from = ntohs(a.sin_port);
    return std::string(buffer, static_cast<size_t>(got));
  }

  // The next `n` datagrams (fewer if they stop coming).
  std::vector<std::string> ReceiveMany(size_t n) {
    std::vector<std::string> got;
    while (got.size() < n) {
      std::optional<std::string> one = Receive();
      if (!one)
        break;
      got.push_back(*one);
    }
    return got;
  }

 private:
  static sockaddr_in Address(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    return a;
  }
  int fd_ = -1;
  int port_ = 0;
};

// Waits (boundedly) for what the relay's thread is to get to.
bool Eventually(const std::function<bool()>& done) {
  const auto end = Clock::now() + std::chrono::milliseconds(Patience);
  while (!done()) {
    if (Clock::now() > end)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

std::vector<std::string> Numbered(int n) {
  std::vector<std::string> texts;
  texts.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i)
    texts.push_back("packet " + std::to_string(i));
  return texts;
}

class UdpRelayTest : public ::testing::Test {
 protected:
  // A relay to the test's target with the given changes to its settings.
  UdpRelay& Start(const std::function<void(RelaySettings&)>& change = {}) {
    RelaySettings s;
    s.targetPort = target.Port();
    if (change)
      change(s);
    relay.emplace(s);
    EXPECT_TRUE(relay->Ok()) << relay->Error();
    return *relay;
  }

  void SendAll(const std::vector<std::string>& texts) {
    for (const std::string& t : texts)
      client.SendTo(relay->Port(), t);
  }

  Socket target;
  Socket client;
  std::optional<UdpRelay> relay;
};

TEST_F(UdpRelayTest, CarriesPacketsBothWaysAndCountsThem) {
  Start();
  ASSERT_NE(relay->Port(), 0);
  client.SendTo(relay->Port(), "hello");
  int upstream = 0;
  EXPECT_EQ(target.Receive(Patience, &upstream), "hello");
  // The target sees the relay's socket for this client, not the client.
  EXPECT_NE(upstream, client.Port());
  EXPECT_NE(upstream, relay->Port());
  target.SendTo(upstream, "welcome!");
  int from = 0;
  EXPECT_EQ(client.Receive(Patience, &from), "welcome!");
  EXPECT_EQ(from, relay->Port());  // the reply comes from where it was sent

  const RelayCounts up = relay->Up(), down = relay->Down();
  EXPECT_EQ(up.received, 1u);
  EXPECT_EQ(up.packets, 1u);
  EXPECT_EQ(up.bytes, 5u);
  EXPECT_EQ(down.received, 1u);
  EXPECT_EQ(down.packets, 1u);
  EXPECT_EQ(down.bytes, 8u);
  EXPECT_EQ(up.dropped + up.duplicated + up.reordered + up.overflowed, 0u);
  EXPECT_EQ(relay->Clients(), 1);
}

TEST_F(UdpRelayTest, DropOneLosesEverythingAndDropZeroNothing) {
  Start([](RelaySettings& s) { s.up.drop = 1.0; });
  SendAll(Numbered(10));
  ASSERT_TRUE(Eventually([&] { return relay->Up().received == 10; }));
  EXPECT_EQ(relay->Up().dropped, 10u);
  EXPECT_EQ(relay->Up().packets, 0u);
  EXPECT_FALSE(target.Receive(Quiet));

  // The way down keeps its own settings: drop 0 loses nothing.
  client.SendTo(relay->Port(), "through?");
  ASSERT_TRUE(Eventually([&] { return relay->Up().received == 11; }));
  relay->Configure(RelayLink{}, RelayLink{});
  client.SendTo(relay->Port(), "now through");
  int upstream = 0;
  ASSERT_EQ(target.Receive(Patience, &upstream), "now through");
  target.SendTo(upstream, "back");
  EXPECT_EQ(client.Receive(), "back");
  EXPECT_EQ(relay->Down().dropped, 0u);
}

TEST_F(UdpRelayTest, DuplicateOneSendsEachPacketTwiceInItsPlace) {
  Start([](RelaySettings& s) { s.up.duplicate = 1.0; });
  const std::vector<std::string> sent = Numbered(4);
  SendAll(sent);
  const std::vector<std::string> got = target.ReceiveMany(8);
  std::vector<std::string> twice;
  for (const std::string& s : sent)
    twice.insert(twice.end(), {s, s});
  EXPECT_EQ(got, twice);
  EXPECT_EQ(relay->Up().duplicated, 4u);
  EXPECT_EQ(relay->Up().packets, 8u);
}

TEST_F(UdpRelayTest, DelayHoldsAPacketAtLeastItsTimeEachWay) {
  struct Case {
    int up, down, jitter;
  };
  for (const Case& c : {Case{150, 0, 0}, Case{0, 150, 0}, Case{60, 60, 40}}) {
    SCOPED_TRACE(testing::Message()
                 << c.up << "/" << c.down << " jitter " << c.jitter);
    Start([&](RelaySettings& s) {
      s.up.delayMs = c.up;
      s.down.delayMs = c.down;
      s.up.jitterMs = s.down.jitterMs = c.jitter;
    });
    const auto sent = Clock::now();
    client.SendTo(relay->Port(), "ping");
    int upstream = 0;
    ASSERT_EQ(target.Receive(Patience, &upstream), "ping");
    const auto arrived = Clock::now();
    EXPECT_GE(arrived - sent, std::chrono::milliseconds(c.up));
    target.SendTo(upstream, "pong");
    ASSERT_EQ(client.Receive(), "pong");
    EXPECT_GE(Clock::now() - arrived, std::chrono::milliseconds(c.down));
  }
}

TEST_F(UdpRelayTest, ReorderOneSwapsEachPairAndALonePacketStillGoes) {
  Start([](RelaySettings& s) {
    s.up.reorder = 1.0;
    s.reorderHoldMs = Patience;  // only the next packet lets one out
  });
  SendAll({"a", "b", "c", "d"});
  EXPECT_EQ(target.ReceiveMany(4),
            (std::vector<std::string>{"b", "a", "d", "c"}));
  EXPECT_EQ(relay->Up().reordered, 2u);

  Start([](RelaySettings& s) {
    s.up.reorder = 1.0;
    s.reorderHoldMs = 20;
  });
  client.SendTo(relay->Port(), "last");
  EXPECT_EQ(target.Receive(), "last");
  EXPECT_EQ(relay->Up().reordered, 0u);  // nothing passed it
}

TEST_F(UdpRelayTest, SeveralClientsAreKeptApart) {
  Start();
  Socket clients[3];
  std::set<int> upstreams;
  for (int i = 0; i < 3; ++i) {
    clients[i].SendTo(relay->Port(), "from " + std::to_string(i));
    int upstream = 0;
    ASSERT_EQ(target.Receive(Patience, &upstream), "from " + std::to_string(i));
    upstreams.insert(upstream);
    // Each client's upstream is its own and stays the same.
    clients[i].SendTo(relay->Port(), "again");
    int again = 0;
    ASSERT_EQ(target.Receive(Patience, &again), "again");
    EXPECT_EQ(again, upstream);
    target.SendTo(upstream, "to " + std::to_string(i));
  }
  EXPECT_EQ(upstreams.size(), 3u);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(clients[i].Receive(), "to " + std::to_string(i));
  for (Socket& c : clients)
    EXPECT_FALSE(c.Receive(Quiet));  // nobody got another's reply
  EXPECT_EQ(relay->Clients(), 3);
}

TEST_F(UdpRelayTest, TakesPacketsFrom127001Alone) {
  Start();
  Socket elsewhere(INADDR_LOOPBACK + 1);  // 127.0.0.2, same machine
  elsewhere.SendTo(relay->Port(), "from 127.0.0.2");
  // Sent after it to the same socket, so read after it: once this one is
  // through, the other was seen and passed over.
  client.SendTo(relay->Port(), "from 127.0.0.1");
  EXPECT_EQ(target.Receive(), "from 127.0.0.1");
  EXPECT_FALSE(target.Receive(Quiet));
  EXPECT_EQ(relay->Up().received, 1u);
  EXPECT_EQ(relay->Clients(), 1);
}

TEST_F(UdpRelayTest, TheSameSeedMakesTheSameChoices) {
  auto delivered = [&](uint64_t seed) {
    Start([&](RelaySettings& s) {
      s.seed = seed;
      s.up.drop = 0.5;
    });
    std::set<std::string> got;
    uint64_t sent = 0;
    for (const std::string& t : Numbered(40)) {
      client.SendTo(relay->Port(), t);
      ++sent;
      EXPECT_TRUE(Eventually([&] { return relay->Up().received == sent; }));
    }
    const RelayCounts n = relay->Up();
    while (got.size() < n.packets) {
      std::optional<std::string> one = target.Receive();
      if (!one)
        break;
      got.insert(*one);
    }
    return got;
  };
  const std::set<std::string> first = delivered(7);
  EXPECT_GT(first.size(), 0u);
  EXPECT_LT(first.size(), 40u);
  EXPECT_EQ(delivered(7), first);
  EXPECT_NE(delivered(8), first);
}

TEST_F(UdpRelayTest, HoldsNoMoreThanItsCaps) {
  Start([](RelaySettings& s) {
    s.maxQueued = 3;
    s.up.delayMs = 1000;  // all five are in before the first goes
    s.maxClients = 1;
  });
  SendAll(Numbered(5));
  ASSERT_TRUE(Eventually([&] { return relay->Up().received == 5; }));
  EXPECT_EQ(relay->Up().overflowed, 2u);
  EXPECT_EQ(target.ReceiveMany(3), Numbered(3));

  Socket second;
  second.SendTo(relay->Port(), "one too many");
  ASSERT_TRUE(Eventually([&] { return relay->Up().received == 6; }));
  EXPECT_EQ(relay->Up().overflowed, 3u);
  EXPECT_EQ(relay->Clients(), 1);
  EXPECT_FALSE(target.Receive(Quiet));
}

TEST_F(UdpRelayTest, StopsByItselfAtTheEndOfItsLifetime) {
  Start([](RelaySettings& s) { s.lifetimeMs = 50; });
  ASSERT_TRUE(Eventually([&] { return !relay->Running(); }));
  client.SendTo(relay->Port(), "too late");
  EXPECT_FALSE(target.Receive(Quiet));
  EXPECT_EQ(relay->Up().received, 0u);
}

TEST_F(UdpRelayTest, StopEndsForwardingAndMayBeCalledAgain) {
  Start([](RelaySettings& s) { s.up.delayMs = 200; });
  client.SendTo(relay->Port(), "held when stopped");
  ASSERT_TRUE(Eventually([&] { return relay->Queued() == 1; }));
  relay->Stop();
  EXPECT_FALSE(relay->Running());
  relay->Stop();
  EXPECT_FALSE(target.Receive(300));
  EXPECT_EQ(relay->Up().packets, 0u);
}

TEST_F(UdpRelayTest, RefusesToStartWithoutATarget) {
  RelaySettings s;
  s.targetPort = 0;
  UdpRelay bad(s);
  EXPECT_FALSE(bad.Ok());
  EXPECT_FALSE(bad.Running());
  EXPECT_NE(bad.Error(), "");

  Start();
  RelaySettings taken;
  taken.targetPort = target.Port();
  taken.listenPort = relay->Port();  // already the first relay's
  UdpRelay second(taken);
  EXPECT_FALSE(second.Ok());
  EXPECT_NE(second.Error().find("bind"), std::string::npos) << second.Error();
}

}  // namespace
