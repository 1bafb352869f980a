// The six capital ships as triangle lists, written out as the text of the
// ship-shape file "CAPITOL.SHP". The committed data/CAPITOL.SHP was made
// with `makeart --shapes data/CAPITOL.SHP`.
#pragma once

#include <string>

namespace art {

std::string MakeShapeText();

}  // namespace art
