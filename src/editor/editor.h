// The mission editor: a map of the loaded mission on which ships are added,
// selected, moved and deleted, the panel of order and objective lines, the
// property pages and the save and load screens. Every step works on the
// world's tables in place.
#pragma once

#include <cstdint>
#include <string>

struct World;

// Edits the loaded mission in place until Esc is held at the end of a frame.
void RunEditor(World& w);

// One frame of the editor, from clearing layer 1 to showing it; true when Esc
// was held at its end.
bool EditorFrame(World& w);

// ---- work that is never lost, and test flights
// The recovery mission "EDITED.ZMS": the editor's tables, saved when the
// editor is left (Esc, or the window closed) with a change that no load or
// save has kept, and listed by the load screen like any mission.
extern const char* const RecoveryName;
// Saves the tables as the recovery mission when they changed since entry or
// the last load or save; true when that is done or there is nothing to save.
// False with the reason when the file cannot be written, or when it is not
// the recovery the author last saw (another run on the same folder saved
// one since): it is never replaced unseen. Nothing is stopped then.
bool SaveRecovery(const World& w, std::string& error);
// After a load or a save of the named file in the editor: the tables are
// kept there, and loading the recovery mission is seeing it.
void NoteKept(World& w, const std::string& file);
// On entry: notes the tables and the recovery mission present as the
// session's start; when a recovery mission is there, a line at the foot of
// the first frames says how to load it, and that counts as seeing it.
void AnnounceRecovery(World& w);
// The reason the recovery mission could not be saved, shown until the
// editor is left.
void ShowRecoveryFailure(World& w, const std::string& error);
// The notice lines at the foot of the editor, while they are shown.
void DrawNotice(World& w);
// F5: flies the mission as it stands in the tables; when the flight ends
// (completed, Esc, or the window closed) every table is put back as it was
// before, and the keys that ended it are let go before the editor goes on.
void TestFlight(World& w);

// A slot is in use when it holds a ship or still has a first order line.
bool InUse(const World& w, int slot);

// A typed line holds at most this many characters; further keys are dropped.
constexpr size_t MaxTypedLength = 255;

// Takes one typed key (KeyTyped, letters in capitals) into the text: Backspace
// (8) removes the last character, Enter (13) and keys without a character
// add nothing, any other character is appended. Returns the key's code, 0
// when no key gave a character.
int TypeInto(std::string& text);

// ---- steps of the frame that edit properties and lines ----------------------
// The current order line of a slot in use: an empty one starts its script
// again from line 1.
void LineCheck(World& w, int slot);
// The panel lines, their markers and commands, the ">" mark, the typing of a
// line and the keys F1, F2, F3 and Enter.
void EditorPanel(World& w);
// Up and Down move the panel mark.
void MarkKeys(World& w);
// The page keys, the player's class and the shown property page.
void PropertyKeys(World& w);
// The checker's finding for the marked panel line (the line being typed, as
// if it were stored), under the panel.
void DrawMarkedFinding(const World& w);

// ---- file dialogs -----------------------------------------------------------
// Lists the mission files of the current directory in FileList(1..FileCount),
// at most MaxListedFiles of them; every entry after the last name is empty.
constexpr int MaxListedFiles = 499;
void BuildFileList(World& w);
// Loads the mission clicked in the list, again on every frame the button is
// held over it, until Q is held.
void LoadDialog(World& w);
// Saves the mission under a typed name on Enter; typing QUIT cancels.
void SaveDialog(World& w);
// True when the typed name can become a mission file in the current
// directory: one to eight of the letters A to Z, the digits, "_" and "-".
bool ValidSaveName(const std::string& name);
