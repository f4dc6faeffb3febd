// Where the font files are: Noto Sans CJK (a collection holding the SC, TC, JP and KR
// faces), Noto Sans and DejaVu Sans, regular and bold. An empty path: not available.
//
// ESCAPE_FONT_DIR=DIR, when set,, is the only place looked in, for the files named
// NotoSansCJK-Regular.ttc, NotoSansCJK-Bold.ttc, NotoSans-Regular.ttf, NotoSans-Bold.ttf,
// DejaVuSans.ttf and DejaVuSans-Bold.ttf (so a broken setting shows). Otherwise a desktop
// asks fontconfig, with Debian's font folders as the last resort; a web page carries
// the files under those names in its data file.
#pragma once
#include <string>

namespace eng {

struct FontFiles {
  std::string cjk, cjkBold, western, westernBold, symbols, symbolsBold;
};

FontFiles locateFontFiles();

// The files under their usual names in one folder (missing ones left empty).
FontFiles fontFilesIn(const std::string& dir);

}  // namespace eng
