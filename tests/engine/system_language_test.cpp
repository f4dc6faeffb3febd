/*
 * Checks how language tags split into language, script and region, how Chinese tags divide into
 * simplified and traditional, and where the system language comes from. The first two tests are
 * plain tables over pure functions. The other two change process-wide state, the override and the
 * locale variables, behind a guard that puts it back. They query systemLanguage() again after each
 * change, so an answer cached from the first call would fail them.
 */
#include "engine/platform/system_language.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/platform/log.h"

namespace {

using eng::parseLanguageTag;
using eng::SystemLanguage;

// Restores the locale variables a test changes (the tests share one binary).
struct LocaleEnvGuard {
  // nullopt records a variable that was not set, which differs from one set to an empty value and
  // must be unset again.
  std::vector<std::pair<std::string, std::optional<std::string>>> saved;
  LocaleEnvGuard() {
    for (const char* n : {"LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES"}) {
      const char* v = getenv(n);
      // The value is copied at once, because a later setenv may invalidate the pointer getenv
      // returned.
      saved.emplace_back(n, v ? std::optional<std::string>(v) : std::nullopt);
    }
  }
  ~LocaleEnvGuard() {
    for (auto& [n, v] : saved) {
      if (v)
        setenv(n.c_str(), v->c_str(), 1);
      else
        unsetenv(n.c_str());
    }
    // The override is shared state too, so it is reset here even when a test stops at a failed
    // assertion.
    eng::setLanguageOverride("");
  }
};

TEST(SystemLanguageTest, ParsesTags) {
  struct Row {
    const char* in;
    const char* language;
    const char* script;
    const char* region;
    const char* tag;
  };
  // Case and separators are normalised, and encodings, modifiers, variants and extensions are
  // dropped: "zh_CN.UTF-8" gives zh-CN. CHS and CHT are read as scripts despite their region-like
  // place. An unusable language subtag, such as the one-letter "e" or the seven-letter "english",
  // leaves every field empty.
  const Row table[] = {
      {"zh", "zh", "", "", "zh"},
      {"zh-Hans", "zh", "Hans", "", "zh-Hans"},
      {"zh-Hant", "zh", "Hant", "", "zh-Hant"},
      {"zh-CN", "zh", "", "CN", "zh-CN"},
      {"zh-TW", "zh", "", "TW", "zh-TW"},
      {"zh-Hant-HK", "zh", "Hant", "HK", "zh-Hant-HK"},
      {"zh_Hans_SG", "zh", "Hans", "SG", "zh-Hans-SG"},
      {"ZH-hANT-tw", "zh", "Hant", "TW", "zh-Hant-TW"},
      {"zh-CHS", "zh", "Hans", "", "zh-Hans"},
      {"zh-CHT", "zh", "Hant", "", "zh-Hant"},
      {"en-US", "en", "", "US", "en-US"},
      {"en", "en", "", "", "en"},
      {"pt_BR", "pt", "", "BR", "pt-BR"},
      {"es-419", "es", "", "419", "es-419"},
      {"sr-Latn-RS", "sr", "Latn", "RS", "sr-Latn-RS"},
      {"zh_CN.UTF-8", "zh", "", "CN", "zh-CN"},
      {"de_DE@euro", "de", "", "DE", "de-DE"},
      {"en-US-x-private", "en", "", "US", "en-US"},
      {"de-CH-1996", "de", "", "CH", "de-CH"},
      {"fil-PH", "fil", "", "PH", "fil-PH"},
      {"ja-JP-u-ca-japanese", "ja", "", "JP", "ja-JP"},
      {"", "", "", "", ""},
      {"C", "", "", "", ""},
      {"C.UTF-8", "", "", "", ""},
      {"POSIX", "", "", "", ""},
      {"12", "", "", "", ""},
      {"-US", "", "", "", ""},
      {"e", "", "", "", ""},
      {"english", "", "", "", ""},
  };
  for (const Row& r : table) {
    SystemLanguage l = parseLanguageTag(r.in);
    EXPECT_EQ(l.language, r.language) << r.in;
    EXPECT_EQ(l.script, r.script) << r.in;
    EXPECT_EQ(l.region, r.region) << r.in;
    EXPECT_EQ(l.tag, r.tag) << r.in;
  }
}

TEST(SystemLanguageTest, ChineseVariants) {
  // Region matters only when no Hans or Hant is given: zh-Hant-CN is traditional, zh-TW too, while
  // zh-US falls back to the simplified side.
  const std::pair<const char*, std::optional<bool>> table[] = {
      // tag, simplified-or-plain (nullopt: not Chinese at all)
      {"zh", true},         {"zh-Hans", true},     {"zh-CN", true},      {"zh-SG", true},
      {"zh-Hans-TW", true},  // the script wins
      {"zh-US", true},      {"zh-Latn", true},     {"zh-CHS", true},
      {"zh-Hant", false},   {"zh-TW", false},      {"zh-HK", false},     {"zh-MO", false},
      {"zh-Hant-CN", false}, {"zh-CHT", false},
      {"en", std::nullopt}, {"ja-JP", std::nullopt}, {"", std::nullopt},
  };
  for (auto [tag, simplified] : table) {
    SystemLanguage l = parseLanguageTag(tag);
    // Both predicates must be false for other languages, so neither may be written as the negation
    // of the other. For "en" both give false; for zh-TW just the second gives true.
    EXPECT_EQ(eng::isChineseSimplifiedOrPlain(l), simplified.value_or(false)) << tag;
    EXPECT_EQ(eng::isChineseTraditional(l), simplified.has_value() && !*simplified) << tag;
  }
}

TEST(SystemLanguageTest, OverrideWins) {
  LocaleEnvGuard env;
  eng::setLanguageOverride("zh-Hant");
  EXPECT_EQ(eng::systemLanguage(), parseLanguageTag("zh-Hant"));
  eng::setLanguageOverride("pt_BR");
  EXPECT_EQ(eng::systemLanguage().tag, "pt-BR");
  // An invalid override is logged and ignored.
  eng::log::setQuiet(true);
  int errors = 0;
  int id = eng::log::addListener([&](const std::string&, const std::string&, eng::LogType t) {
    if (t == eng::LogType::Error) ++errors;
  });
  // LANG gets a known value so that the fallback has a definite answer, and the other variables
  // are cleared so that none of them outranks it.
  setenv("LANG", "de_DE.UTF-8", 1);
  unsetenv("LANGUAGE");
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  eng::setLanguageOverride("not a tag");
  eng::log::removeListener(id);
  eng::log::setQuiet(false);
  // One bad override must give exactly one message.
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(eng::systemLanguage().tag, "de-DE");
  eng::setLanguageOverride("");
}

TEST(SystemLanguageTest, FromSdlPreferredLocales) {
  LocaleEnvGuard env;
  eng::setLanguageOverride("");
  // With these cleared, LANG alone decides each answer below.
  unsetenv("LANGUAGE");
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  setenv("LANG", "zh_TW.UTF-8", 1);
  SystemLanguage l = eng::systemLanguage();
  EXPECT_EQ(l.language, "zh");
  EXPECT_EQ(l.region, "TW");
  EXPECT_TRUE(eng::isChineseTraditional(l));
  setenv("LANG", "en_GB.UTF-8", 1);
  EXPECT_EQ(eng::systemLanguage().tag, "en-GB");
  // Nothing usable reported: unknown.
  setenv("LANG", "C", 1);
  EXPECT_EQ(eng::systemLanguage().language, "");
  unsetenv("LANG");
  EXPECT_EQ(eng::systemLanguage().language, "");
}

}  // namespace
