// World snapshots as a joiner restores them from the host's Start packet:
// the bytes are the snapshot. A restore either refuses them with a reason,
// leaving the world exactly as it was, or gives a world that snapshots back
// to the very same bytes; a restored world is then flown for a few frames,
// which must not crash or read outside a table whatever values it holds.
#include <string>
#include <vector>

#include "flight/flight.h"
#include "fuzz_support.h"
#include "runner/world_snapshot.h"

constexpr int Frames = 5;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartedWorld();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<uint8_t> started =
      WorldSnapshot(fuzz::StartedWorld());
  World& w = fuzz::FreshWorld();
  const std::vector<uint8_t> bytes(data, data + size);
  std::string error;
  if (!RestoreWorld(w, bytes, error)) {
    FUZZ_CHECK(!error.empty());
    FUZZ_CHECK(WorldSnapshot(w) == started);
    return 0;
  }
  FUZZ_CHECK(error.empty());
  FUZZ_CHECK(WorldSnapshot(w) == bytes);
  for (int f = 0; f < Frames; ++f)
    MissionFrame(w);
  return 0;
}
