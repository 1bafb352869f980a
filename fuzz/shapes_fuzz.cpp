// Ship shapes (CAPITOL.SHP): any bytes either load or fail with a message
// naming the file; whatever loads is drawn at several headings and zooms
// without reaching outside a layer or a table.
#include "core/fatal.h"
#include "core/geometry.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  KitReset();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InWorkDir here(fuzz::WorkDir());
  static World w;
  w.ShapeTable = {};  // each input alone decides what is drawn
  fuzz::WriteFile("CAPITOL.SHP", data, size);
  try {
    LoadShapes(w);
  } catch (const FatalError& e) {
    FUZZ_CHECK(e.message.rfind("CAPITOL.SHP: ", 0) == 0);
    return 0;
  }
  const float zooms[] = {1.0f, 0.3f, 4.0f};
  for (int type = 5; type <= 10; ++type)
    for (int heading : {0, 77, 359})
      for (float zoom : zooms)
        DrawShape(w, 160, 100, zoom, heading, type - 4);
  return 0;
}
