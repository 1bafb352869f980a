// Whether the kit in this build really draws and cuts pictures. Until the
// kit's drawing lands in a branch, its operations are stubs and the tests
// that look at pixels have nothing to look at.
#pragma once

#include "platform/kit_internal.h"

inline bool KitDraws() {
  KitReset();
  WordBank bank(8);
  DrawShadedTri(1, 0, 0, 5, 4, 0, 5, 0, 4, 5);
  SpriteGrab(1, 0, 0, 1, 1, bank, 0);
  bool draws = Kit().layers[1][0] == 5 && bank[0] == 16;
  KitReset();
  return draws;
}
