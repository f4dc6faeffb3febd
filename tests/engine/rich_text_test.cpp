#include "engine/ui/rich_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace eng;
using namespace eng::rich;

struct LengthCase {
  const char* markup;
  int visible;
  const char* plain;
};

// What counts as markup and what stays text.
const LengthCase kLengthCases[] = {
    {"", 0, ""},
    {"plain", 5, "plain"},
    {"<b>bold</b>", 4, "bold"},
    {"<b><i>x</i></b>y", 2, "xy"},
    {"<b><b>x</b></b>", 1, "x"},
    {"<color=#ff0000>red</color>", 3, "red"},
    {"<color=#11223344>a</color>", 1, "a"},
    {"<color=#AbCdEf>a</color>", 1, "a"},
    {"<size=24>big</size>", 3, "big"},
    // Unknown tags, wrong case, malformed arguments: all literal text.
    {"<u>x</u>", 8, "<u>x</u>"},
    {"<B>x</B>", 8, "<B>x</B>"},
    {"<color=#ff00>x</color>", 22, "<color=#ff00>x</color>"},
    {"<color=#gg0000>x</color>", 24, "<color=#gg0000>x</color>"},
    {"<color=ff0000>x</color>", 23, "<color=ff0000>x</color>"},
    {"<size=0>x</size>", 16, "<size=0>x</size>"},
    {"<size=-3>x</size>", 17, "<size=-3>x</size>"},
    {"<size=>x</size>", 15, "<size=>x</size>"},
    {"<b >x</b>", 9, "<b >x</b>"},
    {"a < b > c", 9, "a < b > c"},
    {"<<b>x</b>", 2, "<x"},
    {"<b", 2, "<b"},
    // Unclosed openers and stray closers are text; the rest still applies.
    {"<b>open", 7, "<b>open"},
    {"close</b>", 9, "close</b>"},
    {"<b>x <i>y</i>", 6, "<b>x y"},
    // A closer that is not the innermost open tag is text.
    {"<b><i>x</b></i>", 8, "<b>x</b>"},
    // Non-Latin text counts code points, not bytes.
    {"<b>你好</b>世界", 4, "你好世界"},
    {"✓", 1, "✓"},
    {"<color=#00ff00>✓</color>", 1, "✓"},
    {"Привет, 세계", 10, "Привет, 세계"},
};

TEST(RichTextLength, VisibleLengthAndStrippedText) {
  for (const auto& c : kLengthCases) {
    SCOPED_TRACE(c.markup);
    EXPECT_EQ(visibleLength(c.markup), c.visible);
    EXPECT_EQ(stripTags(c.markup), c.plain);
    EXPECT_EQ(static_cast<int>(decodeUtf8(stripTags(c.markup)).size()), c.visible);
  }
}

Style bold() { Style s; s.bold = true; return s; }
Style boldItalic() { Style s = bold(); s.italic = true; return s; }
Style colored(Color c, int size = 0) {
  Style s;
  s.hasColor = true;
  s.color = c;
  s.size = size;
  return s;
}
Style sized(int size) { Style s; s.size = size; return s; }

struct ParseCase {
  const char* markup;
  std::vector<Run> runs;
};

TEST(RichTextParse, StyledRuns) {
  const ParseCase cases[] = {
      {"a<b>b<i>c</i></b>d", {{"a", {}}, {"b", bold()}, {"c", boldItalic()}, {"d", {}}}},
      {"<color=#ff000080>x</color>", {{"x", colored({1, 0, 0, 128 / 255.0f})}}},
      {"<size=30><color=#00FF00>x</color>y</size>",
       {{"x", colored({0, 1, 0, 1}, 30)}, {"y", sized(30)}}},
      // Neighbouring runs of one style merge.
      {"<b>x</b><b>y</b>", {{"xy", bold()}}},
      {"<b>x", {{"<b>x", {}}}},
      {"<b><i>x</b></i>", {{"<b>", {}}, {"x</b>", [] { Style s; s.italic = true; return s; }()}}},
      {"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.markup);
    auto runs = parse(c.markup);
    ASSERT_EQ(runs.size(), c.runs.size());
    for (size_t i = 0; i < runs.size(); ++i) {
      EXPECT_EQ(runs[i].text, c.runs[i].text) << "run " << i;
      EXPECT_EQ(runs[i].style, c.runs[i].style) << "run " << i;
    }
  }
}

TEST(RichTextTruncate, KeepsOpenedTagsAndClosesThem) {
  struct Case {
    const char* markup;
    int count;
    const char* expected;
  };
  const Case cases[] = {
      {"<b>Hello</b> world", 3, "<b>Hel</b>"},
      {"<b>Hello</b> world", 7, "<b>Hello</b> w"},
      {"<color=#ff0000>ab<i>cd</i></color>ef", 3, "<color=#ff0000>ab<i>c</i></color>"},
      {"<size=20><b>x</b>yz</size>", 2, "<size=20><b>x</b>y</size>"},
      {"ab<b>cd</b>", 2, "ab"},  // a tag opening after the cut is left out
      {"<b>x</b>", 0, ""},
      {"<b>x</b>", -1, ""},
      {"<b>x</b>", 5, "<b>x</b>"},
      {"ab<b></b>", 2, "ab<b></b>"},  // everything visible: the markup as it is
      {"你好<b>世界</b>", 3, "你好<b>世</b>"},
      {"<b>open", 2, "<b"},  // literal text is cut like any text
      {"✓✓", 1, "✓"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.markup << " @" << c.count);
    EXPECT_EQ(truncateVisible(c.markup, c.count), c.expected);
  }
}

// A cut line parses back to exactly the characters it was cut to, for every cut
// of every markup above.
TEST(RichTextTruncate, CutsParseBackToTheirLength) {
  for (const auto& c : kLengthCases) {
    const auto plain = decodeUtf8(stripTags(c.markup));
    for (int n = 0; n <= static_cast<int>(plain.size()); ++n) {
      SCOPED_TRACE(testing::Message() << c.markup << " @" << n);
      const std::string cut = truncateVisible(c.markup, n);
      EXPECT_EQ(visibleLength(cut), n);
      EXPECT_EQ(stripTags(cut), encodeUtf8(std::vector<char32_t>(plain.begin(), plain.begin() + n)));
    }
  }
}

TEST(RichTextUtf8, DecodeTable) {
  struct Case {
    std::string bytes;
    std::vector<char32_t> cps;
  };
  const Case cases[] = {
      {"A", {0x41}},
      {"\xC3\xA9", {0xE9}},
      {"\xE2\x9C\x93", {0x2713}},  // ✓
      {"\xE4\xBD\xA0", {0x4F60}},  // 你
      {"\xF0\x9F\x98\x80", {0x1F600}},
      // Malformed input: one replacement character per bad byte, never stalls.
      {"\x80", {0xFFFD}},
      {"\xC3", {0xFFFD}},
      {"\xC0\xAF", {0xFFFD, 0xFFFD}},              // overlong '/'
      {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},  // surrogate
      {"\xF4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},  // past U+10FFFF
      {"a\xFF" "b", {0x61, 0xFFFD, 0x62}},
      {"\xE2\x9C" "a", {0xFFFD, 0xFFFD, 0x61}},  // truncated sequence
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    EXPECT_EQ(decodeUtf8(c.bytes), c.cps);
  }
}

TEST(RichTextUtf8, EncodeRoundTripsAndReplacesInvalid) {
  for (const std::string s : {"", "abc", "é✓你好😀", "Привет 세계"})
    EXPECT_EQ(encodeUtf8(decodeUtf8(s)), s);
  EXPECT_EQ(encodeUtf8(char32_t{0xD800}), "\xEF\xBF\xBD");
  EXPECT_EQ(encodeUtf8(char32_t{0x110000}), "\xEF\xBF\xBD");
  EXPECT_EQ(encodeUtf8(char32_t{0x7FF}), "\xDF\xBF");
  EXPECT_EQ(encodeUtf8(char32_t{0x10FFFF}), "\xF4\x8F\xBF\xBF");
}

}  // namespace
