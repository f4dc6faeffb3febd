// The player's language: from the system (SDL_GetPreferredLocales, first
// entry) or from an override (the --lang TAG command-line flag).
#pragma once
#include <string>
#include <string_view>

namespace eng {

struct SystemLanguage {
  std::string language;  // ISO 639 lower-case, e.g. "zh"; empty = unknown
  std::string script;    // ISO 15924 title-case: "Hans", "Hant", "Latn"... or empty
  std::string region;    // ISO 3166 upper-case ("CN", "TW") or UN M.49 digits ("419"), or empty
  std::string tag;       // the canonical tag of the parts above: "zh-Hant-TW", "pt-BR"; empty if unknown
  bool operator==(const SystemLanguage&) const = default;
};

// Parses a BCP-47-like tag: subtags separated by '-' or '_', case-insensitive:
//   language (2-3 letters) [-script (4 letters)] [-region (2 letters or 3 digits)] [-anything else, ignored]
// POSIX locale names work too: an encoding or modifier is dropped
// ("zh_CN.UTF-8", "sr_RS@latin"). Legacy Chinese tags "zh-CHS" / "zh-CHT" give
// script Hans / Hant. "C", "POSIX", "" and anything without a valid language
// subtag give an empty (unknown) language.
SystemLanguage parseLanguageTag(std::string_view tag);

// The override if one is set, else the system's first preferred locale. If
// SDL reports nothing, language is empty (treat as unknown).
SystemLanguage systemLanguage();

// Sets the override (from --lang TAG). An empty tag clears it; a tag without a
// valid language is logged as an error and clears it.
void setLanguageOverride(const std::string& tag);

// Chinese, and not Traditional. The mapping:
//   script Hans                                  -> Simplified  (true)
//   script Hant                                  -> Traditional (false)
//   no script, region CN or SG (Simplified users) -> Simplified  (true)
//   no script, region TW, HK or MO               -> Traditional (false)
//   no script, no or another region ("zh", "zh-US") -> plain Chinese (true)
//   another script ("zh-Latn")                   -> plain Chinese (true)
// Any language other than "zh" gives false.
bool isChineseSimplifiedOrPlain(const SystemLanguage& lang);
// Chinese written in Traditional characters (the false Chinese cases above).
bool isChineseTraditional(const SystemLanguage& lang);

}  // namespace eng
