// What the transport's tests need beyond net.h: several links in one
// program, so that a host and its joiners can meet on the loopback in one
// process, a host that listens on the loopback alone, and a send past
// NetMaxPacket, to see the receiver drop it. The game itself uses link 0
// alone.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A host and up to four joiners: one more than a game holds, to see the
// one too many refused.
constexpr int NetLinkCount = 5;

// Every call of net.h acts on this link from now on (0 at the start).
void NetUseLink(int link);
// NetHost on 127.0.0.1 alone, for tests that stay on this machine.
bool NetHostLoopback(int port, int peers, std::string& error);
// NetSend without its size limit: the packet goes out whatever its size (up
// to the limit ENet itself keeps).
void NetSendUnlimited(int peer, const std::vector<uint8_t>& bytes,
                      bool reliable);
