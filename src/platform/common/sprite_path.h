// The ways SpriteRotDraw can work out its pixels; all give the same pixels,
// and tests check that each one the machine has does.
#pragma once

enum class SpritePath {
  Reference,  // every row narrowed by division, every picture turned
  Scalar,     // rows narrowed without dividing, plain runs where unturned
  Avx2,       // the same, turned rows eight pixels at a time where the
              // processor has AVX2
};
bool SpritePathAvailable(SpritePath path);
// The path used from now on (Avx2, where available, unless a test chooses).
void LimitSpritePath(SpritePath path);
