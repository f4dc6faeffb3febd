#include "engine/render/text_raster.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <linebreak.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <vector>

#include "engine/platform/font_files.h"
#include "engine/platform/log.h"
#include "engine/ui/rich_text.h"

namespace eng::textr {
namespace {

// Three faces. Western (Noto Sans, or DejaVu Sans where Noto Sans is not installed) sets
// Latin, Cyrillic and Greek; Cjk is the Noto Sans CJK face of the current region; Symbols
// (DejaVu Sans) has the arrows, ticks and signs neither of them draws. The language decides
// which of the first two comes first, so punctuation shared by all scripts ("…", quotes,
// dashes) takes the form its language expects: on the baseline in Western text, centred
// in Chinese and Japanese. Characters the first face lacks fall back, one by one.
enum Face { Western = 0, Cjk = 1, Symbols = 2, FaceCount = 3 };

struct FaceFile {
  std::string path;  // empty: not available
  long index = 0;    // face inside a collection
};

struct FontKey {
  int face, px;
  bool bold, italic;  // italic too: restyling a shared font would flush its glyph cache
  auto operator<=>(const FontKey&) const = default;
};

struct State {
  bool ttfUp = false;
  int found = 0;  // 0: not searched yet, 1: fonts found, -1: nothing usable (logged once)
  std::string cjkFamily = "Noto Sans CJK SC";
  bool cjkFirst = true;  // the language is Chinese, Japanese or Korean
  std::string breakLang = "zh";  // the language's primary subtag, for the line-breaking rules
  FontFiles files;
  FaceFile regular[FaceCount], bold[FaceCount];  // an empty bold path means synthetic bold
  struct Open {
    TTF_Font* f = nullptr;  // null: the open failed, remembered so it is not retried
    uint64_t lastUse = 0;
  };
  std::map<FontKey, Open> fonts;
  uint64_t useClock = 0;
  size_t measured = 0;  // code points measured by layout, ever
  ~State() {  // a program that never called shutdown() still leaves nothing behind
    for (auto& [key, o] : fonts)
      if (o.f) TTF_CloseFont(o.f);
    if (ttfUp) TTF_Quit();
  }
};
State& st() {
  static State s;
  return s;
}

// The faces in the order the current language tries them.
std::array<int, FaceCount> faceOrder() {
  if (st().cjkFirst) return {Cjk, Western, Symbols};
  return {Western, Cjk, Symbols};
}

// Index of the face called `family` in a collection; 0 when the file has none.
long faceIndex(const std::string& path, const std::string& family) {
  TTF_Font* first = TTF_OpenFontIndex(path.c_str(), 8, 0);
  if (!first) return 0;
  long n = TTF_FontFaces(first);
  TTF_CloseFont(first);
  for (long i = 0; i < n; ++i) {
    TTF_Font* f = TTF_OpenFontIndex(path.c_str(), 8, i);
    if (!f) continue;
    const char* name = TTF_FontFaceFamilyName(f);
    bool hit = name && family == name;
    TTF_CloseFont(f);
    if (hit) return i;
  }
  return 0;
}

void closeFonts() {
  for (auto& [key, o] : st().fonts)
    if (o.f) TTF_CloseFont(o.f);
  st().fonts.clear();
}

// Each open size of a face holds its own FreeType face and shaping tables (about
// 0.2 MB, more for the CJK collection), and a game's texts come in dozens of sizes
// (best fit tries many). Past kMaxOpenFonts the least recently used are closed, and
// opened again when asked for. Called only between layouts: a layout holds the
// pointers it was given until it is done.
constexpr size_t kMaxOpenFonts = 12;
void trimFonts() {
  State& s = st();
  if (s.fonts.size() <= kMaxOpenFonts) return;  // the common case: nothing to look at
  std::vector<std::pair<uint64_t, FontKey>> open;
  for (auto& [key, o] : s.fonts)
    if (o.f) open.push_back({o.lastUse, key});
  if (open.size() <= kMaxOpenFonts) return;
  std::sort(open.begin(), open.end());
  for (size_t i = 0; i + kMaxOpenFonts < open.size(); ++i) {
    auto it = s.fonts.find(open[i].second);
    TTF_CloseFont(it->second.f);
    s.fonts.erase(it);
  }
}

void selectFaces() {
  State& s = st();
  const FontFiles& f = s.files;
  for (int i = 0; i < FaceCount; ++i) s.regular[i] = s.bold[i] = {};
  if (!f.cjk.empty()) {
    s.regular[Cjk] = {f.cjk, faceIndex(f.cjk, s.cjkFamily)};
    if (!f.cjkBold.empty()) s.bold[Cjk] = {f.cjkBold, faceIndex(f.cjkBold, s.cjkFamily)};
  }
  if (!f.western.empty()) {
    s.regular[Western] = {f.western, 0};
    s.bold[Western] = {f.westernBold, 0};
    s.regular[Symbols] = {f.symbols, 0};
    s.bold[Symbols] = {f.symbolsBold, 0};
  } else {  // DejaVu Sans sets the Western scripts too
    s.regular[Western] = {f.symbols, 0};
    s.bold[Western] = {f.symbolsBold, 0};
  }
}

bool ensureFonts() {
  State& s = st();
  if (s.found) return s.found > 0;
  s.found = -1;
  if (!s.ttfUp) {
    if (TTF_Init() != 0) {
      log::error(std::string("text: TTF_Init failed: ") + TTF_GetError());
      return false;
    }
    s.ttfUp = true;
  }
  s.files = locateFontFiles();
  if (s.files.cjk.empty() && s.files.western.empty() && s.files.symbols.empty()) {
    log::error("text: no font found (looked for Noto Sans CJK, Noto Sans and DejaVu Sans; set ESCAPE_FONT_DIR)");
    return false;
  }
  if (s.files.cjk.empty()) log::warning("text: Noto Sans CJK not found; CJK text will show missing glyphs");
  if (s.files.western.empty() && s.files.symbols.empty()) log::warning("text: no Western face found; Latin text uses Noto Sans CJK");
  s.found = 1;
  selectFaces();
  return true;
}

TTF_Font* font(int face, int px, bool bold, bool italic) {
  State& s = st();
  FontKey key{face, px, bold, italic};
  if (auto it = s.fonts.find(key); it != s.fonts.end()) {
    it->second.lastUse = ++s.useClock;
    return it->second.f;
  }
  bool realBold = bold && !s.bold[face].path.empty();
  const FaceFile& file = realBold ? s.bold[face] : s.regular[face];
  TTF_Font* f = nullptr;
  if (!file.path.empty()) {
    f = TTF_OpenFontIndex(file.path.c_str(), px, file.index);
    if (!f)
      log::error("text: cannot open " + file.path + ": " + TTF_GetError());
    else
      TTF_SetFontStyle(f, (bold && !realBold ? TTF_STYLE_BOLD : 0) | (italic ? TTF_STYLE_ITALIC : 0));
  }
  s.fonts[key] = {f, ++s.useClock};
  return f;
}

// The first face of the language's order that is installed: empty lines take its height.
int primaryFace(int px, bool bold, bool italic) {
  for (int f : faceOrder())
    if (font(f, px, bold, italic)) return f;
  return faceOrder()[0];
}

// --- characters ---------------------------------------------------------------------

bool isSpace(char32_t c) { return c == ' ' || c == 0x3000; }

// Marks and joiners belong to the character before them: same font, no break between.
bool attaches(char32_t c) {
  return (c >= 0x300 && c <= 0x36F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
         (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xFE20 && c <= 0xFE2F) ||
         c == 0x200D || c == 0x3099 || c == 0x309A || (c >= 0xE0100 && c <= 0xE01EF);
}

// Small kana and the long-vowel mark belong to the character before them (a line never
// starts with one); the library in use predates their own line-breaking class.
bool conditionalJapaneseStarter(char32_t c) {
  static const std::u32string set =
      U"\u3041\u3043\u3045\u3047\u3049\u3063\u3083\u3085\u3087\u308E\u3095\u3096"
      U"\u30A1\u30A3\u30A5\u30A7\u30A9\u30C3\u30E3\u30E5\u30E7\u30EE\u30F5\u30F6\u30FC";
  return set.find(c) != std::u32string::npos || (c >= 0x31F0 && c <= 0x31FF) || (c >= 0xFF67 && c <= 0xFF70);
}

bool isHangul(char32_t c) {
  return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F) || (c >= 0xA960 && c <= 0xA97F) ||
         (c >= 0xAC00 && c <= 0xD7FF);
}

// Break opportunities by the Unicode line-breaking algorithm, with the language's
// tailoring (Chinese and Japanese punctuation, quotes): out[i] says whether a line may
// end after cp[i]. Korean is spaced and wraps at its words, so two Hangul letters in a
// row stay together (the algorithm alone would break between any two syllables).
// Small kana and "ー" never start a line, the strict Japanese rule.
std::vector<bool> breakOpportunities(const std::u32string& cp, const std::string& lang) {
  static const bool ready = (init_linebreak(), true);
  (void)ready;
  std::vector<char> brks(cp.size());
  static_assert(sizeof(utf32_t) == sizeof(char32_t));
  set_linebreaks_utf32(reinterpret_cast<const utf32_t*>(cp.data()), cp.size(), lang.c_str(), brks.data());
  std::vector<bool> out(cp.size());
  for (size_t i = 0; i + 1 < cp.size(); ++i)
    out[i] = brks[i] == LINEBREAK_ALLOWBREAK && !(isHangul(cp[i]) && isHangul(cp[i + 1])) && !conditionalJapaneseStarter(cp[i + 1]);
  return out;
}

// --- layout -------------------------------------------------------------------------

struct RunStyle {
  int px;
  bool bold, italic;
  SDL_Color color;  // opaque
  float alpha;      // a tag's own alpha; untagged text is opaque
};

struct Cell {
  char32_t cp;
  int style, face;
};

struct Line {
  int begin, end;  // cells
  float width = 0, ascent = 0, height = 0;
};

struct Layout {
  bool ok = false;
  std::vector<RunStyle> styles;
  std::vector<Cell> cells;
  std::vector<Line> lines;
  float w = 0, h = 0;

  TTF_Font* fontOf(const Cell& c) const {
    const RunStyle& s = styles[c.style];
    return font(c.face, s.px, s.bold, s.italic);
  }

  // Calls fn(begin, end, font) for each maximal run of one style and one font.
  template <class Fn>
  void segments(int b, int e, Fn fn) const {
    while (b < e) {
      int k = b + 1;
      while (k < e && cells[k].style == cells[b].style && cells[k].face == cells[b].face) ++k;
      fn(b, k, fontOf(cells[b]));
      b = k;
    }
  }
  std::string utf8(int b, int e) const {
    std::string out;
    for (int i = b; i < e; ++i) out += rich::encodeUtf8(cells[i].cp);
    return out;
  }
  float measure(int b, int e) const {
    st().measured += size_t(std::max(0, e - b));
    float w = 0;
    segments(b, e, [&](int sb, int se, TTF_Font* f) {
      int sw = 0;
      if (f && TTF_SizeUTF8(f, utf8(sb, se).c_str(), &sw, nullptr) == 0) w += float(sw);
    });
    return w;
  }
  int trimEnd(int b, int e) const {
    while (e > b && isSpace(cells[e - 1].cp)) --e;
    return e;
  }
  std::vector<bool> breakAfter;  // per cell: a line may end after it (paragraph ends excluded)
  // A line may end between cells[i - 1] and cells[i].
  bool breakBefore(int i) const { return breakAfter[i - 1]; }
};

int providingFace(char32_t cp, const RunStyle& s) {
  for (int f : faceOrder())
    if (TTF_Font* tf = font(f, s.px, s.bold, s.italic); tf && TTF_GlyphIsProvided32(tf, cp)) return f;
  return -1;
}

struct Source {
  const std::string& text;
  bool rich;
  float fontPx, scale;
  bool boldAll;
  Color color;
};

void pushLine(Layout& L, int b, int e, const RunStyle& base, float spacing) {
  Line line{b, e};
  line.width = L.measure(b, e);
  float ascent = 0, skip = 0;
  auto take = [&](TTF_Font* f) {
    if (!f) return;
    ascent = std::max(ascent, float(TTF_FontAscent(f)));
    skip = std::max(skip, float(TTF_FontLineSkip(f)));
  };
  if (b == e) take(font(primaryFace(base.px, base.bold, base.italic), base.px, base.bold, base.italic));  // an empty line keeps its height
  L.segments(b, e, [&](int, int, TTF_Font* f) { take(f); });
  line.ascent = ascent;
  line.height = skip * spacing;
  L.lines.push_back(line);
}

// Greedy fill of one paragraph [b, e) into lines no wider than maxW (0: no wrapping).
void wrapParagraph(Layout& L, int b, int e, float maxW, const RunStyle& base, float spacing) {
  if (maxW <= 0 || b == e) return pushLine(L, b, e, base, spacing);
  int start = b, cur = b;
  // Width of [start, cur): measured whole, plus the pieces measured one by one since. A
  // piece measured on its own loses its fractional advance (a pixel or two), so a line near
  // the edge is measured again as a whole.
  float width = 0;
  int pieces = 0;
  while (cur < e) {
    int ue = cur + 1;
    while (ue < e && !L.breakBefore(ue)) ++ue;
    if (start != cur) {
      float trimmed = L.measure(cur, L.trimEnd(cur, ue));
      float slack = 2.f * float(pieces + 1);
      bool fits = width + trimmed + slack <= maxW, exact = false;
      if (!fits && width + trimmed - slack <= maxW) {  // close to the edge: the whole line decides
        fits = L.measure(start, L.trimEnd(start, ue)) <= maxW;
        exact = true;
      }
      if (fits) {
        if (exact) {
          width = L.measure(start, ue);
          pieces = 0;
        } else {
          width += L.measure(cur, ue);
          ++pieces;
        }
        cur = ue;
      } else {
        // Leading spaces before a word that does not fit are dropped, not a blank line.
        if (int end = L.trimEnd(start, cur); end > start) pushLine(L, start, end, base, spacing);
        start = cur;
        width = 0;
        pieces = 0;
      }
      continue;
    }
    if (L.measure(cur, L.trimEnd(cur, ue)) > maxW) {
      // A word wider than the box: cut it where it stops fitting, keeping marks attached.
      // Each cut is searched near its line's start (doubling, then halving), so a word
      // of any length costs about its length, not its length times its line count.
      int end = L.trimEnd(cur, ue);
      while (true) {
        int cut = start + 1;  // at least one character a line, with its marks
        while (cut < end && attaches(L.cells[cut].cp)) ++cut;
        auto fits = [&](int k) { return L.measure(start, k) <= maxW; };
        // The last k in [cut, end] that fits (widths only grow with k), or cut - 1.
        int lo = cut - 1, hi = end + 1;  // fits(lo) or lo == cut - 1; !fits(hi) or hi == end + 1
        for (int step = 1; lo + step <= end; step *= 2) {
          if (!fits(lo + step)) {
            hi = lo + step;
            break;
          }
          lo += step;
        }
        while (hi - lo > 1) {
          int mid = lo + (hi - lo) / 2;
          (fits(mid) ? lo : hi) = mid;
        }
        if (lo == end) break;  // the rest fits: it starts the next line's fill
        // Back to a place that keeps marks attached.
        while (lo > cut && attaches(L.cells[lo].cp)) --lo;
        cut = std::max(cut, lo);
        pushLine(L, start, cut, base, spacing);
        start = cut;
      }
    }
    width = L.measure(start, ue);
    pieces = 0;
    cur = ue;
  }
  if (start < e) pushLine(L, start, e, base, spacing);
}

Layout layout(const Source& src, float maxW, float spacing) {
  Layout L;
  if (src.text.empty() || !ensureFonts()) return L;
  trimFonts();
  std::vector<rich::Run> runs = src.rich ? rich::parse(src.text) : std::vector<rich::Run>{{src.text, {}}};
  auto channel = [](float v) { return Uint8(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
  RunStyle base{std::max(1, int(std::lround(src.fontPx))), src.boldAll, false,
                {channel(src.color.r), channel(src.color.g), channel(src.color.b), 255}, 1};
  for (const rich::Run& run : runs) {
    RunStyle s = base;
    if (run.style.size > 0) s.px = std::max(1, int(std::lround(run.style.size * src.scale)));
    s.bold = s.bold || run.style.bold;
    s.italic = run.style.italic;
    if (run.style.hasColor) {
      const Color& c = run.style.color;
      s.color = {channel(c.r), channel(c.g), channel(c.b), 255};
      s.alpha = std::clamp(c.a, 0.f, 1.f);
    }
    int style = int(L.styles.size());
    L.styles.push_back(s);
    int primary = primaryFace(s.px, s.bold, s.italic);
    if (!font(primary, s.px, s.bold, s.italic)) return L;
    for (char32_t cp : rich::decodeUtf8(run.text)) {
      if (cp == '\t') cp = ' ';
      if (cp < 0x20 && cp != '\n') continue;
      int face = primary;
      if (attaches(cp) && !L.cells.empty() && L.cells.back().cp != '\n')
        face = L.cells.back().face;
      else if (cp != '\n')
        if (int f = providingFace(cp, s); f >= 0) face = f;  // none has it: the primary face's box
      L.cells.push_back({cp, style, face});
    }
  }
  L.ok = true;
  if (L.cells.empty()) return L;
  int n = int(L.cells.size());
  std::u32string cps(size_t(n), U' ');
  for (int i = 0; i < n; ++i) cps[size_t(i)] = L.cells[size_t(i)].cp;
  L.breakAfter = breakOpportunities(cps, st().breakLang);
  for (int p = 0;;) {
    int q = p;
    while (q < n && L.cells[q].cp != '\n') ++q;
    wrapParagraph(L, p, q, maxW, base, spacing);
    if (q >= n) break;
    p = q + 1;
  }
  for (const Line& line : L.lines) {
    L.w = std::max(L.w, line.width);
    L.h += line.height;
  }
  return L;
}

Source sourceOf(const Params& p) { return {p.text, p.rich, p.fontPx, p.scale, p.boldAll, p.color}; }
float wrapWidth(const Params& p) { return p.wrap ? p.boxW : 0; }

// Straight-alpha "over" of a glyph surface onto the result.
void blendOver(SDL_Surface* dst, SDL_Surface* src, int ox, int oy, float alpha) {
  int a8 = int(std::lround(alpha * 255));
  for (int y = 0; y < src->h; ++y) {
    int dy = oy + y;
    if (dy < 0 || dy >= dst->h) continue;
    auto* srow = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) + y * src->pitch);
    auto* drow = reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) + dy * dst->pitch);
    for (int x = 0; x < src->w; ++x) {
      int dx = ox + x;
      if (dx < 0 || dx >= dst->w) continue;
      Uint32 s = srow[x], d = drow[dx];
      int sa = int(s >> 24) * a8 / 255, da = int(d >> 24);
      if (sa == 0) continue;
      if (da == 0 || sa == 255) {
        drow[dx] = Uint32(sa) << 24 | (s & 0xFFFFFF);
        continue;
      }
      int keep = da * (255 - sa) / 255, oa = sa + keep;
      Uint32 out = Uint32(oa) << 24;
      for (int sh = 0; sh < 24; sh += 8) {
        int c = (int((s >> sh) & 255) * sa + int((d >> sh) & 255) * keep) / oa;
        out |= Uint32(c) << sh;
      }
      drow[dx] = out;
    }
  }
}

int column(Align a) { return int(a) % 3; }  // 0 left, 1 center, 2 right
int row(Align a) { return int(a) / 3; }     // 0 upper, 1 middle, 2 lower

}  // namespace

Raster render(const Params& p) {
  Layout L = layout(sourceOf(p), wrapWidth(p), p.lineSpacing);
  if (!L.ok || L.lines.empty()) return {};
  struct Piece {
    SDL_Surface* s;
    int x, y;
    float alpha;
  };
  std::vector<Piece> pieces;
  int minX = 0, minY = 0, maxX = int(std::ceil(L.w)), maxY = int(std::ceil(L.h));
  float top = 0;
  for (const Line& line : L.lines) {
    float pen = std::round((L.w - line.width) * 0.5f * float(column(p.align)));
    L.segments(line.begin, line.end, [&](int b, int e, TTF_Font* f) {
      if (!f) return;
      const RunStyle& s = L.styles[L.cells[b].style];
      std::string str = L.utf8(b, e);
      int w = 0;
      TTF_SizeUTF8(f, str.c_str(), &w, nullptr);
      // Characters past the visible count keep their place in the layout but are not drawn.
      int shown = p.visibleChars < 0 ? e : std::clamp(p.visibleChars, b, e);
      if (shown < e) str = L.utf8(b, shown);
      SDL_Surface* g = shown > b ? TTF_RenderUTF8_Blended(f, str.c_str(), s.color) : nullptr;
      if (g && g->format->format != SDL_PIXELFORMAT_ARGB8888) {
        SDL_Surface* conv = SDL_ConvertSurfaceFormat(g, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(g);
        g = conv;
      }
      if (g) {
        Piece piece{g, int(pen), int(std::round(top + line.ascent)) - TTF_FontAscent(f), s.alpha};
        minX = std::min(minX, piece.x);
        minY = std::min(minY, piece.y);
        maxX = std::max(maxX, piece.x + g->w);
        maxY = std::max(maxY, piece.y + g->h);
        pieces.push_back(piece);
      }
      pen += float(w);
    });
    top += line.height;
  }
  Raster r;
  if (maxX > minX && maxY > minY && !pieces.empty()) {
    r.surface = SDL_CreateRGBSurfaceWithFormat(0, maxX - minX, maxY - minY, 32, SDL_PIXELFORMAT_ARGB8888);
    if (r.surface) {
      SDL_FillRect(r.surface, nullptr, 0);
      for (const Piece& piece : pieces) blendOver(r.surface, piece.s, piece.x - minX, piece.y - minY, piece.alpha);
      r.x = int(std::lround((p.boxW - L.w) * 0.5f * float(column(p.align)))) + minX;
      r.y = int(std::lround((p.boxH - L.h) * 0.5f * float(row(p.align)))) + minY;
    } else {
      log::error(std::string("text: cannot create surface: ") + SDL_GetError());
    }
  }
  for (const Piece& piece : pieces) SDL_FreeSurface(piece.s);
  return r;
}

Size preferredSize(const std::string& text, bool rich, float fontPx, float scale, float lineSpacing, bool boldAll) {
  Layout L = layout({text, rich, fontPx, scale, boldAll, Color::white()}, 0, lineSpacing);
  return {L.w, L.h};
}

float wrappedHeight(const Params& p) { return layout(sourceOf(p), wrapWidth(p), p.lineSpacing).h; }

std::vector<std::string> layoutLines(const Params& p) {
  Layout L = layout(sourceOf(p), wrapWidth(p), p.lineSpacing);
  std::vector<std::string> out;
  for (const Line& line : L.lines) out.push_back(L.utf8(line.begin, line.end));
  return out;
}

bool allGlyphsAvailable(const std::string& text, bool bold) {
  if (!ensureFonts()) return false;
  trimFonts();
  RunStyle s{16, bold, false, {255, 255, 255, 255}, 1};
  for (char32_t cp : rich::decodeUtf8(text))
    if (cp >= 0x20 && providingFace(cp, s) < 0) return false;
  return true;
}

void setLanguage(const std::string& tag) {
  std::string t;
  for (char c : tag) t += c == '_' ? '-' : char(std::tolower(static_cast<unsigned char>(c)));
  auto starts = [&](const char* prefix) { return t.rfind(prefix, 0) == 0; };
  const char* region = "SC";
  if (starts("ja"))
    region = "JP";
  else if (starts("ko"))
    region = "KR";
  else if (starts("zh-hant") || starts("zh-tw") || starts("zh-hk") || starts("zh-mo"))
    region = "TC";
  std::string family = std::string("Noto Sans CJK ") + region;
  State& s = st();
  s.cjkFirst = starts("zh") || starts("ja") || starts("ko");
  s.breakLang = t.substr(0, t.find('-'));
  if (family == s.cjkFamily) return;
  s.cjkFamily = family;
  closeFonts();
  if (s.found > 0) selectFaces();
}

size_t measuredCodePoints() { return st().measured; }
size_t openFonts() {
  size_t n = 0;
  for (auto& [key, o] : st().fonts) n += o.f != nullptr;
  return n;
}

void shutdown() {
  State& s = st();
  closeFonts();
  if (s.ttfUp) TTF_Quit();
  s.ttfUp = false;
  s.found = 0;
  s.files = {};
  for (int i = 0; i < FaceCount; ++i) s.regular[i] = s.bold[i] = {};
}

}  // namespace eng::textr
