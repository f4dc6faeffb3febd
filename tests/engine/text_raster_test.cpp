#include "engine/render/text_raster.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/log.h"

namespace {

using namespace eng;

// A rendered raster that frees itself, with ink queries in surface pixels.
struct Shot {
  // The surface belongs to this object and is freed with it. An implicit copy would share the
  // pointer, so keep each Shot a local.
  textr::Raster r;
  explicit Shot(const textr::Params& p) : r(textr::render(p)) {}
  ~Shot() { SDL_FreeSurface(r.surface); }
  // Empty text or missing fonts give no surface; the size then reads as 0 and the pixel loops do
  // nothing. at() has no such check and needs a surface and coordinates inside it.
  int w() const { return r.surface ? r.surface->w : 0; }
  int h() const { return r.surface ? r.surface->h : 0; }
  SDL_Color at(int x, int y) const {
    // pitch counts bytes, and rows may be padded, so it is divided by 4 to step in 32-bit pixels
    // instead of using the width.
    Uint32 px = static_cast<const Uint32*>(r.surface->pixels)[y * (r.surface->pitch / 4) + x];
    SDL_Color c;
    SDL_GetRGBA(px, r.surface->format, &c.r, &c.g, &c.b, &c.a);
    return c;
  }
  // Bounding box of the pixels matching `keep` within rows [y0, y1): {minX, minY, maxX, maxY}, or -1s.
  SDL_Rect ink(std::function<bool(SDL_Color)> keep, int y0 = 0, int y1 = -1) const {
    // w and h carry the last matching column and row, not sizes: ink in columns 3 to 7 gives x 3
    // and w 7, a width of 5.
    SDL_Rect b{-1, -1, -1, -1};
    // A negative y1 means down to the bottom row.
    if (y1 < 0) y1 = h();
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < w(); ++x)
        if (keep(at(x, y))) {
          b.x = b.x < 0 ? x : std::min(b.x, x);
          b.y = b.y < 0 ? y : std::min(b.y, y);
          b.w = std::max(b.w, x);
          b.h = std::max(b.h, y);
        }
    return b;
  }
  int count(std::function<bool(SDL_Color)> keep) const {
    int n = 0;
    for (int y = 0; y < h(); ++y)
      for (int x = 0; x < w(); ++x) n += keep(at(x, y));
    return n;
  }
};

// More than half opaque, which leaves out the faint pixels of smoothed edges.
bool solid(SDL_Color c) { return c.a > 128; }

// Tests that measure lines against these params pass 24 to preferredSize themselves, so changing
// the default size here means changing it there too.
textr::Params params(const std::string& text, float px = 24) {
  textr::Params p;
  p.text = text;
  p.fontPx = px;
  return p;
}

// Counts errors while it lives. The listener holds this object's address and is removed in the
// destructor, before the counter goes away.
struct ErrorLog {
  int errors = 0, id;
  ErrorLog() {
    log::setQuiet(true);
    id = log::addListener([this](const std::string&, const std::string&, LogType t) { errors += t == LogType::Error; });
  }
  ~ErrorLog() {
    log::removeListener(id);
    log::setQuiet(false);
  }
};

TEST(TextRasterGlyphs, EveryLanguageAndSymbolHasARealGlyph) {
  const char* samples[] = {"你好，世界", "Hello, world", "Grüße, Straße", "Привет, мир", "Ça va, très bien",
                           "こんにちは世界", "안녕하세요 세계", "✓", "… — « » œ 「」", "繁體中文：開門",
                           "✔ ✗ ☑ 100 ₽"};  // symbols only the fallback font has
  for (const char* s : samples) {
    SCOPED_TRACE(s);
    EXPECT_TRUE(textr::allGlyphsAvailable(s));
    EXPECT_TRUE(textr::allGlyphsAvailable(s, true));
    Shot shot(params(s));
    ASSERT_NE(shot.r.surface, nullptr);
    EXPECT_EQ(shot.r.surface->format->format, SDL_PIXELFORMAT_ARGB8888);
    // A low bound that even the single check mark must reach; it shows that something was drawn,
    // not that the shape is right.
    EXPECT_GT(shot.count(solid), 20);
  }
  // The check itself must be able to fail: a private-use code point has no glyph anywhere.
  EXPECT_FALSE(textr::allGlyphsAvailable("ok \U000F0001"));
}

TEST(TextRasterGlyphs, LanguageSelectsTheRegionalHanForms) {
  // These characters are drawn differently in each region's face.
  const char* tags[] = {"zh-Hans", "zh-Hant", "ja", "ko"};
  std::vector<std::vector<Uint8>> alpha;
  for (const char* tag : tags) {
    textr::setLanguage(tag);
    Shot shot(params("次化", 48));
    ASSERT_NE(shot.r.surface, nullptr) << tag;
    std::vector<Uint8> a;
    // Alpha alone describes the shape, so the text colour plays no part in the comparison.
    for (int y = 0; y < shot.h(); ++y)
      for (int x = 0; x < shot.w(); ++x) a.push_back(shot.at(x, y).a);
    alpha.push_back(a);
  }
  textr::setLanguage("zh-Hans");
  // Four languages give six pairs. Two languages drawn from the same face would produce equal
  // arrays and fail.
  for (size_t i = 0; i < alpha.size(); ++i)
    for (size_t j = i + 1; j < alpha.size(); ++j) EXPECT_NE(alpha[i], alpha[j]) << tags[i] << " vs " << tags[j];
}

TEST(TextRasterGlyphs, SharedPunctuationTakesTheFormOfTheLanguage) {
  // "…" sits on the baseline in Western text and at mid-height in Chinese and Japanese:
  // the face of the language, not the first face that has the glyph, must draw it.
  struct Case {
    const char* lang;
    const char* text;  // a letter of the script, then the ellipsis
    bool centred;
  } cases[] = {
      {"en", "n\u2026", false}, {"de", "n\u2026", false}, {"fr", "n\u2026", false}, {"ru", "\u043E\u2026", false},
      {"zh-Hans", "\u53E3\u2026", true}, {"zh-Hant", "\u53E3\u2026", true}, {"ja", "\u3042\u2026", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    textr::setLanguage(c.lang);
    // The ellipsis takes three bytes in UTF-8, so cutting three bytes leaves just the letter: "n…"
    // is four bytes and becomes "n".
    Shot pair(params(c.text, 48)), letter(params(std::string(c.text).substr(0, std::string(c.text).size() - 3), 48));
    ASSERT_NE(pair.r.surface, nullptr);
    ASSERT_NE(letter.r.surface, nullptr);
    // The ellipsis' ink: the columns right of the letter's own raster.
    SDL_Rect dots{-1, -1, -1, -1};
    // Starting at the letter's raster width skips the letter, so its ink cannot be taken for dots.
    // Just the top and bottom rows are recorded.
    for (int y = 0; y < pair.h(); ++y)
      for (int x = letter.w(); x < pair.w(); ++x)
        if (solid(pair.at(x, y))) {
          dots.y = dots.y < 0 ? y : std::min(dots.y, y);
          dots.h = std::max(dots.h, y);
        }
    ASSERT_GE(dots.y, 0);
    // ink() keeps the lowest row in h. The letters in the table are chosen to reach down to the
    // line, so this row stands in for the baseline.
    int baseline = pair.ink(solid).h;  // the letter's foot (the lowest ink of the pair)
    // At 48 px the dots must end more than 8 rows above the letter's foot to count as centred, and
    // within 2 rows of it otherwise.
    if (c.centred)
      EXPECT_GT(baseline - dots.h, 8) << "dots end at " << dots.h << ", baseline " << baseline;
    else
      EXPECT_LE(baseline - dots.h, 2) << "dots end at " << dots.h << ", baseline " << baseline;
  }
  textr::setLanguage("zh-Hans");
}

TEST(TextRasterWrap, WordsBreakAtSpacesAndHanAtAnyCharacter) {
  struct Case {
    const char* text;
    float boxW;
    bool spaced;
  } cases[] = {
      {"The old clock on the wall stopped at a quarter past three", 200, true},
      {"Die alte Uhr an der Wand blieb um Viertel nach drei stehen", 200, true},
      {"열쇠를 찾아서 문을 열었습니다 이제 밖으로 나갈 수 있어요", 180, true},
      {"我们在房间里找到了一把旧钥匙然后打开了那扇门", 150, false},
      {"引き出しの中に古い鍵がありましたそれで扉を開けました", 150, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    textr::Params p = params(c.text);
    p.boxW = c.boxW;
    std::vector<std::string> lines = textr::layoutLines(p);
    // Three lines guarantee a middle line, with a break on both sides of it.
    ASSERT_GE(lines.size(), 3u);
    std::string joined;
    for (const std::string& line : lines) {
      // The size must match the one params() set, or the widths would belong to another font size.
      EXPECT_LE(textr::preferredSize(line, false, 24).w, c.boxW) << line;
      if (c.spaced) {
        EXPECT_NE(line.front(), ' ');
        EXPECT_NE(line.back(), ' ');
        // Puts back the single space that each break consumed, so a lost or doubled one would show
        // in the comparison below.
        joined += (joined.empty() ? "" : " ") + line;
      } else {
        joined += line;
      }
    }
    EXPECT_EQ(joined, c.text);  // spaced scripts lose only the break spaces; nothing is cut mid-word
    // The texts hold no newline, so this is the height of one line. Wrapped height must be that
    // times the number of lines, and a single line again once wrapping is off.
    float one = textr::preferredSize(c.text, true, 24).h;
    EXPECT_FLOAT_EQ(textr::wrappedHeight(p), one * float(lines.size()));
    p.wrap = false;
    EXPECT_FLOAT_EQ(textr::wrappedHeight(p), one);
  }
}

TEST(TextRasterWrap, LongWordsHardBreaksAndClosingPunctuation) {
  textr::Params word = params("Supercalifragilisticexpialidocious");
  // The word is wider than the box and offers no break, so it is split between characters. Joining
  // the pieces gives the word back, so no hyphen may be inserted.
  word.boxW = 120;
  std::vector<std::string> lines = textr::layoutLines(word);
  ASSERT_GE(lines.size(), 2u);
  std::string joined;
  for (const std::string& line : lines) {
    EXPECT_LE(textr::preferredSize(line, false, 24).w, 120) << line;
    joined += line;
  }
  EXPECT_EQ(joined, word.text);

  EXPECT_EQ(textr::layoutLines(params("one\ntwo")), (std::vector<std::string>{"one", "two"}));
  // The blank line between two newlines is kept, and the next check shows that it takes a full
  // line's height.
  EXPECT_EQ(textr::layoutLines(params("a\n\nb")), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_FLOAT_EQ(textr::preferredSize("a\n\nb", true, 24).h, 3 * textr::preferredSize("a", true, 24).h);

  // Whatever the width (from two characters up), Chinese commas and stops never begin a line.
  for (float w = 50; w < 200; w += 7) {
    textr::Params p = params("你好，世界。我们走吧！门开了，快出去。");
    p.boxW = w;
    for (const std::string& line : textr::layoutLines(p)) {
      // rfind with position 0 looks only at the start of the line; anything but 0 means the mark
      // does not begin it.
      EXPECT_NE(line.rfind("，", 0), 0u) << w << ": " << line;
      EXPECT_NE(line.rfind("。", 0), 0u) << w << ": " << line;
      EXPECT_NE(line.rfind("！", 0), 0u) << w << ": " << line;
    }
  }
}

// A word far wider than the box (a designer's slip: a missing space, tags run
// together) is cut greedily, each line as full as it can be, and laid out in
// work that grows with its length, not with its length squared.
TEST(TextRasterWrap, AWordOfManyLinesIsCutGreedilyInLinearWork) {
  auto repeat = [](const std::string& piece, size_t n) {
    std::string s;
    while (s.size() < n) s += piece;
    return s;
  };
  enum Check { WorkOnly, Fits, FitsAndFull };
  struct Case {
    const char* what;
    std::string piece;
    Check check;  // on the plain texts: each line fits, and is as full as it can be
  };
  const std::vector<Case> cases = {
      {"letters", "abcdefghij", FitsAndFull},
      {"accents that stay with their letter", "e\u0301a\u0300o", Fits},
      {"nested tags without a space", "<b>ab<i>cd<color=#ff8800>ef</color>gh</i>ij</b>", WorkOnly},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    size_t work[2];
    const size_t sizes[2] = {4000, 16000};
    for (int k = 0; k < 2; ++k) {
      textr::Params p = params(repeat(c.piece, sizes[k]));
      p.boxW = 300;
      size_t before = textr::measuredCodePoints();
      std::vector<std::string> lines = textr::layoutLines(p);
      work[k] = textr::measuredCodePoints() - before;
      ASSERT_GT(lines.size(), 20u);
      if (c.check == WorkOnly || k == 1) continue;
      std::string joined;
      for (auto& line : lines) joined += line;
      EXPECT_EQ(joined, p.text);
      for (size_t i = 0; i + 1 < lines.size(); ++i) {
        EXPECT_LE(textr::preferredSize(lines[i], false, 24).w, 300) << i << ": " << lines[i];
        if (c.check == FitsAndFull) {  // one more letter would not have fitted
          EXPECT_GT(textr::preferredSize(lines[i] + lines[i + 1][0], false, 24).w, 300) << i << ": " << lines[i];
        }
      }
    }
    // Four times the text, about four times the work (squared work would be sixteen).
    EXPECT_LT(double(work[1]) / double(work[0]), 6.0) << work[0] << " then " << work[1] << " code points measured";
  }
}

TEST(TextRasterWrap, LinesBreakAsEachLanguageExpects) {
  // At every width: closing punctuation, small kana and the long-vowel mark never begin a
  // line, opening brackets and quotes never end one; spaced languages break only at spaces
  // (a French "?" or "!" after its space stays with the word before it), and nothing is lost.
  struct Case {
    const char* lang;
    const char* text;
    bool spaced;
  } cases[] = {
      {"zh-Hans", "门锁住了！钥匙在哪里？“也许在抽屉里。”我们找找看，别着急。（先看看桌子）", false},
      {"zh-Hant", "門鎖住了！鑰匙在哪裡？「也許在抽屜裡。」我們找找看，別著急。", false},
      {"ja", "ドアが開かない……。カギはどこ？「引き出しの中かも」ちょっと探してみよう。コーヒーもある！", false},
      {"ko", "문이 잠겨 있어요! 열쇠는 어디에 있을까요? 서랍 안을 (작은 서랍) 찾아보세요.", true},
      {"en", "The door is locked! Where is the key? Maybe it's in the drawer (the small one), or \"under the bed\".", true},
      {"de", "Die Tür ist verschlossen! Wo ist der Schlüssel? Vielleicht in der Schublade (der kleinen) „unter dem Bett“.", true},
      {"ru", "Дверь заперта! Где ключ? Может быть, в ящике стола («в маленьком»), или под кроватью.", true},
      {"fr", "La porte est fermée ! Où est la clé ? Peut-être dans le tiroir (le petit) ; ou « sous le lit » !", true},
  };
  const std::vector<std::string> neverFirst = {",", ".", "!", "?", ";", ":", ")", "»", "”", "」", "』", "）", "。", "、",
                                               "！", "？", "，", "．", "：", "；", "…", "ー", "っ", "ょ", "ッ", "ャ"};
  const std::vector<std::string> neverLast = {"(", "«", "„", "「", "『", "（"};
  for (const Case& c : cases) {
    textr::setLanguage(c.lang);
    for (float w = c.spaced ? 170.f : 130.f; w < 480; w += 11) {  // from a little wider than the longest unit
      SCOPED_TRACE(std::string(c.lang) + " at " + std::to_string(int(w)));
      textr::Params p = params(c.text);
      p.boxW = w;
      std::vector<std::string> lines = textr::layoutLines(p);
      ASSERT_FALSE(lines.empty());
      std::string joined;
      for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        ASSERT_FALSE(line.empty());
        EXPECT_LE(textr::preferredSize(line, false, 24).w, w) << line;
        // The length is compared first, because the subtraction would wrap around for a line
        // shorter than the mark.
        auto endsWith = [](const std::string& l, const std::string& q) {
          return l.size() >= q.size() && l.compare(l.size() - q.size(), q.size(), q) == 0;
        };
        for (const std::string& q : neverFirst) {
          // The first line is exempt, as no break comes before it; likewise the last line has no
          // break after it.
          if (i > 0) {
            EXPECT_NE(line.rfind(q, 0), 0u) << "line starts with " << q << ": " << line;
          }
        }
        // In spaced text this also rules out the space after an opening quote: breaking "« sous"
        // there would leave « at the end of a line.
        for (const std::string& q : neverLast) {
          if (i + 1 < lines.size()) {
            EXPECT_FALSE(endsWith(line, q)) << "line ends with " << q << ": " << line;
          }
        }
        bool space = c.spaced && i > 0 && !endsWith(lines[i - 1], "-");  // "Peut-" / "être" keeps its hyphen
        joined += (space ? " " : "") + line;
      }
      // Catches a character that was dropped, doubled or moved at any break.
      EXPECT_EQ(joined, c.text);
    }
  }
  textr::setLanguage("zh-Hans");
}

TEST(TextRasterAlign, SurfaceAndLinesLandWhereTheAlignmentSays) {
  const float boxW = 400, boxH = 300;
  for (int a = 0; a < 9; ++a) {
    SCOPED_TRACE(a);
    textr::Params p = params("Hello, wide world\nHi");
    p.boxW = boxW;
    p.boxH = boxH;
    // The value encodes column and row: a % 3 is left, centre or right, and a / 3 is top, middle
    // or bottom. So 5 is right-aligned in the middle row.
    p.align = textr::Align(a);
    Shot shot(p);
    ASSERT_NE(shot.r.surface, nullptr);
    // Horizontal: the short second line, in box coordinates.
    SDL_Rect hi = shot.ink(solid, shot.h() / 2, shot.h());
    ASSERT_GE(hi.x, 0);
    // Ink is measured in surface pixels, so the raster's own offset is added to get box
    // coordinates. The extra 1 turns the last inked column into a right edge.
    float left = float(shot.r.x + hi.x), right = float(shot.r.x + hi.w + 1);
    switch (a % 3) {
      // The ink is expected about 2 px inside the box edge, with a tolerance for the space a glyph
      // keeps at its sides.
      case 0: EXPECT_NEAR(left, 2, 3); break;
      case 1: EXPECT_NEAR((left + right) / 2, boxW / 2, 2); break;
      case 2: EXPECT_NEAR(right, boxW - 2, 3); break;
    }
    // Vertical: the whole block.
    switch (a / 3) {
      case 0: EXPECT_EQ(shot.r.y, 0); break;
      case 1: EXPECT_NEAR(shot.r.y + shot.h() / 2.0, boxH / 2, 1); break;
      case 2: EXPECT_NEAR(shot.r.y + shot.h(), boxH, 1); break;
    }
  }
}

TEST(TextRasterRich, ColourTagsPaintOnlyTheirRun) {
  auto red = [](SDL_Color c) { return c.a > 128 && c.r > 200 && c.g < 60 && c.b < 60; };
  auto white = [](SDL_Color c) { return c.a > 128 && c.r > 200 && c.g > 200 && c.b > 200; };
  textr::Params p = params("<color=#ff0000>A</color>B", 32);
  p.color = Color(1, 1, 1, 0.2f);  // the element's alpha is the caller's business
  Shot shot(p);
  ASSERT_NE(shot.r.surface, nullptr);
  SDL_Rect r = shot.ink(red), w = shot.ink(white);
  ASSERT_GE(r.x, 0);
  ASSERT_GE(w.x, 0);
  // r.w is the last red column and w.x the first white one, so the two runs must not overlap.
  EXPECT_LT(r.w, w.x);  // red A, then white B
  EXPECT_GT(shot.count(red), 20);
  // Despite the element's alpha of 0.2 the raster holds fully opaque pixels, so the caller has to
  // apply that alpha when drawing.
  EXPECT_EQ(shot.ink([](SDL_Color c) { return c.a == 255; }).x >= 0, true);

  p.rich = false;  // tags are literal text now
  Shot plain(p);
  EXPECT_EQ(plain.count(red), 0);
  // The literal text has 25 characters instead of two.
  EXPECT_GT(plain.w(), 3 * shot.w());

  Shot translucent(params("<color=#00ff0080>A</color>", 32));
  int maxA = 0;
  for (int y = 0; y < translucent.h(); ++y)
    for (int x = 0; x < translucent.w(); ++x) maxA = std::max<int>(maxA, translucent.at(x, y).a);
  // Alpha 80 in hex is 128. The maximum is compared because smoothed edge pixels are fainter than
  // the filled inside of the letter.
  EXPECT_NEAR(maxA, 128, 2);
}

TEST(TextRasterRich, SizeTagsScaleAndShareTheBaseline) {
  // The size in the tag is scaled as well: 40 times 2 equals the plain 80 below, and the base size
  // of 20 has no effect on the tagged run.
  textr::Size tagged = textr::preferredSize("<size=40>Hg</size>", true, 20, 2);
  textr::Size direct = textr::preferredSize("Hg", true, 80);
  EXPECT_FLOAT_EQ(tagged.w, direct.w);
  EXPECT_FLOAT_EQ(tagged.h, direct.h);

  // A big H, a small H and a rouble sign from the fallback font: feet on one baseline.
  Shot shot(params("<size=60>H</size>H<size=40>₽</size>", 20));
  ASSERT_NE(shot.r.surface, nullptr);
  std::vector<SDL_Rect> glyphs;  // ink of each run of inked columns
  // Splits the raster into glyphs by blank columns. As in ink(), w and h hold the last column and
  // lowest row.
  for (int x = 0; x < shot.w(); ++x) {
    int top = -1, bottom = -1;
    for (int y = 0; y < shot.h(); ++y)
      if (shot.at(x, y).a > 128) bottom = y, top = top < 0 ? y : top;
    if (top < 0) continue;
    // A column starts a new glyph when at least one empty column separates it from the previous
    // ink. Glyphs that touched would merge and fail the count of three.
    if (glyphs.empty() || glyphs.back().w < x - 1) glyphs.push_back({x, top, x, bottom});
    SDL_Rect& g = glyphs.back();
    g.w = x, g.y = std::min(g.y, top), g.h = std::max(g.h, bottom);
  }
  ASSERT_EQ(glyphs.size(), 3u);
  EXPECT_NEAR(glyphs[0].h, glyphs[1].h, 1);  // same bottom row
  EXPECT_NEAR(glyphs[2].h, glyphs[1].h, 1);
  EXPECT_LT(glyphs[0].y, glyphs[1].y - 15);  // and the big one is really bigger
}

TEST(TextRasterSize, PreferredSizeFollowsTextLinesAndStyle) {
  const char* growing[][4] = {{"a", "ab", "abc d", "abc def"}, {"你", "你好", "你好世", "你好，世界"},
                              {"П", "Пр", "Привет", "Привет, мир"}};
  for (auto& row : growing) {
    // Height is taken from the first string and must not change along the row: it depends on the
    // number of lines, not on which characters they hold.
    float prevW = 0, h = textr::preferredSize(row[0], true, 24).h;
    for (const char* s : row) {
      textr::Size sz = textr::preferredSize(s, true, 24);
      EXPECT_GT(sz.w, prevW) << s;
      EXPECT_FLOAT_EQ(sz.h, h) << s;
      prevW = sz.w;
    }
  }
  float line = textr::preferredSize("a", true, 24).h;
  EXPECT_GT(line, 24);
  EXPECT_FLOAT_EQ(textr::preferredSize("a\nb", true, 24).h, 2 * line);
  // Two lines at a spacing of 1.5 make three line heights, so the spacing applies to the last line
  // as well.
  EXPECT_FLOAT_EQ(textr::preferredSize("a\nb", true, 24, 1, 1.5f).h, 3 * line);
  EXPECT_GT(textr::preferredSize("Hello world", true, 24, 1, 1, true).w, textr::preferredSize("Hello world", true, 24).w);
  EXPECT_FLOAT_EQ(textr::preferredSize("<b>Hello world</b>", true, 24).w,
                  textr::preferredSize("Hello world", true, 24, 1, 1, true).w);

  // Empty text is ordinary input: it gives zero size and no surface, without an error.
  ErrorLog log;
  textr::Size none = textr::preferredSize("", true, 24);
  EXPECT_EQ(none.w, 0);
  EXPECT_EQ(none.h, 0);
  Shot empty(params(""));
  EXPECT_EQ(empty.r.surface, nullptr);
  Shot tagsOnly(params("<b></b>"));
  EXPECT_EQ(tagsOnly.r.surface, nullptr);
  EXPECT_EQ(log.errors, 0);
}

// Texts in dozens of sizes keep only a dozen or so fonts open, and a size whose font
// was closed sets exactly as before when it comes back.
TEST(TextRasterFonts, OpenFontsStayFewAndAReopenedSizeSetsTheSame) {
  auto pixels = [](const Shot& s) {
    std::vector<Uint32> v;
    for (int y = 0; y < s.h(); ++y)
      for (int x = 0; x < s.w(); ++x) v.push_back(static_cast<const Uint32*>(s.r.surface->pixels)[y * (s.r.surface->pitch / 4) + x]);
    return v;
  };
  Shot first(params("Hello \xe4\xbd\xa0\xe5\xa5\xbd <b>bold</b>", 21));
  ASSERT_NE(first.r.surface, nullptr);
  for (int px = 8; px < 60; ++px) {
    Shot s(params(px % 2 ? "Grüße <i>aus</i> \xe4\xb8\x8b" : "<b>Привет</b>", float(px)));
    EXPECT_NE(s.r.surface, nullptr) << px;
    EXPECT_LE(textr::openFonts(), 16u) << px;
  }
  Shot again(params("Hello \xe4\xbd\xa0\xe5\xa5\xbd <b>bold</b>", 21));
  ASSERT_NE(again.r.surface, nullptr);
  EXPECT_EQ(again.w(), first.w());
  EXPECT_EQ(again.h(), first.h());
  EXPECT_TRUE(pixels(again) == pixels(first));
}

TEST(TextRasterFonts, FontFolderSettingIsHonouredAndMissingFontsNeverCrash) {
  namespace fs = std::filesystem;
  // The process id keeps test runs going on at the same time out of each other's folder.
  fs::path dir = fs::temp_directory_path() / ("text_raster_fonts_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  setenv("ESCAPE_FONT_DIR", dir.c_str(), 1);
  // Fonts loaded by earlier tests would otherwise stay in use; after shutdown() the next call
  // looks in the new folder.
  textr::shutdown();
  {
    ErrorLog log;
    Shot shot(params("Hello"));
    EXPECT_EQ(shot.r.surface, nullptr);
    EXPECT_EQ(log.errors, 1);
    Shot again(params("Hello"));  // reported once, not on every render
    EXPECT_EQ(log.errors, 1);
    EXPECT_FALSE(textr::allGlyphsAvailable("Hello"));
    // Without fonts, measuring gives zero instead of failing, so layout code can carry on.
    EXPECT_EQ(textr::preferredSize("Hello", true, 24).w, 0);
  }

  // With only DejaVu Sans there, Latin and the check mark work and Han is reported missing.
  const fs::path dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  // This part depends on a font installed on the machine and is skipped where the file does not
  // exist.
  if (fs::exists(dejavu)) {
    fs::create_symlink(dejavu, dir / "DejaVuSans.ttf");
    textr::shutdown();
    ErrorLog log;
    Shot shot(params("Hello ✓"));
    EXPECT_NE(shot.r.surface, nullptr);
    EXPECT_TRUE(textr::allGlyphsAvailable("Grüße ✓"));
    EXPECT_FALSE(textr::allGlyphsAvailable("你好"));
    // Asking about glyphs that no loaded font has is an answer of false, not an error in the log.
    EXPECT_EQ(log.errors, 0);
  }

  // The variable is cleared before shutdown() so that the next load uses the usual fonts. The
  // final check confirms that later tests get Han glyphs again.
  unsetenv("ESCAPE_FONT_DIR");
  textr::shutdown();
  fs::remove_all(dir);
  EXPECT_TRUE(textr::allGlyphsAvailable("你好"));
}

}  // namespace
