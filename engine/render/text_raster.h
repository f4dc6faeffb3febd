// Text rasteriser: (rich) UTF-8 text laid out in a box and drawn into one SDL surface.
// Western text is set in Noto Sans (or DejaVu Sans), Chinese, Japanese and Korean in the
// Noto Sans CJK face of their region; characters a face lacks fall back, one by one, to
// the other faces. The UI Text element caches the result.
#pragma once
#include <string>
#include <vector>

#include "engine/core/math.h"

struct SDL_Surface;

namespace eng::textr {

enum class Align { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

struct Params {
  std::string text;
  bool rich = true;       // apply <b>, <i>, <color=#rrggbb[aa]>, <size=n>
  float fontPx = 24;      // font size in output pixels
  float scale = 1;        // output pixels per layout unit: <size=n> means n*scale px
  float boxW = 0, boxH = 0;  // the box in output pixels
  Align align = Align::UpperLeft;
  bool wrap = true;       // wrap at boxW (ignored when boxW <= 0)
  float lineSpacing = 1;  // multiplier of the font's line height
  Color color;            // untagged text; alpha ignored (the caller modulates alpha)
  bool boldAll = false;
  int visibleChars = -1;  // draw only the first N visible characters (-1: all); the layout is the whole text's
};

struct Raster {
  SDL_Surface* surface = nullptr;  // ARGB8888, straight alpha; the caller frees it
  int x = 0, y = 0;                // surface top-left relative to the box top-left, pixels
};

// Null surface for empty text, or when no font can be found (an error is logged once).
Raster render(const Params& p);

// The text laid out without wrapping: width of the widest line, sum of line heights.
struct Size {
  float w = 0, h = 0;
};
Size preferredSize(const std::string& text, bool rich, float fontPx, float scale = 1, float lineSpacing = 1, bool boldAll = false);

// Height of the text wrapped at p.boxW, in output pixels.
float wrappedHeight(const Params& p);

// Visible text of each laid-out line (tags removed, break spaces dropped).
std::vector<std::string> layoutLines(const Params& p);

// How many code points layout has measured so far: the work a layout costs, in a
// unit that does not depend on the machine (tests hold layout to linear work).
size_t measuredCodePoints();
// Fonts open now (each size and style of a face counts once); held to a dozen or so,
// the least recently used closed first.
size_t openFonts();

// Whether every code point of plain `text` has a real glyph in the font chain.
bool allGlyphsAvailable(const std::string& text, bool bold = false);

// The language being shown: "zh-Hans" (default), "zh-Hant", "ja" and "ko" set their text
// in their region's CJK face; any other tag ("en", "ru", ...) in the Western face, with Han
// in the simplified Chinese face. Region forms are accepted too ("zh-TW", "ja-JP", ...).
// Call before rendering.
void setLanguage(const std::string& tag);

// Closes fonts and forgets the font files found (ESCAPE_FONT_DIR is read again next time).
void shutdown();

}  // namespace eng::textr
