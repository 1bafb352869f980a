// The network transport: datagrams between one host and up to three peers
// that joined it, each sent reliably (in order, resent until received) or
// not (may be lost, repeated or come out of order). One link per program.
// The desktop build carries it over ENet; a build without a transport
// (the browser's, for now) answers NetAvailable() false and opens nothing.
// Nothing here includes ENet.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Largest datagram either side sends or takes; a larger one that arrives is
// dropped by the transport before the game sees it.
constexpr size_t NetMaxPacket = 1 << 20;

struct NetEvent {
  enum class Kind : uint8_t { None, Connected, Received, Disconnected };
  Kind kind = Kind::None;
  // The host numbers its peers 1..3 in the order they connected (a number
  // is used again once its peer has gone); a joiner's one peer, the host,
  // is 0.
  int peer = 0;
  std::vector<uint8_t> data;  // Received
};

// What the game gave the transport and took from it, and beside it what
// went on the wire: the UDP datagrams' bytes, ENet's headers, acks, pings,
// resends and the handshake included, the UDP and IP headers not.
struct NetTraffic {
  uint64_t bytesSent = 0;
  uint64_t bytesReceived = 0;
  uint64_t wireSent = 0;
  uint64_t wireReceived = 0;
  uint64_t packetsSent = 0;
  uint64_t packetsReceived = 0;
};

bool NetAvailable();
// Listens on `port` of every address (0 lets the system choose; NetPort
// tells which) for at most `peers` joiners.
bool NetHost(int port, int peers, std::string& error);
// Starts to connect to a host; a Connected event follows, or a Disconnected
// one if it cannot be reached.
bool NetJoin(const std::string& host, int port, std::string& error);
int NetPort();
// The next event, waiting up to `timeoutMs` for one (0: only what is there
// already). False when there is none.
bool NetPoll(NetEvent& event, int timeoutMs);
void NetSend(int peer, const std::vector<uint8_t>& bytes, bool reliable);
// Sends what NetSend queued now, rather than at the next NetPoll.
void NetFlush();
// The smoothed round trip to a peer in milliseconds (0 before it is known).
int NetRoundTripMs(int peer);
// Tells the peer and forgets it; its Disconnected event does not follow.
void NetDrop(int peer);
// Sends what is queued, tells every peer and closes the link.
void NetClose();
NetTraffic NetTrafficSoFar();
