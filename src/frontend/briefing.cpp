// The briefing screen: the mission's briefing, background and objectives,
// one section at a time in a window of eight lines.
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "core/codes.h"
#include "core/world.h"
#include "frontend/frontend.h"
#include "frontend/screen_text.h"
#include "mission/text_file.h"
#include "platform/kit.h"

namespace {

constexpr int16_t WindowLines = 8;
constexpr int16_t ArrowRepeat = 10;  // frames between scroll steps

// In the order they are tested: START before BACK. START's label starts
// left of its area.
const Button briefingButtons[] = {
    {" BRIEFING", 30, 30, LabelColour, {30, 30, 90, 40}, 1},
    {" BACKROUND", 27, 45, LabelColour, {27, 45, 90, 55}, 2},
    {"OBJECTIVES", 30, 60, LabelColour, {30, 60, 90, 70}, 3},
    {"  START", 27, 90, HoverColour, {30, 90, 90, 100}, MenuChoice::Start},
    {"  BACK", 30, 75, LabelColour, {30, 75, 90, 85}, MenuChoice::Back},
};

const Area upArrow = {292, 18, 300, 30};
const Area downArrow = {292, 78, 300, 90};

void ClearBriefing(World& w) {
  for (int line = 1; line <= MaxBriefLines; ++line)
    for (int section = 1; section <= 3; ++section)
      w.BriefText[line][section].clear();
  w.BriefLines.fill(0);
}

// Each section runs to its first empty line or to its 60th line. A file
// that is missing, or ends early, simply ends the sections there: what was
// read is shown and the rest stays empty.
void ReadBriefing(World& w) {
  ClearBriefing(w);
  std::string content;
  if (!ReadWholeFile("ZORVB" + std::to_string(w.MissionNo) + ".TX1", content))
    return;
  std::vector<std::string> lines;
  try {
    // A section takes at most MaxBriefLines lines, its ending blank
    // included: lines beyond the three are never shown.
    lines = SplitLines(content, 3 * MaxBriefLines);
  } catch (const std::bad_alloc&) {
    // Too large to hold: shown as a file that is not there.
    return;
  }
  size_t next = 0;
  for (int section = 1; section <= 3; ++section) {
    int16_t count = 0;
    while (count < MaxBriefLines && next < lines.size()) {
      std::string& line = lines[next++];
      if (line.empty())
        break;
      w.BriefText[++count][section] = std::move(line);
    }
    w.BriefLines[section] = count;
  }
}

}  // namespace

void DrawBriefingText(World& w, int16_t section) {
  const bool known = section >= 1 && section <= 3;
  const int16_t n = known ? w.BriefLines[section] : 0;
  // The arrows look dimmed when there is nothing to scroll.
  UseTexture(w, n > WindowLines ? TextureInfo : TextureHover);
  DrawText(Layers::Compose, "\x18", 292, 20, LabelColour, TextTextured);
  DrawText(Layers::Compose, "\x19", 292, 80, LabelColour, TextTextured);
  UseTexture(w, TextureRest);

  int direction = 0;
  if (w.ArrowDelay == 0 && w.MouseLv != 0) {
    if (Holds(upArrow, w.MouseXv, w.MouseYv)) {
      direction = -1;
      w.ArrowDelay = ArrowRepeat;
    }
    if (Holds(downArrow, w.MouseXv, w.MouseYv)) {
      direction = 1;
      w.ArrowDelay = ArrowRepeat;
    }
  }
  if (w.ArrowDelay != 0)
    --w.ArrowDelay;
  if (n > WindowLines) {
    if (direction < 0 && w.ListTop > 0)
      --w.ListTop;
    if (direction > 0 && w.ListTop + WindowLines < n)
      ++w.ListTop;
  }

  if (!known)
    return;
  for (int i = 1; i <= WindowLines; ++i) {
    // ListTop is shared with the editor's file list; a value left there
    // must not reach outside the table.
    const int line = w.ListTop + i;
    if (line < 1 || line > MaxBriefLines)
      continue;
    DrawText(Layers::Compose, w.BriefText[line][section], 120, 24 + 6 * i,
             LabelColour, TextTextured);
  }
}

int16_t RunBriefing(World& w) {
  LoadImage(Layers::Background, "MAINMENU.PCX", w.Pal);
  SetPalette(w.Pal);
  w.CurrentScreen = Screen::Briefing;
  w.BriefSection = 1;
  ReadBriefing(w);
  w.ListTop = 0;
  for (;;) {
    LayerCopy(Layers::Background, Layers::Compose);
    PollMouse(w);
    DrawButtons(w, briefingButtons);
    DrawBriefingText(w, w.BriefSection);
    const int16_t under = HighlightButtons(w, briefingButtons);
    if (w.MouseLv != 0) {
      if (under >= 1 && under <= 3) {
        w.BriefSection = under;
        w.ListTop = 0;
      }
      if (under == MenuChoice::Back || under == MenuChoice::Start)
        return under;
    }
    DrawCursor(w);
    LayerCopy(Layers::Compose, Layers::Screen);
  }
}
