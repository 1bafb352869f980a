#include "core/geometry.h"

#include "core/world.h"

int16_t Distance(float, float, float, float) { return 0; }
int AngleTo(int, int, int, int) { return 0; }
void DrawShape(const World&, int, int, float, int, int) {}
