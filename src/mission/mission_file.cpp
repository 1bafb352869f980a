#include "mission/mission_file.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "core/fatal.h"
#include "core/numbers.h"
#include "core/world.h"
#include "mission/text_file.h"

std::string MissionFileName(const std::string& name) {
  // Only a point exactly fourth from the end counts: "A.ZMS" stays as it is, while "A.B" becomes
  // "A.B.ZMS".
  if (name.size() < 4 || name[name.size() - 4] != '.')
    return name + ".ZMS";
  return name;
}

namespace {

// The lines of a mission in file order, with the kind of each field. Every
// line's number is worked out beforehand, and a text is moved out of its
// line, so that taking the fields into the tables needs no memory.
struct LineReader {
  std::vector<std::string>& lines;
  const std::vector<double>& values;
  size_t next = 0;

  std::string Text() { return std::move(lines[next++]); }
  float Real() { return static_cast<float>(values[next++]); }
  int16_t Integer() { return ToInt16(values[next++]); }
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
  // Running out of memory on a file that is large but short of lines (a
  // line of a hundred million letters) refuses it like any unreadable one,
  // before a table has changed.
  std::vector<std::string> lines;
  std::vector<double> values;
  try {
    lines = SplitLines(content, MissionLines);
    content = std::string();
    values.reserve(lines.size());
    for (const std::string& line : lines)
      values.push_back(WordValue(line));
  } catch (const std::bad_alloc&) {
    throw FatalError{path + ": " + std::strerror(ENOMEM)};
  }
  if (lines.size() < static_cast<size_t>(MissionLines)) {
    throw FatalError{path + ": Input past end of file"};
  }

  LineReader in{lines, values};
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
