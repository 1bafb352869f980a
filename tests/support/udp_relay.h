// A UDP relay on 127.0.0.1 for the network-play tests and benchmark: it
// stands between joiners and a host, and may delay, drop, repeat or reorder
// what passes, so that a test sees how the game bears a poor link.
//
// Every client address that sends to the relay gets its own upstream socket
// to the target, so that the target tells several clients apart by address
// as it would without the relay, and each reply goes back to the client it
// answers. The relay works on a thread of its own and is bounded: it stops
// by itself after its lifetime, caps the packets it holds and the clients it
// takes, and never speaks to anything but 127.0.0.1.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

// What happens to the packets going one way.
struct RelayLink {
  int delayMs = 0;   // every packet is held this long ...
  int jitterMs = 0;  // ... and 0..jitterMs more, chosen per packet
  // The share of packets (0..1) that are lost, sent twice, or held back to
  // go out behind the next packet of the same client and way.
  double drop = 0;
  double duplicate = 0;
  double reorder = 0;
};

struct RelaySettings {
  int targetPort = 0;  // 127.0.0.1:targetPort
  int listenPort = 0;  // 0: the system chooses (UdpRelay::Port tells)
  RelayLink up;        // client -> target
  RelayLink down;      // target -> client
  // The choices of each way come from a source of their own seeded by this,
  // so that a run with the same traffic makes the same choices.
  uint64_t seed = 1;
  int lifetimeMs = 120000;
  size_t maxQueued = 4096;  // packets held at once, over both ways
  int maxClients = 16;
  // A packet held back for reordering goes out alone after this long if no
  // other packet comes to pass it, so that the last packet is never lost.
  int reorderHoldMs = 100;
};

// What went one way. `packets` and `bytes` count what was sent on, copies
// included; `duplicated` counts the copies alone.
struct RelayCounts {
  uint64_t received = 0;
  uint64_t packets = 0;
  uint64_t bytes = 0;
  uint64_t dropped = 0;     // chosen to be lost
  uint64_t duplicated = 0;  // extra copies sent
  uint64_t reordered = 0;   // held back behind a later packet
  uint64_t overflowed = 0;  // lost because the queue or client cap was full
};

class UdpRelay {
 public:
  // Opens the sockets and starts the thread; Ok() tells whether it could.
  explicit UdpRelay(const RelaySettings& settings);
  ~UdpRelay();
  UdpRelay(const UdpRelay&) = delete;
  UdpRelay& operator=(const UdpRelay&) = delete;

  bool Ok() const { return error_.empty(); }
  const std::string& Error() const { return error_; }
  int Port() const { return port_; }
  // Stops forwarding; packets still held are lost. Waits for the thread.
  void Stop();
  // False once stopped, by Stop or at the end of its lifetime.
  bool Running() const { return running_; }
  // Changes what happens to packets from now on (a test may cut the link
  // halfway through a run with drop 1).
  void Configure(const RelayLink& up, const RelayLink& down);
  RelayCounts Up() const;
  RelayCounts Down() const;
  int Clients() const;
  // Packets held now, over both ways.
  size_t Queued() const;

 private:
  struct State;
  void Run();

  std::string error_;
  int port_ = 0;
  std::atomic<bool> running_{false};
  int wake_[2] = {-1, -1};  // a pipe: a byte on it ends the thread's wait
  std::unique_ptr<State> state_;
  mutable std::mutex mutex_;  // guards state_'s settings and counts
  std::thread thread_;
};
