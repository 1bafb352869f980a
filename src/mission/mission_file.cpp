#include "mission/mission_file.h"

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "core/fatal.h"
#include "core/numbers.h"
#include "core/world.h"
#include "mission/text_file.h"

std::string MissionFileName(const std::string& name) {
  if (name.size() < 4 || name[name.size() - 4] != '.')
    return name + ".ZMS";
  return name;
}

namespace {

// The lines of a mission in file order, with the kind of each field.
struct LineReader {
  const std::vector<std::string>& lines;
  size_t next = 0;

  const std::string& Text() { return lines[next++]; }
  float Real() { return static_cast<float>(WordValue(lines[next++])); }
  int16_t Integer() { return ToInt16(WordValue(lines[next++])); }
};

struct LineWriter {
  std::string out;

  void Text(const std::string& text) {
    // A line end inside a text would shift every later field by a line.
    for (char c : text)
      out += (c == '\r' || c == '\n') ? ' ' : c;
    out += "\r\n";
  }
  void Number(double value) { out += NumField(value) + "\r\n"; }
};

}  // namespace

void LoadMission(World& w, const std::string& name) {
  std::string path = MissionFileName(name);
  std::string content;
  const FileResult read = ReadWholeFile(path, content);
  if (read.error == ENOENT)
    throw FatalError{path + ": File not found"};
  if (!read)
    throw FatalError{path + ": " + read.reason};
  std::vector<std::string> lines = SplitLines(content);
  if (lines.size() < static_cast<size_t>(MissionLines)) {
    throw FatalError{path + ": Input past end of file"};
  }

  LineReader in{lines};
  for (int s = 1; s <= MaxShips; ++s) {
    w.ShipX[s] = in.Real();
    w.ShipY[s] = in.Real();
    w.ShipType[s] = in.Real();
    w.ShipAngle[s] = in.Real();
    for (int line = 1; line <= MaxOrderLines; ++line) {
      w.ShipOrders[s][line] = in.Text();
    }
    w.ShipPc[s] = in.Integer();
    w.ShipOrderState[s] = in.Integer();
    w.ShipCargo[s] = in.Text();
    w.ShipHealth[s] = in.Integer();
    w.ShipName[s] = in.Text();
    w.ShipAlleg[s] = in.Integer();
    w.ShipShield[s] = in.Real();
  }
  for (int line = 1; line <= MaxObjectives; ++line) {
    w.Objective[line] = in.Text();
  }
  w.PlayerClass = in.Integer();
}

std::string MissionText(const World& w) {
  LineWriter out;
  for (int s = 1; s <= MaxShips; ++s) {
    out.Number(w.ShipX[s]);
    out.Number(w.ShipY[s]);
    out.Number(w.ShipType[s]);
    out.Number(w.ShipAngle[s]);
    for (int line = 1; line <= MaxOrderLines; ++line) {
      out.Text(w.ShipOrders[s][line]);
    }
    out.Number(w.ShipPc[s]);
    out.Number(w.ShipOrderState[s]);
    out.Text(w.ShipCargo[s]);
    out.Number(w.ShipHealth[s]);
    out.Text(w.ShipName[s]);
    out.Number(w.ShipAlleg[s]);
    out.Number(w.ShipShield[s]);
  }
  for (int line = 1; line <= MaxObjectives; ++line) {
    out.Text(w.Objective[line]);
  }
  out.Number(w.PlayerClass);
  return std::move(out.out);
}

void SaveMission(const World& w, const std::string& baseName) {
  ReplaceFile(baseName + ".ZMS", MissionText(w));
}
