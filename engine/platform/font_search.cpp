// Fonts on a desktop: fontconfig finds the families, Debian's font folders are the last resort.
#include <SDL.h>
#include <fontconfig/fontconfig.h>

#include <cstdlib>

#include "engine/platform/font_files.h"

namespace eng {
namespace {

// The file fontconfig picks for `pattern`, if it really is the family asked for
// (fontconfig always answers with something).
std::string fontconfigFile(const char* pattern, const char* family) {
  // Loaded on the first call and kept for the process; a failed load is kept too, so later calls
  // return empty at once.
  static FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return {};
  FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
  if (!pat) return {};
  // Both substitutions must come before FcFontMatch, which expects a pattern already completed by
  // the configuration's rules and the defaults.
  FcConfigSubstitute(config, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result = FcResultNoMatch;
  FcPattern* hit = FcFontMatch(config, pat, &result);
  FcPatternDestroy(pat);
  if (!hit) return {};
  std::string file;
  FcChar8 *fam = nullptr, *path = nullptr;
  // fam and path point into hit, so path is copied into file before hit is destroyed. Only the
  // first family name is compared, ignoring case: a "DejaVu Sans" answer to "Noto Sans" leaves
  // file empty.
  if (FcPatternGetString(hit, FC_FAMILY, 0, &fam) == FcResultMatch && FcPatternGetString(hit, FC_FILE, 0, &path) == FcResultMatch &&
      SDL_strcasecmp(reinterpret_cast<char*>(fam), family) == 0)
    file = reinterpret_cast<char*>(path);
  FcPatternDestroy(hit);
  return file;
}

}  // namespace

FontFiles locateFontFiles() {
  // Set but empty still counts as set: the names are then looked for in "/".
  if (const char* dir = std::getenv("ESCAPE_FONT_DIR")) return fontFilesIn(dir);
  FontFiles f{fontconfigFile("Noto Sans CJK SC", "Noto Sans CJK SC"), fontconfigFile("Noto Sans CJK SC:bold", "Noto Sans CJK SC"),
              fontconfigFile("Noto Sans", "Noto Sans"),               fontconfigFile("Noto Sans:bold", "Noto Sans"),
              fontconfigFile("DejaVu Sans", "DejaVu Sans"),           fontconfigFile("DejaVu Sans:bold", "DejaVu Sans")};
  FontFiles noto = fontFilesIn("/usr/share/fonts/opentype/noto"), core = fontFilesIn("/usr/share/fonts/truetype/noto"),
            dejavu = fontFilesIn("/usr/share/fonts/truetype/dejavu");
  // A fontconfig hit wins; each slot falls back on its own, so a missing bold face does not
  // disturb the regular one.
  auto fill = [](std::string& slot, const std::string& fallback) {
    if (slot.empty()) slot = fallback;
  };
  fill(f.cjk, noto.cjk);
  fill(f.cjkBold, noto.cjkBold);
  fill(f.western, core.western);
  fill(f.westernBold, core.westernBold);
  fill(f.symbols, dejavu.symbols);
  fill(f.symbolsBold, dejavu.symbolsBold);
  return f;
}

}  // namespace eng
