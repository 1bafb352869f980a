#include "core/banks.h"

#include "core/world.h"

void BuildSpriteBanks(World&) {}
void LoadShapes(World&) {}
