// The transport over ENet: channel 0 carries the reliable packets (in
// order), channel 1 the others (unsequenced: a late one is not held back
// for an earlier one). Each peer's number lives in its ENet data, so that
// an event of a peer the game no longer knows (refused, dropped) is
// recognised and swallowed.
#include <enet/enet.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/net.h"
#include "platform/net_internal.h"

namespace {

constexpr uint8_t ReliableChannel = 0;
constexpr uint8_t UnreliableChannel = 1;
constexpr size_t ChannelCount = 2;
constexpr int MaxJoiners = 3;
// ENet itself reassembles packets up to twice the game's limit, so that one
// a little too large is received whole and dropped here while the link goes
// on; a larger one never takes more memory than this.
constexpr size_t EnetPacketLimit = 2 * NetMaxPacket;
// ENet resends a reliable packet not acknowledged within its round trip
// and four times the variance, and, at each service, sends before it reads
// what arrived. The game services it once a frame, so on a fast link
// (a few ms) each reliable packet, the world at a start above all, would go
// twice, its acknowledgement waiting unread. The variance is kept at this
// much at least: a resend after 100 ms and more.
constexpr enet_uint32 LeastVarianceMs = 25;
// How long NetClose waits for its peers to take their farewell before it
// goes without it.
constexpr int CloseWaitMs = 300;

struct Link {
  ENetHost* host = nullptr;
  bool hosting = false;
  int port = 0;
  int seats = 0;
  // The joiner's host at 0, the host's joiners at 1..3.
  std::array<ENetPeer*, MaxJoiners + 1> peers{};
  NetTraffic traffic;
};

std::array<Link, NetLinkCount> links;
int current = 0;

Link& Current() {
  return links[current];
}

// A peer's ENet data points at its number: null is a peer the game does not
// know.
std::array<int, MaxJoiners + 1> numbers = {0, 1, 2, 3};
void SetNumber(ENetPeer* peer, int number) {
  peer->data = number < 0 ? nullptr : &numbers[static_cast<size_t>(number)];
}
int NumberOf(const ENetPeer* peer) {
  return peer->data == nullptr ? -1 : *static_cast<const int*>(peer->data);
}

ENetPeer* PeerOf(const Link& link, int peer) {
  if (link.host == nullptr || peer < 0 || peer > MaxJoiners)
    return nullptr;
  return link.peers[static_cast<size_t>(peer)];
}

bool Initialized(std::string& error) {
  static const bool ok = enet_initialize() == 0;
  if (!ok)
    error = "the network layer cannot start";
  return ok;
}

bool Opening(const Link& link, std::string& error) {
  if (link.host != nullptr) {
    error = "a network link is open already";
    return false;
  }
  return Initialized(error);
}

bool PortWithin(int port, int lowest, std::string& error) {
  if (port >= lowest && port <= 65535)
    return true;
  error = "port " + std::to_string(port) + " is not " + std::to_string(lowest) +
          " to 65535";
  return false;
}

ENetHost* MakeHost(const ENetAddress* address, size_t peers) {
  ENetHost* host = enet_host_create(address, peers, ChannelCount, 0, 0);
  if (host != nullptr)
    host->maximumPacketSize = EnetPacketLimit;
  return host;
}

void KeepResendsApart(Link& link) {
  for (ENetPeer* peer : link.peers)
    if (peer != nullptr && peer->roundTripTimeVariance < LeastVarianceMs)
      peer->roundTripTimeVariance = LeastVarianceMs;
}

void Send(int peer, const std::vector<uint8_t>& bytes, bool reliable) {
  Link& link = Current();
  ENetPeer* to = PeerOf(link, peer);
  if (to == nullptr)
    return;
  // A large unreliable packet goes in unreliable fragments: lost, it is
  // lost whole, as a small one is.
  const enet_uint32 flags = reliable ? ENET_PACKET_FLAG_RELIABLE
                                     : ENET_PACKET_FLAG_UNSEQUENCED |
                                           ENET_PACKET_FLAG_UNRELIABLE_FRAGMENT;
  KeepResendsApart(link);
  ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), flags);
  if (packet == nullptr)
    return;
  if (enet_peer_send(to, reliable ? ReliableChannel : UnreliableChannel,
                     packet) != 0) {
    enet_packet_destroy(packet);
    return;
  }
  link.traffic.bytesSent += bytes.size();
  ++link.traffic.packetsSent;
}

// Makes a game event of an ENet one; false when the game is not to see it.
bool Deliver(Link& link, ENetEvent& in, NetEvent& out) {
  const int number = NumberOf(in.peer);
  switch (in.type) {
    case ENET_EVENT_TYPE_CONNECT: {
      if (!link.hosting) {
        out = {NetEvent::Kind::Connected, 0, {}};
        return number == 0;
      }
      // The lowest number free, or refused: the joiner hears at once that
      // it was let go, and its slot is free again for the next.
      for (int n = 1; n <= link.seats; ++n) {
        if (link.peers[static_cast<size_t>(n)] == nullptr) {
          link.peers[static_cast<size_t>(n)] = in.peer;
          SetNumber(in.peer, n);
          out = {NetEvent::Kind::Connected, n, {}};
          return true;
        }
      }
      SetNumber(in.peer, -1);
      enet_peer_disconnect_now(in.peer, 0);
      return false;
    }
    case ENET_EVENT_TYPE_DISCONNECT:
      SetNumber(in.peer, -1);
      if (number < 0)
        return false;
      link.peers[static_cast<size_t>(number)] = nullptr;
      out = {NetEvent::Kind::Disconnected, number, {}};
      return true;
    case ENET_EVENT_TYPE_RECEIVE: {
      ENetPacket* packet = in.packet;
      const bool keep = number >= 0 && packet->dataLength <= NetMaxPacket;
      if (keep) {
        out = {NetEvent::Kind::Received, number,
               std::vector<uint8_t>(packet->data,
                                    packet->data + packet->dataLength)};
        link.traffic.bytesReceived += packet->dataLength;
        ++link.traffic.packetsReceived;
      }
      enet_packet_destroy(packet);
      return keep;
    }
    case ENET_EVENT_TYPE_NONE:
      break;
  }
  return false;
}

// ENet keeps its own counts in 32 bits: taken into the link's after each
// call that may send or receive, so that they never wrap.
void CountWire(Link& link) {
  ENetHost* host = link.host;
  if (host == nullptr)
    return;
  link.traffic.wireSent += host->totalSentData;
  link.traffic.wireReceived += host->totalReceivedData;
  host->totalSentData = 0;
  host->totalReceivedData = 0;
}

using Clock = std::chrono::steady_clock;

int MsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        deadline - Clock::now())
                        .count();
  return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

bool NetAvailable() {
  return true;
}

namespace {

bool HostOn(const char* ip, int port, int peers, std::string& error) {
  Link& link = Current();
  if (!Opening(link, error))
    return false;
  if (!PortWithin(port, 0, error))
    return false;
  if (peers < 1 || peers > MaxJoiners) {
    error = "a game takes 1 to " + std::to_string(MaxJoiners) +
            " joiners, not " + std::to_string(peers);
    return false;
  }
  ENetAddress address{};
  address.host = ENET_HOST_ANY;
  if (ip != nullptr && enet_address_set_host_ip(&address, ip) != 0) {
    error = std::string("cannot listen on ") + ip;
    return false;
  }
  address.port = static_cast<enet_uint16>(port);
  // One slot more than the game takes: a joiner too many is let in far
  // enough to be told no, rather than left to time out.
  errno = 0;
  ENetHost* host = MakeHost(&address, static_cast<size_t>(peers) + 1);
  if (host == nullptr) {
    error = "cannot listen on port " + std::to_string(port);
    if (errno != 0)
      error += std::string(": ") + std::strerror(errno);
    return false;
  }
  link = Link{};
  link.host = host;
  link.hosting = true;
  link.port = host->address.port;
  link.seats = peers;
  return true;
}

}  // namespace

bool NetHost(int port, int peers, std::string& error) {
  return HostOn(nullptr, port, peers, error);
}

bool NetHostLoopback(int port, int peers, std::string& error) {
  return HostOn("127.0.0.1", port, peers, error);
}

bool NetJoin(const std::string& host, int port, std::string& error) {
  Link& link = Current();
  if (!Opening(link, error))
    return false;
  if (!PortWithin(port, 1, error))
    return false;
  ENetAddress address{};
  if (host.empty() || enet_address_set_host(&address, host.c_str()) != 0) {
    error = "cannot find the host \"" + host + "\"";
    return false;
  }
  address.port = static_cast<enet_uint16>(port);
  ENetHost* client = MakeHost(nullptr, 1);
  if (client == nullptr) {
    error = "cannot open a network link";
    return false;
  }
  ENetPeer* peer = enet_host_connect(client, &address, ChannelCount, 0);
  if (peer == nullptr) {
    enet_host_destroy(client);
    error = "cannot connect to " + host;
    return false;
  }
  link = Link{};
  link.host = client;
  link.port = port;
  link.peers[0] = peer;
  SetNumber(peer, 0);
  return true;
}

int NetPort() {
  return Current().host != nullptr ? Current().port : 0;
}

bool NetPoll(NetEvent& event, int timeoutMs) {
  Link& link = Current();
  if (link.host == nullptr)
    return false;
  const Clock::time_point deadline =
      Clock::now() + std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 0);
  ENetEvent in{};
  KeepResendsApart(link);
  int got = enet_host_service(link.host, &in,
                              static_cast<enet_uint32>(MsLeft(deadline)));
  CountWire(link);
  while (got > 0) {
    if (Deliver(link, in, event))
      return true;
    // Past the deadline only the events ENet holds already are taken, so
    // that a stream of swallowed packets cannot keep the caller waiting.
    const int left = MsLeft(deadline);
    got = left > 0 ? enet_host_service(link.host, &in,
                                       static_cast<enet_uint32>(left))
                   : enet_host_check_events(link.host, &in);
    CountWire(link);
  }
  return false;
}

void NetSend(int peer, const std::vector<uint8_t>& bytes, bool reliable) {
  if (bytes.size() <= NetMaxPacket)
    Send(peer, bytes, reliable);
}

void NetSendUnlimited(int peer, const std::vector<uint8_t>& bytes,
                      bool reliable) {
  Send(peer, bytes, reliable);
}

void NetFlush() {
  if (Current().host != nullptr) {
    KeepResendsApart(Current());
    enet_host_flush(Current().host);
    CountWire(Current());
  }
}

int NetRoundTripMs(int peer) {
  const ENetPeer* p = PeerOf(Current(), peer);
  if (p == nullptr || p->state != ENET_PEER_STATE_CONNECTED)
    return 0;
  return static_cast<int>(p->roundTripTime);
}

void NetDrop(int peer) {
  Link& link = Current();
  ENetPeer* p = PeerOf(link, peer);
  if (p == nullptr)
    return;
  // After what was sent to it (a refusal, say) has arrived.
  enet_peer_disconnect_later(p, 0);
  SetNumber(p, -1);
  link.peers[static_cast<size_t>(peer)] = nullptr;
}

void NetClose() {
  Link& link = Current();
  if (link.host == nullptr)
    return;
  ENetHost* host = link.host;
  for (size_t i = 0; i < host->peerCount; ++i) {
    ENetPeer* p = &host->peers[i];
    if (p->state != ENET_PEER_STATE_DISCONNECTED)
      enet_peer_disconnect_later(p, 0);
  }
  const auto open = [host] {
    for (size_t i = 0; i < host->peerCount; ++i)
      if (host->peers[i].state != ENET_PEER_STATE_DISCONNECTED)
        return true;
    return false;
  };
  const Clock::time_point deadline =
      Clock::now() + std::chrono::milliseconds(CloseWaitMs);
  ENetEvent in{};
  while (open() && MsLeft(deadline) > 0) {
    if (enet_host_service(host, &in,
                          static_cast<enet_uint32>(MsLeft(deadline))) > 0 &&
        in.type == ENET_EVENT_TYPE_RECEIVE)
      enet_packet_destroy(in.packet);
  }
  // Whoever did not answer in time is told once more, without waiting.
  for (size_t i = 0; i < host->peerCount; ++i)
    enet_peer_disconnect_now(&host->peers[i], 0);
  CountWire(link);
  enet_host_destroy(host);
  const NetTraffic traffic = link.traffic;
  link = Link{};
  link.traffic = traffic;
}

NetTraffic NetTrafficSoFar() {
  return Current().traffic;
}

void NetUseLink(int link) {
  if (link >= 0 && link < NetLinkCount)
    current = link;
}
