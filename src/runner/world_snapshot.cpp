#include "runner/world_snapshot.h"

#include <algorithm>
#include <iterator>
#include <memory>

#include "core/random.h"
#include "runner/snapshot_visitors.h"

namespace {

constexpr uint8_t Magic[4] = {'Z', 'W', 'S', 'N'};
// Raised whenever the list of fields or their layout changes.
constexpr uint16_t SnapshotVersion = 1;

// The values a field can have in any world, where a wrong one would be read
// as an index the game trusts (or names a state no world is in). Everything
// else is taken as it comes: the game already copes with any value a
// mission file gives its tables.
std::string OutOfRange(const World& w) {
  if (w.FileCount < 0 || w.FileCount > MaxFiles)
    return "FileCount " + std::to_string(w.FileCount) + " is outside 0.." +
           std::to_string(MaxFiles);
  if (w.EdLine < 1 || w.EdLine > MaxOrderLines)
    return "EdLine " + std::to_string(w.EdLine) + " is outside 1.." +
           std::to_string(MaxOrderLines);
  if (w.Rnd.State > MaxSeed)
    return "RndState " + std::to_string(w.Rnd.State) + " is more than " +
           std::to_string(MaxSeed);
  for (int p = 0; p <= MaxPlayers; ++p)
    if (w.CrewSlot[p] < 0 || w.CrewSlot[p] > MaxShips)
      return "CrewSlot of player " + std::to_string(p) + " " +
             std::to_string(w.CrewSlot[p]) + " is outside 0.." +
             std::to_string(MaxShips);
  return {};
}

}  // namespace

std::vector<uint8_t> WorldSnapshot(const World& w) {
  SnapshotWriter writer;
  writer.out.reserve(64 * 1024);
  writer.out.assign(std::begin(Magic), std::end(Magic));
  writer.Int(SnapshotVersion);
  VisitSnapshot(w, writer);
  writer("Pal", w.Pal);
  return std::move(writer.out);
}

bool RestoreWorld(World& w, const std::vector<uint8_t>& snapshot,
                  std::string& error) {
  SnapshotReader reader(snapshot);
  const uint8_t* magic = reader.Take(sizeof Magic, "the magic");
  if (magic && !std::equal(std::begin(Magic), std::end(Magic), magic))
    reader.Fail("not a world snapshot");
  uint16_t version = 0;
  if (reader.Int(version, "the version") && version != SnapshotVersion)
    reader.Fail("version " + std::to_string(version) + ", this game reads " +
                std::to_string(SnapshotVersion));
  // What the snapshot leaves out (the banks, shapes and tables, the view,
  // the sounds heard, the editor's notes) stays as this world has it.
  auto scratch = std::make_unique<World>(w);
  if (!reader.Failed()) {
    VisitSnapshot(*scratch, reader);
    reader("Pal", scratch->Pal);
  }
  if (!reader.Failed() && reader.at != snapshot.size()) {
    const size_t left = snapshot.size() - reader.at;
    reader.Fail(std::to_string(left) + (left == 1 ? " byte" : " bytes") +
                " after the end");
  }
  if (!reader.Failed())
    reader.Fail(OutOfRange(*scratch));
  if (reader.Failed()) {
    error = "world snapshot: " + reader.error;
    return false;
  }
  // The file names past those listed are empty in every world (the search
  // clears them), and the words cut from the order lines are worked out
  // again from the lines.
  for (int i = scratch->FileCount + 1; i <= MaxFiles; ++i)
    scratch->FileList[i].clear();
  scratch->ShipLineWords = {};
  // Who fired the projectiles in flight is not sent: nobody known.
  scratch->ShotFiredBy.fill(FiredByNobody);
  scratch->News.count = 0;
  w = std::move(*scratch);
  return true;
}
