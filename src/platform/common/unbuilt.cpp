// Kit operations whose real versions are still being written.
#include "platform/kit_internal.h"

// Links the kit with fixed answers: the loaders return 1, which callers read as not loaded with
// palette and font unchanged, and only SetTextTexture touches the kit's state.
int LoadImage(int, const std::string&, Palette&) { return 1; }
int LoadFont(const std::string&) { return 1; }
void SpriteGrab(int, int, int, int, int, WordBank&, int) {}
void SpriteRotDraw(int, int, int, const WordBank&, int, int, int) {}
void DrawLine(int, int, int, int, int, int) {}
void DrawBox(int, int, int, int, int, int) {}
void DrawEllipse(int, int, int, int, int, int) {}
void DrawShadedTri(int, int, int, int, int, int, int, int, int, int) {}
void DrawText(int, const std::string&, int, int, int, int) {}
void SetTextTexture(const WordBank& bank, int offset) {
  // Keeps the bank's address, not a copy, so the caller's bank must outlive every use of the
  // texture.
  Kit().texture = &bank;
  Kit().textureOffset = offset;
}
std::string KeyTyped() { return ""; }
// An empty name means no more matches, so a search loop ends at once.
std::string FindFile(const std::string&, int) { return ""; }
std::string KeyCharacter(int, bool) { return ""; }
