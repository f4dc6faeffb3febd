// Fonts in a web page: the data file carries the faces, cut down to the characters the
// game's texts use (tools/web/subset_fonts.py), under /fonts.
#include <cstdlib>

#include "engine/platform/font_files.h"

namespace eng {

FontFiles locateFontFiles() {
  const char* dir = std::getenv("ESCAPE_FONT_DIR");
  return fontFilesIn(dir ? dir : "/fonts");
}

}  // namespace eng
