// The save and load screens: the list of the mission files present, its
// scroll buttons, loading a clicked file and saving under a typed name.
#include <cmath>
#include <string>

#include "core/codes.h"
#include "core/fatal.h"
#include "core/world.h"
#include "editor/editor.h"
#include "frontend/frontend.h"
#include "mission/mission_file.h"
#include "platform/kit.h"
#include "platform/scan_codes.h"

namespace {

constexpr int ListRows = 20;
constexpr int ListRight = 80;  // clicks left of this pick a name

// An entry of the list; places beyond the table are empty.
const std::string& Entry(const World& w, int index) {
  static const std::string none;
  if (index < 1 || index > MaxFiles)
    return none;
  return w.FileList[index];
}

void DrawList(const World& w) {
  DrawBox(Layers::Compose, 0, 0, 319, 199, 201);
  for (int r = 1; r <= ListRows; ++r)
    DrawText(Layers::Compose, Entry(w, w.ListTop + r), 0, 6 * r - 6, 15,
             TextPlain);
  DrawBox(Layers::Compose, 90, 0, 94, 4, 206);
  DrawText(Layers::Compose, std::string(1, '\x18'), 90, 0, 15, TextPlain);
  DrawBox(Layers::Compose, 90, 114, 94, 118, 206);
  DrawText(Layers::Compose, std::string(1, '\x19'), 90, 114, 15, TextPlain);
}

// One name a frame for as long as a button is held.
void ScrollButtons(World& w) {
  if (!w.MouseLv || w.MouseXv < 90 || w.MouseXv > 94)
    return;
  if (w.MouseYv >= 0 && w.MouseYv <= 4 && w.ListTop > 0)
    --w.ListTop;
  if (w.MouseYv >= 114 && w.MouseYv <= 118 && w.ListTop + 20 < w.FileCount)
    ++w.ListTop;
}

void StartDialog(World& w, Screen screen) {
  w.CurrentScreen = screen;
  w.ListTop = 0;
  w.EditText.clear();
  BuildFileList(w);
}

// The frame of a dialog up to its own items: the list drawn as it stood,
// then the mouse read and the buttons acted on.
void ListFrame(World& w) {
  LayerClear(Layers::Compose);
  DrawList(w);
  PollMouse(w);
  ScrollButtons(w);
}

// Loads the clicked mission; true when Q asks to leave.
bool LoadFrame(World& w) {
  ListFrame(w);
  if (w.MouseLv && w.MouseXv < ListRight) {
    const int r = static_cast<int>(std::floor(w.MouseYv / 6.0)) + 1;
    const std::string& name = Entry(w, w.ListTop + r);
    if (!name.empty()) {
      // A listed file that is short or has gone since the listing would stop
      // the program and lose the mission being edited; the load changes
      // nothing then, so say why at the foot of the screen and stay.
      try {
        LoadMission(w, name);
        NoteKept(w, name);
      } catch (const FatalError& e) {
        DrawText(Layers::Compose, e.message, 0, 192, 15, TextPlain);
      }
    }
    DrawText(Layers::Compose, name, 160, 0, 15, TextPlain);
  }
  DrawCursor(w);
  return KeyDown(Scan::Q) != 0;
}

bool IsNameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-';
}

// Takes one typed key into the name; true when the dialog is done (saved or
// cancelled). `failure` is why the last save failed, shown at the foot.
bool SaveFrame(World& w, std::string& failure) {
  ListFrame(w);
  DrawText(Layers::Compose, "FILE TO SAVE AS? (NO EXT.)", 120, 0, 15,
           TextPlain);
  DrawText(Layers::Compose, "TYPE QUIT TO CANCEL", 120, 6, 15, TextPlain);
  DrawText(Layers::Compose, w.EditText + "_", 120, 14, 51, TextPlain);
  // A name that cannot be a mission file here is never written: it says so
  // and waits for Backspace.
  if (!w.EditText.empty() && !ValidSaveName(w.EditText))
    DrawText(Layers::Compose, "1-8 OF A-Z, 0-9, _ OR -", 120, 22, 15,
             TextPlain);

  const int code = TypeInto(w.EditText);
  if (code == 13 && ValidSaveName(w.EditText)) {
    // A save that fails (a full disk, a read-only file, a folder in the way,
    // a file size limit) would end the program and lose the mission being
    // edited. A save changes no table, so say why, as the load screen does,
    // and stay: the author can try again, under another name if need be.
    try {
      SaveMission(w, w.EditText);
      NoteKept(w, MissionFileName(w.EditText));
      return true;
    } catch (const FatalError& e) {
      failure = e.message;
    }
  }
  if (!failure.empty())
    DrawText(Layers::Compose, failure, 0, 192, 15, TextPlain);
  DrawCursor(w);
  return w.EditText == "QUIT";
}

}  // namespace

void BuildFileList(World& w) {
  int n = 0;
  for (std::string name = FindFile("*.ZMS", 32);
       !name.empty() && n < MaxListedFiles; name = FindFile("", 32))
    w.FileList[++n] = name;
  // Every place after the names is emptied, so that a click below the list
  // never finds a name left from an earlier, longer listing.
  for (int i = n + 1; i <= MaxFiles; ++i)
    w.FileList[i].clear();
  w.FileCount = static_cast<int16_t>(n);
}

void LoadDialog(World& w) {
  StartDialog(w, Screen::LoadScreen);
  while (!LoadFrame(w))
    LayerCopy(Layers::Compose, Layers::Screen);
  w.CurrentScreen = Screen::Editor;
}

void SaveDialog(World& w) {
  StartDialog(w, Screen::SaveScreen);
  std::string failure;
  while (!SaveFrame(w, failure))
    LayerCopy(Layers::Compose, Layers::Screen);
  w.CurrentScreen = Screen::Editor;
}

bool ValidSaveName(const std::string& name) {
  if (name.empty() || name.size() > 8)
    return false;
  for (char c : name)
    if (!IsNameCharacter(c))
      return false;
  return true;
}
