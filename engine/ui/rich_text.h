// Rich-text markup: <b>, <i>, <color=#rrggbb> / <color=#rrggbbaa>, <size=n>.
// Parsing never fails: anything that is not a well-formed known tag is plain text.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace eng::rich {

struct Style {
  bool bold = false;
  bool italic = false;
  bool hasColor = false;
  Color color;
  int size = 0;  // 0 = the element's own font size
  bool operator==(const Style&) const = default;
};

// A run of visible text with one style. Text is UTF-8.
struct Run {
  std::string text;
  Style style;
};

// Splits markup into styled runs (tags removed). Unknown or unbalanced tags are
// kept as literal text; a closing tag that does not match the innermost open
// tag is literal text too.
std::vector<Run> parse(std::string_view markup);

// Number of visible characters (UTF-8 code points outside tags).
int visibleLength(std::string_view markup);

// The markup cut after `count` visible characters; tags opened before the cut
// stay (and are closed), so a typed-out line shows its styling as it grows.
std::string truncateVisible(std::string_view markup, int count);

// Plain text without tags.
std::string stripTags(std::string_view markup);

// UTF-8 helpers shared by text code.
std::vector<char32_t> decodeUtf8(std::string_view s);
std::string encodeUtf8(char32_t cp);
std::string encodeUtf8(const std::vector<char32_t>& cps);

}  // namespace eng::rich
