// Network packets: any bytes are read as a packet or refused with a reason
// that names the kind (or says it is none); a packet read, written again,
// is the same bytes, and reads again.
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "runner/net_packets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  std::string error;
  const std::optional<Packet> packet = ReadPacket(bytes, error);
  if (!packet) {
    FUZZ_CHECK(!error.empty());
    FUZZ_CHECK(error.find(" packet: ") != std::string::npos ||
               error.rfind("a packet ", 0) == 0 ||
               error.rfind("an empty packet", 0) == 0 ||
               error.rfind("not a packet of the game", 0) == 0);
    return 0;
  }
  const std::vector<uint8_t> written = WritePacket(*packet);
  FUZZ_CHECK(written == bytes);
  std::string again;
  FUZZ_CHECK(ReadPacket(written, again).has_value());
  return 0;
}
