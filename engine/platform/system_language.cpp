/*
 * Turns locale names into language, script and region, and answers which language the game should
 * use. parseLanguageTag() does the parsing for both sources: setLanguageOverride() stores its
 * result in one process-wide optional, and systemLanguage() returns that value if present, else
 * parses what SDL reports. The two Chinese tests look at the parsed parts alone, so either source
 * is judged alike.
 */
#include "engine/platform/system_language.h"

#include <SDL.h>

#include <cctype>
#include <optional>
#include <vector>

#include "engine/platform/log.h"

namespace eng {
namespace {

// Built on first use; an empty optional means no override.
std::optional<SystemLanguage>& overrideLang() {
  static std::optional<SystemLanguage> o;
  return o;
}

// An empty string gives false, so the empty subtag in "zh--TW" cannot pass as a script or region.
// The cast is needed because isalpha is undefined for negative char values.
bool allAlpha(std::string_view s) {
  for (char c : s)
    if (!std::isalpha(static_cast<unsigned char>(c))) return false;
  return !s.empty();
}
bool allDigit(std::string_view s) {
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return !s.empty();
}
std::string lower(std::string_view s) {
  std::string o(s);
  for (char& c : o) c = char(std::tolower(static_cast<unsigned char>(c)));
  return o;
}
std::string upper(std::string_view s) {
  std::string o(s);
  for (char& c : o) c = char(std::toupper(static_cast<unsigned char>(c)));
  return o;
}

}  // namespace

SystemLanguage parseLanguageTag(std::string_view tag) {
  SystemLanguage out;
  // POSIX: drop ".encoding" and "@modifier".
  size_t cut = tag.find_first_of(".@");
  if (cut != std::string_view::npos) tag = tag.substr(0, cut);
  std::vector<std::string_view> parts;
  size_t start = 0;
  // Runs one step past the end so that the last subtag is pushed too: "zh-TW" gives "zh" at i = 2
  // and "TW" at i = 5.
  for (size_t i = 0; i <= tag.size(); ++i) {
    if (i == tag.size() || tag[i] == '-' || tag[i] == '_') {
      parts.push_back(tag.substr(start, i - start));
      start = i + 1;
    }
  }
  if (parts.empty() || !allAlpha(parts[0]) || parts[0].size() < 2 || parts[0].size() > 3) return {};
  out.language = lower(parts[0]);
  size_t i = 1;
  if (i < parts.size() && parts[i].size() == 4 && allAlpha(parts[i])) {
    out.script = upper(parts[i].substr(0, 1)) + lower(parts[i].substr(1));
    ++i;
  }
  if (i < parts.size() && ((parts[i].size() == 2 && allAlpha(parts[i])) || (parts[i].size() == 3 && allDigit(parts[i])))) {
    out.region = upper(parts[i]);
    ++i;
  } else if (out.language == "zh" && out.script.empty() && i < parts.size()) {
    // Legacy Windows/.NET names.
    std::string legacy = lower(parts[i]);
    if (legacy == "chs") out.script = "Hans";
    if (legacy == "cht") out.script = "Hant";
  }
  // Rebuilt from the normalised parts, so "ZH_tw" and "zh-TW" end up equal.
  out.tag = out.language;
  if (!out.script.empty()) out.tag += "-" + out.script;
  if (!out.region.empty()) out.tag += "-" + out.region;
  return out;
}

void setLanguageOverride(const std::string& tag) {
  if (tag.empty()) {
    overrideLang().reset();
    return;
  }
  SystemLanguage l = parseLanguageTag(tag);
  if (l.language.empty()) {
    log::error("language: '" + tag + "' is not a language tag (like en, zh-Hans, pt-BR); using the system language");
    overrideLang().reset();
    return;
  }
  overrideLang() = l;
}

SystemLanguage systemLanguage() {
  if (overrideLang()) return *overrideLang();
  SDL_Locale* locales = SDL_GetPreferredLocales();
  if (!locales) return {};
  SystemLanguage out;
  if (locales[0].language) {
    std::string tag = locales[0].language;
    if (locales[0].country) tag += std::string("-") + locales[0].country;
    out = parseLanguageTag(tag);
  }
  // The list and its strings are one block, so they must be copied before this single free.
  SDL_free(locales);
  return out;
}

bool isChineseTraditional(const SystemLanguage& l) {
  if (l.language != "zh") return false;
  // A script outranks the region: "zh-Hans-TW" is not Traditional.
  if (!l.script.empty()) return l.script == "Hant";
  return l.region == "TW" || l.region == "HK" || l.region == "MO";
}

bool isChineseSimplifiedOrPlain(const SystemLanguage& l) { return l.language == "zh" && !isChineseTraditional(l); }

}  // namespace eng
