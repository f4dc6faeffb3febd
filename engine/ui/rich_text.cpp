/*
 * Turns a markup string into a flat token list with lex, and parse, visibleLength, truncateVisible
 * and stripTags each walk that list afresh. Nothing is kept between calls. The tag readers return
 * an empty optional for whatever they don't accept, and lex then leaves those characters in the
 * surrounding text. One UTF-8 decoder, decodeOne, serves counting, cutting and decodeUtf8, so a
 * malformed byte counts as one character in all three.
 */
#include "engine/ui/rich_text.h"

#include <optional>

namespace eng::rich {
namespace {

enum class Tag { Bold, Italic, Colour, Size };

// The markup as a flat list: text, and tags known to be balanced. Tags that
// turned out unbalanced are already text here, so every consumer agrees on
// what is visible.
struct Token {
  enum Kind { Text, Open, Close };
  Token(Kind k, std::string_view r) : kind(k), raw(r) {}
  Kind kind;
  // A view into the caller's markup, not a copy, so tokens must not outlive that string.
  std::string_view raw;
  Tag tag = Tag::Bold;
  Color color;
  int size = 0;
};

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Each pair of hex digits becomes one channel, divided by 255 so that ff gives exactly 1. With six
// digits alpha keeps its initial 1: "ff8000" gives 1, 128/255 (about 0.502), 0 and 1.
std::optional<Color> parseHexColor(std::string_view hex) {
  if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
  float ch[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < hex.size(); i += 2) {
    int hi = hexDigit(hex[i]), lo = hexDigit(hex[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    ch[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  return Color{ch[0], ch[1], ch[2], ch[3]};
}

// A positive decimal size of at most 5 digits; anything else is not a size.
std::optional<int> parseSize(std::string_view s) {
  // Five digits cap the value at 99999, so the sum below cannot overflow an int.
  if (s.empty() || s.size() > 5) return std::nullopt;
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  // Zero is refused because a Style size of 0 already means the element's own font size.
  if (v <= 0) return std::nullopt;
  return v;
}

// Recognises one tag, "<...>" inclusive. Names are lower-case, no spaces.
std::optional<Token> readTag(std::string_view raw) {
  Token t{Token::Open, raw};
  // The caller passes at least "<>", so size() - 2 cannot wrap. An empty name matches nothing
  // below and is refused.
  std::string_view in = raw.substr(1, raw.size() - 2);
  if (in == "b") { t.tag = Tag::Bold; return t; }
  if (in == "i") { t.tag = Tag::Italic; return t; }
  if (in.starts_with("color=#")) {
    auto c = parseHexColor(in.substr(7));
    if (!c) return std::nullopt;
    t.tag = Tag::Colour;
    t.color = *c;
    return t;
  }
  if (in.starts_with("size=")) {
    auto n = parseSize(in.substr(5));
    if (!n) return std::nullopt;
    t.tag = Tag::Size;
    t.size = *n;
    return t;
  }
  t.kind = Token::Close;
  if (in == "/b") { t.tag = Tag::Bold; return t; }
  if (in == "/i") { t.tag = Tag::Italic; return t; }
  if (in == "/color") { t.tag = Tag::Colour; return t; }
  if (in == "/size") { t.tag = Tag::Size; return t; }
  return std::nullopt;
}

// Matches tags with a stack of open ones. In "<b><i>x</b>" the closer meets the inner <i>, so it
// becomes text; both openers are then never closed and become text too, leaving the whole string
// visible.
std::vector<Token> lex(std::string_view s) {
  std::vector<Token> out;
  // Indices rather than pointers, because `out` may reallocate as it grows.
  std::vector<size_t> open;  // indices in `out` of opening tags not yet closed
  size_t textStart = 0;
  auto flush = [&](size_t end) {
    if (end > textStart) out.emplace_back(Token::Text, s.substr(textStart, end - textStart));
  };
  size_t i = 0;
  // The next '>' after i, found once for every '<' before it: a line of many '<'
  // and one far '>' (or none) is read in one pass.
  size_t gt = 0;
  bool gtAhead = true;
  while (i < s.size()) {
    if (s[i] == '<' && gtAhead) {
      // A '>' found earlier is reused while it still lies ahead of i; a new search is needed only
      // once i has reached it.
      if (gt <= i) gt = s.find('>', i + 1);
      gtAhead = gt != std::string_view::npos;
      std::optional<Token> tag;
      if (gtAhead) tag = readTag(s.substr(i, gt - i + 1));
      // A failed tag advances i by one character only, so a later '<' gets its own try. In "<<b>"
      // the first '<' stays text and "<b>" is still recognised.
      if (tag) {
        flush(i);
        if (tag->kind == Token::Open) {
          open.push_back(out.size());
          out.push_back(*tag);
        } else if (!open.empty() && out[open.back()].tag == tag->tag) {
          open.pop_back();
          out.push_back(*tag);
        } else {
          // A closer that does not match the innermost open tag is text.
          out.emplace_back(Token::Text, tag->raw);
        }
        // Both positions move past the tag, otherwise its characters would also appear in the next
        // text token.
        i = gt + 1;
        textStart = i;
        continue;
      }
    }
    ++i;
  }
  flush(s.size());
  for (size_t k : open) out[k].kind = Token::Text;  // never closed: text
  return out;
}

const char* closer(Tag t) {
  switch (t) {
    case Tag::Bold: return "</b>";
    case Tag::Italic: return "</i>";
    case Tag::Colour: return "</color>";
    case Tag::Size: return "</size>";
  }
  return "";
}

// One code point at s[i]: its value and byte length. Malformed input (stray
// continuation bytes, overlong forms, surrogates, truncated sequences, values
// past U+10FFFF) yields U+FFFD for one byte, so decoding never stalls.
std::pair<char32_t, size_t> decodeOne(std::string_view s, size_t i) {
  constexpr std::pair<char32_t, size_t> bad{0xFFFD, 1};
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) return {b0, 1};
  size_t len;
  char32_t cp, min;
  // min is the smallest value that needs this many bytes; a smaller result is an overlong form and
  // is refused below. The bytes E2 82 AC start with cp = 2, then give 0x82, then 0x20AC, with
  // length 3.
  if ((b0 & 0xE0) == 0xC0) { len = 2; cp = b0 & 0x1F; min = 0x80; }
  else if ((b0 & 0xF0) == 0xE0) { len = 3; cp = b0 & 0x0F; min = 0x800; }
  else if ((b0 & 0xF8) == 0xF0) { len = 4; cp = b0 & 0x07; min = 0x10000; }
  else return bad;
  // Checked before the continuation bytes are read, so the loop cannot run past the end.
  if (i + len > s.size()) return bad;
  for (size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return bad;
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return bad;
  return {cp, len};
}

int countCodePoints(std::string_view s) {
  int n = 0;
  for (size_t i = 0; i < s.size(); i += decodeOne(s, i).second) ++n;
  return n;
}

}  // namespace

// Keeps a stack of styles whose bottom entry is the default, so back() is valid for text outside
// every tag. "a<b>b</b>c" gives three runs: plain, bold, plain.
std::vector<Run> parse(std::string_view markup) {
  std::vector<Run> runs;
  std::vector<Style> styles{Style{}};
  for (const Token& t : lex(markup)) {
    switch (t.kind) {
      case Token::Text:
        // Neighbouring text of equal style joins one run, so a literal tag does not split the text
        // around it, and "a<b></b>c" gives the single run "ac".
        if (!runs.empty() && runs.back().style == styles.back())
          runs.back().text += t.raw;
        else
          runs.push_back({std::string(t.raw), styles.back()});
        break;
      case Token::Open: {
        // Starts from the enclosing style, so nested tags add up and an inner colour or size
        // overrides the outer one until it closes.
        Style s = styles.back();
        if (t.tag == Tag::Bold) s.bold = true;
        if (t.tag == Tag::Italic) s.italic = true;
        if (t.tag == Tag::Colour) { s.hasColor = true; s.color = t.color; }
        if (t.tag == Tag::Size) s.size = t.size;
        styles.push_back(s);
        break;
      }
      case Token::Close: styles.pop_back(); break;  // balanced by construction
    }
  }
  return runs;
}

int visibleLength(std::string_view markup) {
  int n = 0;
  for (const Token& t : lex(markup))
    if (t.kind == Token::Text) n += countCodePoints(t.raw);
  return n;
}

// Copies tokens until `count` code points are out, then closes what is still open. "a<b>bcd</b>e"
// cut at 3 gives "a<b>bc</b>". Tags themselves cost nothing towards the count.
std::string truncateVisible(std::string_view markup, int count) {
  if (count <= 0) return {};
  if (count >= visibleLength(markup)) return std::string(markup);
  std::string out;
  std::vector<Tag> open;
  int seen = 0;
  for (const Token& t : lex(markup)) {
    // Stopping before the next token keeps an opener that follows the cut from adding an empty
    // pair of tags.
    if (seen >= count) break;
    switch (t.kind) {
      case Token::Text:
        for (size_t i = 0; i < t.raw.size() && seen < count; ++seen) {
          const size_t len = decodeOne(t.raw, i).second;
          out += t.raw.substr(i, len);
          i += len;
        }
        break;
      case Token::Open:
        out += t.raw;
        open.push_back(t.tag);
        break;
      case Token::Close:
        out += t.raw;
        open.pop_back();
        break;
    }
  }
  // Innermost first, since lex accepts a closer only for the innermost open tag.
  for (auto it = open.rbegin(); it != open.rend(); ++it) out += closer(*it);
  return out;
}

std::string stripTags(std::string_view markup) {
  std::string out;
  for (const Token& t : lex(markup))
    if (t.kind == Token::Text) out += t.raw;
  return out;
}

std::vector<char32_t> decodeUtf8(std::string_view s) {
  std::vector<char32_t> out;
  // Every code point uses at least one byte, so the byte count is an upper bound and the vector
  // never regrows.
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    auto [cp, len] = decodeOne(s, i);
    out.push_back(cp);
    i += len;
  }
  return out;
}

std::string encodeUtf8(char32_t cp) {
  // Surrogates and values past the Unicode range are written as U+FFFD, so the result is valid
  // UTF-8 for any input.
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  std::string out;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    // U+20AC splits into 2, 2 and 0x2C, giving the bytes E2 82 AC, the reverse of decodeOne.
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

std::string encodeUtf8(const std::vector<char32_t>& cps) {
  std::string out;
  out.reserve(cps.size());
  for (char32_t cp : cps) out += encodeUtf8(cp);
  return out;
}

}  // namespace eng::rich
