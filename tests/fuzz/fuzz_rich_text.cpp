// The rich-text parser: parse, strip, count and cut any markup.
#include <cstdint>
#include <string>

#include "engine/ui/rich_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view markup(reinterpret_cast<const char*>(data), size);
  auto runs = eng::rich::parse(markup);
  std::string plain = eng::rich::stripTags(markup);
  int n = eng::rich::visibleLength(markup);
  for (int cut : {0, 1, n / 2, n - 1, n, n + 3}) {
    std::string part = eng::rich::truncateVisible(markup, cut);
    if (eng::rich::visibleLength(part) > std::max(cut, 0)) __builtin_trap();  // never more than asked for
  }
  eng::rich::encodeUtf8(eng::rich::decodeUtf8(markup));
  (void)runs;
  (void)plain;
  return 0;
}
