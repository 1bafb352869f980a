// The contact sheet of the game's sounds: each sound's waveform and its
// spectrum, drawn with the kit from the WAV files in the current directory.
#pragma once

constexpr int SoundSheetW = 640;
constexpr int SoundSheetH = 400;

// Draws the sheet on layer 1 with every position moved by (dx, dy).
void DrawSoundSheet(int dx, int dy);
