// The picture banks cut from the picture files at start-up, and the reader of
// the ship-shape file.
#pragma once

struct World;

// Loads the picture files and cuts the explosion, text texture, cursor and
// craft pictures into their banks, in the start-up order (layer 2 keeps the
// cockpit picture; the palette shown is that of "DISPLAY.PCX").
void BuildSpriteBanks(World& w);

// Reads "CAPITOL.SHP" into ShapeTable. A missing or short file throws
// FatalError naming the file and the problem.
void LoadShapes(World& w);
