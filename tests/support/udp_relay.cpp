#include "support/udp_relay.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Time = Clock::time_point;

// The largest datagram UDP carries; a relay that cut packets short would
// hand the game faults the network never makes.
constexpr size_t MaxDatagram = 65536;

// A small generator of its own rather than the library's distributions, so
// that a seed makes the same choices on every build.
struct Choices {
  uint64_t state;
  uint64_t Next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // True for a share p of the draws: never for 0, always for 1.
  bool Chance(double p) {
    return static_cast<double>(Next() >> 11) * 0x1.0p-53 < p;
  }
  int Below(int n) {
    return n <= 0 ? 0 : static_cast<int>(Next() % static_cast<uint64_t>(n));
  }
};

sockaddr_in Loopback(int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(port));
  return a;
}

sockaddr* AsAddress(sockaddr_in& a) {
  return reinterpret_cast<sockaddr*>(&a);  // NOLINT: the socket API's way
}

// A non-blocking UDP socket bound to 127.0.0.1:port; -1 with `error` set
// when it cannot be had.
int OpenSocket(int port, std::string& error) {
  const int fd =
      ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    error = std::string("socket: ") + std::strerror(errno);
    return -1;
  }
  sockaddr_in a = Loopback(port);
  if (::bind(fd, AsAddress(a), sizeof a) != 0) {
    error =
        "bind 127.0.0.1:" + std::to_string(port) + ": " + std::strerror(errno);
    ::close(fd);
    return -1;
  }
  return fd;
}

bool SameAddress(const sockaddr_in& a, const sockaddr_in& b) {
  return a.sin_addr.s_addr == b.sin_addr.s_addr && a.sin_port == b.sin_port;
}

}  // namespace

enum Way { WayUp = 0, WayDown = 1 };

struct Packet {
  int client = 0;
  Way way = WayUp;
  std::vector<uint8_t> data;
};

struct Held {
  Packet packet;
  int copies = 1;
  Time due;
  Time deadline;  // goes out alone then if nothing has passed it
};

struct Client {
  sockaddr_in address{};
  int fd = -1;  // connected to the target
  std::optional<Held> held[2];
};

struct UdpRelay::State {
  RelaySettings settings;
  int listen = -1;
  Choices choices[2];
  RelayCounts counts[2];
  std::vector<Client> clients;
  // Packets waiting for their time, in the order they go out: by due time,
  // then by the order they were put in.
  std::map<std::pair<Time, uint64_t>, Packet> queue;
  uint64_t order = 0;
  size_t held = 0;

  const RelayLink& Link(Way way) const {
    return way == WayUp ? settings.up : settings.down;
  }

  void Put(Time due, const Packet& p, int copies) {
    for (int i = 0; i < copies; ++i)
      queue.emplace(std::make_pair(due, order++), p);
  }

  // A packet that came in from a client (up) or the target (down). The
  // same draws are made for every packet, whatever is chosen, so that one
  // choice does not shift the ones after it.
  void Take(Packet p, Time now) {
    const RelayLink& link = Link(p.way);
    Choices& c = choices[p.way];
    RelayCounts& n = counts[p.way];
    ++n.received;
    const bool lose = c.Chance(link.drop);
    const int copies = c.Chance(link.duplicate) ? 2 : 1;
    const bool holdBack = c.Chance(link.reorder);
    const Time due = now + std::chrono::milliseconds(
                               link.delayMs + c.Below(link.jitterMs + 1));
    if (lose) {
      ++n.dropped;
      return;
    }
    if (queue.size() + held + copies > settings.maxQueued) {
      ++n.overflowed;
      return;
    }
    std::optional<Held>& slot = clients[p.client].held[p.way];
    if (!slot && holdBack) {
      slot = Held{std::move(p), copies, due,
                  now + std::chrono::milliseconds(settings.reorderHoldMs)};
      held += copies;
      return;
    }
    n.duplicated += copies - 1;
    Put(due, p, copies);
    if (slot) {
      ++n.reordered;
      Release(slot, std::max(slot->due, due));
    }
  }

  void Release(std::optional<Held>& slot, Time due) {
    counts[slot->packet.way].duplicated += slot->copies - 1;
    Put(due, slot->packet, slot->copies);
    held -= slot->copies;
    slot.reset();
  }

  // Sends what is due and lets out held packets whose wait is over; the
  // time of the next thing to do.
  Time Work(Time now, Time end) {
    for (Client& client : clients)
      for (std::optional<Held>& slot : client.held)
        if (slot && slot->deadline <= now)
          Release(slot, slot->due);
    while (!queue.empty() && queue.begin()->first.first <= now) {
      Send(queue.begin()->second);
      queue.erase(queue.begin());
    }
    Time next = end;
    if (!queue.empty())
      next = std::min(next, queue.begin()->first.first);
    for (const Client& client : clients)
      for (const std::optional<Held>& slot : client.held)
        if (slot)
          next = std::min(next, slot->deadline);
    return next;
  }

  void Send(const Packet& p) {
    Client& client = clients[p.client];
    ssize_t sent = 0;
    if (p.way == WayUp) {
      sent = ::send(client.fd, p.data.data(), p.data.size(), 0);
    } else {
      sent = ::sendto(listen, p.data.data(), p.data.size(), 0,
                      AsAddress(client.address), sizeof client.address);
    }
    if (sent < 0)
      return;  // a target not (yet) listening: the network loses it too
    ++counts[p.way].packets;
    counts[p.way].bytes += p.data.size();
  }

  // The client of `from`, opened on its first packet; -1 past the cap.
  int ClientOf(const sockaddr_in& from, std::string& error) {
    for (size_t i = 0; i < clients.size(); ++i)
      if (SameAddress(clients[i].address, from))
        return static_cast<int>(i);
    if (static_cast<int>(clients.size()) >= settings.maxClients)
      return -1;
    Client c;
    c.address = from;
    c.fd = OpenSocket(0, error);
    if (c.fd < 0)
      return -1;
    sockaddr_in target = Loopback(settings.targetPort);
    if (::connect(c.fd, AsAddress(target), sizeof target) != 0) {
      error = std::string("connect: ") + std::strerror(errno);
      ::close(c.fd);
      return -1;
    }
    clients.push_back(c);
    return static_cast<int>(clients.size()) - 1;
  }
};

UdpRelay::UdpRelay(const RelaySettings& settings)
    : state_(std::make_unique<State>()) {
  state_->settings = settings;
  state_->choices[WayUp].state = settings.seed * 2 + 1;
  state_->choices[WayDown].state = settings.seed * 2 + 2;
  if (settings.targetPort <= 0 || settings.targetPort > 65535) {
    error_ = "no target port";
    return;
  }
  state_->listen = OpenSocket(settings.listenPort, error_);
  if (state_->listen < 0)
    return;
  sockaddr_in bound{};
  socklen_t size = sizeof bound;
  ::getsockname(state_->listen, AsAddress(bound), &size);
  port_ = ntohs(bound.sin_port);
  if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) {
    error_ = std::string("pipe: ") + std::strerror(errno);
    return;
  }
  running_ = true;
  thread_ = std::thread([this] { Run(); });
}

UdpRelay::~UdpRelay() {
  Stop();
  for (const Client& c : state_->clients)
    ::close(c.fd);
  if (state_->listen >= 0)
    ::close(state_->listen);
  for (int fd : wake_)
    if (fd >= 0)
      ::close(fd);
}

void UdpRelay::Stop() {
  if (wake_[1] >= 0) {
    const char byte = 1;
    (void)!::write(wake_[1], &byte, 1);
  }
  if (thread_.joinable())
    thread_.join();
  running_ = false;
}

void UdpRelay::Configure(const RelayLink& up, const RelayLink& down) {
  std::lock_guard<std::mutex> lock(mutex_);
  state_->settings.up = up;
  state_->settings.down = down;
}

RelayCounts UdpRelay::Up() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return state_->counts[WayUp];
}

RelayCounts UdpRelay::Down() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return state_->counts[WayDown];
}

int UdpRelay::Clients() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(state_->clients.size());
}

size_t UdpRelay::Queued() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return state_->queue.size() + state_->held;
}

void UdpRelay::Run() {
  State& s = *state_;
  const Time end = Clock::now() + std::chrono::milliseconds(
                                      std::max(0, s.settings.lifetimeMs));
  std::vector<uint8_t> buffer(MaxDatagram);
  std::vector<pollfd> fds;
  for (;;) {
    Time now = Clock::now();
    if (now >= end)
      break;
    Time next;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      next = s.Work(now, end);
      fds.assign(1, pollfd{wake_[0], POLLIN, 0});
      fds.push_back(pollfd{s.listen, POLLIN, 0});
      for (const Client& c : s.clients)
        fds.push_back(pollfd{c.fd, POLLIN, 0});
    }
    // Rounded up, so that a wait never ends just before what it waits for
    // and spins.
    const auto wait =
        std::chrono::ceil<std::chrono::milliseconds>(next - now).count();
    const int timeout = static_cast<int>(std::clamp<int64_t>(wait, 0, 1000));
    if (::poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR)
      break;
    if (fds[0].revents != 0)
      break;  // Stop
    now = Clock::now();
    std::lock_guard<std::mutex> lock(mutex_);
    for (size_t i = 1; i < fds.size(); ++i) {
      if (fds[i].revents == 0)
        continue;
      for (;;) {
        sockaddr_in from{};
        socklen_t size = sizeof from;
        const ssize_t got = ::recvfrom(fds[i].fd, buffer.data(), buffer.size(),
                                       0, AsAddress(from), &size);
        if (got < 0)
          break;  // nothing more, or a refusal from a target not listening
        Packet p;
        p.data.assign(buffer.begin(), buffer.begin() + got);
        if (i == 1) {
          if (from.sin_addr.s_addr != htonl(INADDR_LOOPBACK))
            continue;
          std::string ignored;
          p.way = WayUp;
          p.client = s.ClientOf(from, ignored);
          if (p.client < 0) {
            ++s.counts[WayUp].received;
            ++s.counts[WayUp].overflowed;
            continue;
          }
        } else {
          p.way = WayDown;
          p.client = static_cast<int>(i) - 2;
        }
        s.Take(std::move(p), now);
      }
    }
  }
  running_ = false;
}
