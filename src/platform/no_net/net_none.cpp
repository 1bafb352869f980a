// The transport of a build without one (the browser's): nothing opens, and
// whoever asks is told why.
#include "platform/net.h"
#include "platform/net_internal.h"

namespace {

const char* const NotInThisBuild = "network play is not in this build";

}  // namespace

bool NetAvailable() {
  return false;
}

bool NetHost(int /*port*/, int /*peers*/, std::string& error) {
  error = NotInThisBuild;
  return false;
}

bool NetJoin(const std::string& /*host*/, int /*port*/, std::string& error) {
  error = NotInThisBuild;
  return false;
}

bool NetHostLoopback(int /*port*/, int /*peers*/, std::string& error) {
  error = NotInThisBuild;
  return false;
}

int NetPort() {
  return 0;
}
bool NetPoll(NetEvent& /*event*/, int /*timeoutMs*/) {
  return false;
}
void NetSend(int /*peer*/, const std::vector<uint8_t>& /*bytes*/,
             bool /*reliable*/) {}
void NetSendUnlimited(int /*peer*/, const std::vector<uint8_t>& /*bytes*/,
                      bool /*reliable*/) {}
void NetFlush() {}
int NetRoundTripMs(int /*peer*/) {
  return 0;
}
void NetDrop(int /*peer*/) {}
void NetClose() {}
NetTraffic NetTrafficSoFar() {
  return {};
}
void NetUseLink(int /*link*/) {}
