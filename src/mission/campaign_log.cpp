#include "mission/campaign_log.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <string>

#include "core/fatal.h"
#include "core/numbers.h"
#include "core/world.h"
#include "mission/text_file.h"

namespace {

const char* const LogName = "MISSION.LOG";
constexpr int LastMission = 10;

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}
bool IsLineEnd(char c) {
  return c == '\r' || c == '\n';
}

// A word counts as a number when it begins like one: a sign, then a digit or
// a point and a digit.
bool BeginsWithNumber(const std::string& word) {
  size_t i = 0;
  if (i < word.size() && (word[i] == '-' || word[i] == '+'))
    ++i;
  if (i < word.size() && word[i] == '.')
    ++i;
  return i < word.size() && std::isdigit(static_cast<unsigned char>(word[i]));
}

std::array<int16_t, 3> ParseLog(const std::string& text) {
  std::array<int16_t, 3> values{1, 1, 1};
  size_t i = 0;
  for (int16_t& value : values) {
    while (i < text.size() && (IsBlank(text[i]) || IsLineEnd(text[i])))
      ++i;
    if (i == text.size())
      break;
    size_t start = i;
    while (i < text.size() && !IsBlank(text[i]) && !IsLineEnd(text[i]) &&
           text[i] != ',') {
      ++i;
    }
    std::string word = text.substr(start, i - start);
    if (BeginsWithNumber(word))
      value = ToInt16(WordValue(word));
    // Blanks after a number and then one comma separate it from the next.
    while (i < text.size() && IsBlank(text[i]))
      ++i;
    if (i < text.size() && text[i] == ',')
      ++i;
  }
  return values;
}

}  // namespace

std::array<int16_t, 3> ReadCampaignLog() {
  std::string text;
  if (!ReadWholeFile(LogName, text))
    return {1, 1, 1};
  return ParseLog(text);
}

void AdvanceCampaign(World& w) {
  // Above the last mission (also for a number that was already out of
  // range) the run is over and the list is shown again.
  if (w.MissionNo >= LastMission) {
    w.MissionNo = LastMission;
    w.InMission = 0;
  } else {
    w.MissionNo = static_cast<int16_t>(std::max<int>(w.MissionNo, 0) + 1);
  }

  std::string text;
  const FileResult read = ReadWholeFile(LogName, text);
  if (!read && read.error != ENOENT)
    throw FatalError{std::string(LogName) + ": " + read.reason};
  std::array<int16_t, 3> values = ParseLog(text);
  if (w.CampaignNo >= 1 && w.CampaignNo <= 3) {
    int16_t& entry = values[w.CampaignNo - 1];
    entry = std::max(entry, w.MissionNo);
  }

  std::string out;
  for (int16_t value : values)
    out += NumField(value) + "\r\n";
  ReplaceFile(LogName, out);
}
