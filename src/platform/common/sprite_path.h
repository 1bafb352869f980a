// The ways SpriteRotDraw can work out its pixels; all give the same pixels,
// and tests check that they do.
#pragma once

enum class SpritePath {
  Reference,  // every row narrowed by division, every picture turned
  Fast,       // rows narrowed without dividing, plain runs where unturned
};
// The path used from now on (Fast unless a test chooses).
void LimitSpritePath(SpritePath path);
