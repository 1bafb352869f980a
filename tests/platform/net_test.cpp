// The transport on the loopback: a host and its joiners in one process,
// each on a link of its own (net_internal.h), polled in turn. Every wait is
// a bounded number of short polls.
#include "platform/net.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/net_internal.h"

namespace {

constexpr int Host = 0;
using Kind = NetEvent::Kind;

std::vector<uint8_t> Bytes(size_t size, uint8_t seed) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<uint8_t>(seed + i * 7);
  return bytes;
}

class NetLoopback : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!NetAvailable())
      GTEST_SKIP() << "this build has no transport";
  }
  void TearDown() override {
    for (int link = NetLinkCount - 1; link >= 0; --link) {
      NetUseLink(link);
      NetClose();
    }
    NetUseLink(0);
  }

  void StartHost(int peers) {
    NetUseLink(Host);
    std::string error;
    ASSERT_TRUE(NetHostLoopback(0, peers, error)) << error;
    port_ = NetPort();
    ASSERT_GT(port_, 0);
    open_.push_back(Host);
  }
  void StartJoiner(int link) {
    NetUseLink(link);
    std::string error;
    ASSERT_TRUE(NetJoin("127.0.0.1", port_, error)) << error;
    open_.push_back(link);
  }
  // A joiner on `link` that the host numbers `number`, both told so.
  void Connect(int link, int number) {
    StartJoiner(link);
    Expect(link, Kind::Connected, 0);
    Expect(Host, Kind::Connected, number);
  }
  // Takes whatever each link has, a millisecond's wait each.
  void Pump() {
    for (int link : open_) {
      NetUseLink(link);
      NetEvent event;
      while (NetPoll(event, 1))
        events_[static_cast<size_t>(link)].push_back(event);
    }
  }
  // The next event of `link`, pumping every link until it has one (at most
  // some 2000 rounds).
  std::optional<NetEvent> Next(int link) {
    auto& queue = events_[static_cast<size_t>(link)];
    for (int round = 0; queue.empty() && round < 2000; ++round)
      Pump();
    if (queue.empty())
      return std::nullopt;
    NetEvent event = queue.front();
    queue.pop_front();
    return event;
  }
  void Expect(int link, Kind kind, int peer) {
    const std::optional<NetEvent> event = Next(link);
    ASSERT_TRUE(event.has_value())
        << "link " << link << " waited in vain for an event";
    EXPECT_EQ(event->kind, kind) << "link " << link;
    EXPECT_EQ(event->peer, peer) << "link " << link;
  }
  // Pumps for a while and says whether `link` saw nothing in that time.
  bool Quiet(int link, int rounds = 100) {
    for (int round = 0; round < rounds; ++round)
      Pump();
    return events_[static_cast<size_t>(link)].empty();
  }
  void Close(int link) {
    NetUseLink(link);
    NetClose();
    open_.erase(std::remove(open_.begin(), open_.end(), link), open_.end());
  }

  int port_ = 0;
  std::vector<int> open_;
  std::array<std::deque<NetEvent>, NetLinkCount> events_;
};

TEST_F(NetLoopback, JoinersAreNumberedInTurnAndAGoneOnesNumberIsUsedAgain) {
  StartHost(3);
  for (int link = 1; link <= 3; ++link) {
    Connect(link, link);
  }
  NetUseLink(Host);
  EXPECT_GT(NetRoundTripMs(1), 0);
  EXPECT_EQ(NetRoundTripMs(0), 0);  // the host has no peer 0
  EXPECT_EQ(NetRoundTripMs(4), 0);

  // The second leaves; the next to come is the second again.
  Close(2);
  Expect(Host, Kind::Disconnected, 2);
  NetUseLink(Host);
  EXPECT_EQ(NetRoundTripMs(2), 0);
  Connect(4, 2);

  // The host going is seen by everyone still there.
  Close(Host);
  for (int link : {1, 3, 4})
    Expect(link, Kind::Disconnected, 0);
}

TEST_F(NetLoopback, ReliablePacketsArriveWholeAndInOrderBothWays) {
  StartHost(1);
  Connect(1, 1);
  // Empty, small, larger than a datagram, and the largest there is.
  const std::vector<size_t> sizes = {0, 1, 17, 1400, 5000, 70000, NetMaxPacket};
  NetUseLink(1);
  for (size_t i = 0; i < sizes.size(); ++i)
    NetSend(0, Bytes(sizes[i], static_cast<uint8_t>(i)), true);
  NetFlush();
  NetUseLink(Host);
  NetSend(1, Bytes(300, 9), true);
  for (size_t i = 0; i < sizes.size(); ++i) {
    const std::optional<NetEvent> event = Next(Host);
    ASSERT_TRUE(event.has_value()) << "packet " << i;
    EXPECT_EQ(event->kind, Kind::Received);
    EXPECT_EQ(event->peer, 1);
    EXPECT_EQ(event->data, Bytes(sizes[i], static_cast<uint8_t>(i)))
        << "packet " << i << " of " << sizes[i] << " bytes";
  }
  const std::optional<NetEvent> back = Next(1);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->kind, Kind::Received);
  EXPECT_EQ(back->peer, 0);
  EXPECT_EQ(back->data, Bytes(300, 9));

  size_t total = 0;
  for (size_t size : sizes)
    total += size;
  NetUseLink(1);
  EXPECT_EQ(NetTrafficSoFar().packetsSent, sizes.size());
  EXPECT_EQ(NetTrafficSoFar().bytesSent, total);
  EXPECT_EQ(NetTrafficSoFar().packetsReceived, 1u);
  EXPECT_EQ(NetTrafficSoFar().bytesReceived, 300u);
  // On the wire each datagram has ENet's headers too, and a large packet
  // one a fragment; no more than a tenth on these, none of them lost.
  EXPECT_GT(NetTrafficSoFar().wireSent, total + 8 * sizes.size());
  EXPECT_LT(NetTrafficSoFar().wireSent, total + total / 10);
  EXPECT_GT(NetTrafficSoFar().wireReceived, 300u);
  EXPECT_LT(NetTrafficSoFar().wireReceived, total / 10);
  NetUseLink(Host);
  EXPECT_EQ(NetTrafficSoFar().packetsReceived, sizes.size());
  EXPECT_EQ(NetTrafficSoFar().bytesReceived, total);
  EXPECT_GT(NetTrafficSoFar().wireReceived, total + 8 * sizes.size());
  // What a link counted is still there once it is closed.
  const uint64_t wireSent = NetTrafficSoFar().wireSent;
  Close(Host);
  NetUseLink(Host);
  EXPECT_EQ(NetTrafficSoFar().bytesReceived, total);
  EXPECT_GE(NetTrafficSoFar().wireSent, wireSent);
}

TEST_F(NetLoopback, UnreliablePacketsArriveOnTheLoopback) {
  StartHost(1);
  Connect(1, 1);
  // Unsequenced: each arrives as it comes, a large one in fragments.
  const std::vector<size_t> sizes = {3, 64, 900, 4000, 20};
  NetUseLink(1);
  for (size_t i = 0; i < sizes.size(); ++i)
    NetSend(0, Bytes(sizes[i], static_cast<uint8_t>(i)), false);
  NetFlush();
  std::vector<std::vector<uint8_t>> got;
  for (size_t i = 0; i < sizes.size(); ++i) {
    const std::optional<NetEvent> event = Next(Host);
    ASSERT_TRUE(event.has_value()) << "packet " << i;
    EXPECT_EQ(event->kind, Kind::Received);
    got.push_back(event->data);
  }
  for (size_t i = 0; i < sizes.size(); ++i)
    EXPECT_NE(std::find(got.begin(), got.end(),
                        Bytes(sizes[i], static_cast<uint8_t>(i))),
              got.end())
        << "packet " << i << " of " << sizes[i] << " bytes";
}

TEST_F(NetLoopback, APacketOverTheLimitIsDroppedAndTheLinkGoesOn) {
  StartHost(1);
  Connect(1, 1);
  NetUseLink(1);
  // NetSend keeps to the limit itself ...
  NetSend(0, Bytes(NetMaxPacket + 1, 1), true);
  EXPECT_EQ(NetTrafficSoFar().packetsSent, 0u);
  // ... and the receiver drops one that did not, reliable or not.
  NetSendUnlimited(0, Bytes(NetMaxPacket + 1, 2), true);
  NetSendUnlimited(0, Bytes(NetMaxPacket + 1, 3), false);
  NetSend(0, Bytes(10, 4), true);
  NetFlush();
  const std::optional<NetEvent> event = Next(Host);
  ASSERT_TRUE(event.has_value());
  EXPECT_EQ(event->kind, Kind::Received);
  EXPECT_EQ(event->data, Bytes(10, 4));
  EXPECT_TRUE(Quiet(Host));
  NetUseLink(Host);
  EXPECT_EQ(NetTrafficSoFar().packetsReceived, 1u);
  EXPECT_EQ(NetTrafficSoFar().bytesReceived, 10u);
}

TEST_F(NetLoopback, AJoinerTooManyIsLetGoAndTheHostNeverSeesIt) {
  StartHost(3);
  for (int link = 1; link <= 3; ++link) {
    Connect(link, link);
  }
  StartJoiner(4);
  // It may hear that it reached the host before it hears it was let go.
  std::optional<NetEvent> event = Next(4);
  ASSERT_TRUE(event.has_value());
  if (event->kind == Kind::Connected)
    event = Next(4);
  ASSERT_TRUE(event.has_value());
  EXPECT_EQ(event->kind, Kind::Disconnected);
  EXPECT_TRUE(Quiet(Host));
  // Its slot is free again: once one has left, another comes in.
  Close(4);
  Close(3);
  Expect(Host, Kind::Disconnected, 3);
  Connect(4, 3);
}

TEST_F(NetLoopback, ADroppedPeerHearsItAfterWhatWasSentToIt) {
  StartHost(2);
  Connect(1, 1);
  Connect(2, 2);
  NetUseLink(Host);
  NetSend(1, Bytes(40, 5), true);
  NetDrop(1);
  const std::optional<NetEvent> refusal = Next(1);
  ASSERT_TRUE(refusal.has_value());
  EXPECT_EQ(refusal->kind, Kind::Received);
  EXPECT_EQ(refusal->data, Bytes(40, 5));
  Expect(1, Kind::Disconnected, 0);
  // The host hears nothing more of it: no Disconnected, no packet.
  NetUseLink(1);
  NetSend(0, Bytes(8, 6), true);
  NetUseLink(Host);
  NetSend(1, Bytes(8, 7), true);  // to nobody
  EXPECT_TRUE(Quiet(Host));
  // The one still there is untouched.
  NetUseLink(2);
  NetSend(0, Bytes(8, 8), true);
  const std::optional<NetEvent> event = Next(Host);
  ASSERT_TRUE(event.has_value());
  EXPECT_EQ(event->peer, 2);
  EXPECT_EQ(event->data, Bytes(8, 8));
}

TEST_F(NetLoopback, PollWaitsNoLongerThanItsTimeout) {
  using Clock = std::chrono::steady_clock;
  const auto ms = [](Clock::time_point since) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() -
                                                                 since)
        .count();
  };
  NetEvent event;
  // No link: nothing to wait for.
  Clock::time_point start = Clock::now();
  EXPECT_FALSE(NetPoll(event, 5000));
  EXPECT_LT(ms(start), 1000);

  StartHost(1);
  NetUseLink(Host);
  start = Clock::now();
  EXPECT_FALSE(NetPoll(event, 0));
  EXPECT_LT(ms(start), 1000);
  start = Clock::now();
  EXPECT_FALSE(NetPoll(event, 300));
  const auto waited = ms(start);
  EXPECT_GE(waited, 290);
  EXPECT_LT(waited, 300 + 250);

  // Packets it drops do not make it wait longer.
  Connect(1, 1);
  NetUseLink(1);
  for (int i = 0; i < 3; ++i)
    NetSendUnlimited(0, Bytes(NetMaxPacket + 1, 1), false);
  NetFlush();
  NetUseLink(Host);
  start = Clock::now();
  EXPECT_FALSE(NetPoll(event, 300));
  EXPECT_LT(ms(start), 300 + 250);
}

TEST_F(NetLoopback, OpeningIsRefusedWithTheReason) {
  struct Case {
    int port;
    int peers;
    const char* error;
  };
  const Case cases[] = {
      {-1, 1, "port -1 is not 0 to 65535"},
      {65536, 1, "port 65536 is not 0 to 65535"},
      {0, 0, "a game takes 1 to 3 joiners, not 0"},
      {0, 4, "a game takes 1 to 3 joiners, not 4"},
  };
  NetUseLink(Host);
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(NetHostLoopback(c.port, c.peers, error));
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(NetPort(), 0);
  }
  StartHost(1);
  std::string error;
  EXPECT_FALSE(NetHostLoopback(0, 1, error));
  EXPECT_EQ(error, "a network link is open already");
  EXPECT_FALSE(NetJoin("127.0.0.1", port_, error));
  EXPECT_EQ(error, "a network link is open already");
  // A second host on a port taken.
  NetUseLink(1);
  EXPECT_FALSE(NetHostLoopback(port_, 1, error));
  EXPECT_EQ(error.rfind("cannot listen on port " + std::to_string(port_), 0),
            0u)
      << error;
  EXPECT_FALSE(NetJoin("127.0.0.1", 0, error));
  EXPECT_EQ(error, "port 0 is not 1 to 65535");
  EXPECT_FALSE(NetJoin("", port_, error));
  EXPECT_EQ(error, "cannot find the host \"\"");
}

TEST(NetWithoutTransport, OpensNothingAndSaysWhy) {
  if (NetAvailable())
    GTEST_SKIP() << "this build has a transport";
  std::string error;
  EXPECT_FALSE(NetHost(24680, 3, error));
  EXPECT_EQ(error, "network play is not in this build");
  error.clear();
  EXPECT_FALSE(NetJoin("127.0.0.1", 24680, error));
  EXPECT_EQ(error, "network play is not in this build");
  NetEvent event;
  EXPECT_FALSE(NetPoll(event, 0));
  EXPECT_EQ(NetPort(), 0);
}

}  // namespace
