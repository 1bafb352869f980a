#include "cross/dump_diff.h"

#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

namespace {

// In the order of the dump, so that the fields are listed as it writes them.
using json = nlohmann::ordered_json;

// More fields than this are counted, not listed: a run that drifted far
// would otherwise bury the first cause under every ship it reached.
constexpr size_t ListedFields = 8;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

std::string Shown(const json& value) {
  return value.is_null() ? "(none)" : value.dump();
}

void JsonFields(const json& a, const json& b, const std::string& path,
                std::vector<std::string>& out) {
  if (a.is_object() && b.is_object()) {
    for (auto it = a.begin(); it != a.end(); ++it)
      JsonFields(it.value(), b.contains(it.key()) ? b[it.key()] : json(),
                 path.empty() ? it.key() : path + "." + it.key(), out);
    for (auto it = b.begin(); it != b.end(); ++it)
      if (!a.contains(it.key()))
        JsonFields(json(), it.value(), path + "." + it.key(), out);
    return;
  }
  if (a.is_array() && b.is_array()) {
    for (size_t i = 0; i < std::max(a.size(), b.size()); ++i)
      JsonFields(i < a.size() ? a[i] : json(), i < b.size() ? b[i] : json(),
                 path + "[" + std::to_string(i) + "]", out);
    return;
  }
  if (a != b)
    out.push_back(path + " " + Shown(a) + " / " + Shown(b));
}

std::string FirstWord(const std::string& line) {
  return line.substr(0, line.find(' '));
}

// A recording's line: "T digest|end WORLD SLOT1..SLOT50", an input event
// "T key 72 down", or a directive before them.
void RecordingFields(const std::string& a, const std::string& b,
                     std::vector<std::string>& out) {
  std::istringstream ia(a), ib(b);
  std::vector<std::string> wa, wb;
  for (std::string w; ia >> w;)
    wa.push_back(w);
  for (std::string w; ib >> w;)
    wb.push_back(w);
  const bool digests = wa.size() > 2 && wb.size() == wa.size() &&
                       (wa[1] == "digest" || wa[1] == "end") && wa[1] == wb[1];
  if (!digests) {
    out.push_back("\"" + a + "\" / \"" + b + "\"");
    return;
  }
  if (wa[2] != wb[2])
    out.emplace_back("the world's digest");
  std::string slots;
  for (size_t i = 3; i < wa.size(); ++i)
    if (wa[i] != wb[i])
      slots += (slots.empty() ? "" : ", ") + std::to_string(i - 2);
  if (!slots.empty())
    out.push_back(
        (slots.find(',') == std::string::npos ? "ship slot " : "ship slots ") +
        slots);
}

// "at tick 30", or for a line without a tick (a recording's directives, a
// run's messages) "at line 2", counted from 1.
std::string WhereIs(const std::string& line, size_t index) {
  if (line.empty() || line[0] != '{') {
    const std::string word = FirstWord(line);
    const bool tick = !word.empty() &&
                      word.find_first_not_of("0123456789") == std::string::npos;
    return tick ? "at tick " + word : "at line " + std::to_string(index + 1);
  }
  const json j = json::parse(line, nullptr, false);
  return "at tick " +
         (j.is_object() && j.contains("Tick") ? j["Tick"].dump() : "?");
}

}  // namespace

std::string DescribeDifference(const std::string& reference,
                               const std::string& candidate) {
  if (reference == candidate)
    return "";
  const std::vector<std::string> a = Lines(reference), b = Lines(candidate);
  size_t n = 0;
  while (n < a.size() && n < b.size() && a[n] == b[n])
    ++n;
  if (n == a.size() || n == b.size()) {
    if (a.size() == b.size())  // the same lines, another line end
      return "at the end: the last line's end differs";
    const bool shorter = b.size() < a.size();
    return WhereIs((shorter ? a : b)[n], n) +
           (shorter ? ": the run ends there, the reference goes on"
                    : ": the run goes on, the reference ends there");
  }
  std::vector<std::string> fields;
  const json ja = json::parse(a[n], nullptr, false);
  const json jb = json::parse(b[n], nullptr, false);
  if (!ja.is_discarded() && !jb.is_discarded() && ja.is_object())
    JsonFields(ja, jb, "", fields);
  else
    RecordingFields(a[n], b[n], fields);
  std::string text = WhereIs(a[n], n) + ":";
  for (size_t i = 0; i < fields.size() && i < ListedFields; ++i)
    text += (i ? ", " : " ") + fields[i];
  if (fields.size() > ListedFields)
    text +=
        " and " + std::to_string(fields.size() - ListedFields) + " more fields";
  return text;
}
