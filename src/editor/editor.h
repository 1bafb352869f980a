// The mission editor.
#pragma once

struct World;

// Edits the loaded mission in place until Esc is held at the end of a frame.
void RunEditor(World& w);
