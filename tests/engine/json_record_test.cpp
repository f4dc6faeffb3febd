/*
 * Checks how eng::readRecord fills plain structs from JSON text or from an already parsed
 * nlohmann::json value. A struct takes part through a fields() template that hands a visitor each
 * JSON key with a reference to the member behind it. Config nests the two small records to cover
 * scalars, vectors, sub-objects and an optional. Success cases compare members afterwards; failure
 * cases check the error text, that the record is untouched and how many Error messages were
 * logged.
 */
#include "engine/platform/json_record.h"

#include <gtest/gtest.h>

#include "engine/platform/log.h"

namespace {

struct AdInfo {
  bool showInters = true;
  std::string chinaView;
  template <class V>
  void fields(V& v) {
    v("showInters", showInters);
    v("chinaView", chinaView);
  }
};

// The non-zero defaults let a test tell an absent member from one that was read: {"w": 1} has to
// give 1 by 250, not 1 by 0.
struct Size {
  int w = 300, h = 250;
  template <class V>
  void fields(V& v) {
    v("w", w);
    v("h", h);
  }
  bool operator==(const Size&) const = default;
};

struct Config {
  int version = 1;
  double ratio = 0.5;
  float scale = 2.0f;
  int64_t big = 0;
  unsigned count = 7;
  std::string name = "default";
  std::vector<int> levels = {1, 2};
  std::vector<std::string> tags;
  std::vector<Size> sizes;
  Size banner;
  AdInfo ads;
  // Empty means no limit was given. A number fills it, and an explicit null empties it again,
  // while null for a plain member such as version is an error.
  std::optional<int> limit;
  template <class V>
  void fields(V& v) {
    v("version", version);
    v("ratio", ratio);
    v("scale", scale);
    v("big", big);
    v("count", count);
    v("name", name);
    v("levels", levels);
    v("tags", tags);
    v("sizes", sizes);
    v("banner", banner);
    v("ads", ads);
    v("limit", limit);
  }
};

// The concept has to separate structs with fields() from plain values, since a record is read from
// a JSON object and a scalar or string is not.
static_assert(eng::JsonRecord<AdInfo>);
static_assert(!eng::JsonRecord<int>);
static_assert(!eng::JsonRecord<std::string>);

// Silences the log for one test and counts its Error messages. The listener captures this, so the
// object must stay where it is until the destructor has removed the listener.
struct JsonRecordQuiet {
  int errors = 0;
  int id;
  JsonRecordQuiet() {
    eng::log::setQuiet(true);
    id = eng::log::addListener([this](const std::string&, const std::string&, eng::LogType t) {
      if (t == eng::LogType::Error) ++errors;
    });
  }
  ~JsonRecordQuiet() {
    eng::log::removeListener(id);
    eng::log::setQuiet(false);
  }
};

TEST(JsonRecordTest, ReadsAllMembers) {
  AdInfo info;
  std::string err;
  ASSERT_TRUE(eng::readRecord(R"({"showInters": false, "chinaView": "panel"})", info, &err)) << err;
  EXPECT_FALSE(info.showInters);
  EXPECT_EQ(info.chinaView, "panel");
}

TEST(JsonRecordTest, MissingMembersKeepInitialValues) {
  Config c;
  c.name = "kept";
  std::string err;
  ASSERT_TRUE(eng::readRecord(R"({"version": 3, "banner": {"w": 320}, "ads": {}})", c, &err)) << err;
  EXPECT_EQ(c.version, 3);
  EXPECT_EQ(c.name, "kept");
  EXPECT_EQ(c.ratio, 0.5);
  EXPECT_EQ(c.levels, (std::vector<int>{1, 2}));
  EXPECT_EQ(c.banner, (Size{320, 250}));  // nested: h keeps its initial value
  EXPECT_TRUE(c.ads.showInters);
  EXPECT_FALSE(c.limit.has_value());
  // A second read into the same record starts from its current values: an empty object leaves
  // version at 3 instead of putting back the default 1.
  ASSERT_TRUE(eng::readRecord("{}", c, &err)) << err;
  EXPECT_EQ(c.version, 3);
}

TEST(JsonRecordTest, UnknownMembersAreIgnored) {
  AdInfo info;
  std::string err;
  ASSERT_TRUE(eng::readRecord(R"({"extra": [1, {"x": null}], "showInters": false, "other": "x"})", info, &err))
      << err;
  EXPECT_FALSE(info.showInters);
}

TEST(JsonRecordTest, ReadsEveryFieldKind) {
  Config c;
  std::string err;
  // The numbers sit at the edges of their types. 9007199254740993 is 2^53 + 1, which a double
  // cannot hold, so a detour through double would change it; 4000000000 is too big for a 32-bit
  // int but fits an unsigned one.
  const char* text = R"({
    "version": 4.0, "ratio": 2, "scale": 0.25, "big": 9007199254740993, "count": 4000000000,
    "name": "\u4f60\u597d", "levels": [], "tags": ["a", "b"],
    "sizes": [{"w": 1}, {"h": 2}], "banner": {"w": 10, "h": 20},
    "ads": {"showInters": false, "chinaView": "v"}, "limit": 5
  })";
  ASSERT_TRUE(eng::readRecord(text, c, &err)) << err;
  EXPECT_EQ(c.version, 4);  // a number with no fraction is an integer
  EXPECT_EQ(c.ratio, 2.0);  // integers are numbers
  EXPECT_EQ(c.scale, 0.25f);
  EXPECT_EQ(c.big, 9007199254740993LL);
  EXPECT_EQ(c.count, 4000000000u);
  EXPECT_EQ(c.name, "\xe4\xbd\xa0\xe5\xa5\xbd");
  EXPECT_TRUE(c.levels.empty());
  EXPECT_EQ(c.tags, (std::vector<std::string>{"a", "b"}));
  ASSERT_EQ(c.sizes.size(), 2u);
  EXPECT_EQ(c.sizes[0], (Size{1, 250}));  // elements start from initial values
  EXPECT_EQ(c.sizes[1], (Size{300, 2}));
  EXPECT_EQ(c.banner, (Size{10, 20}));
  EXPECT_FALSE(c.ads.showInters);
  EXPECT_EQ(c.ads.chinaView, "v");
  EXPECT_EQ(c.limit, 5);
  ASSERT_TRUE(eng::readRecord(R"({"limit": null})", c, &err)) << err;
  EXPECT_FALSE(c.limit.has_value());
}

TEST(JsonRecordTest, WrongTypesAreErrorsAndLeaveRecordUnchanged) {
  JsonRecordQuiet quiet;
  // Each row pairs a document with a fragment that its error must contain. The fragment starts
  // with the path to the bad value, joined with dots and indexes as in sizes[1].w; the two rows
  // with just "out of range" leave the path and the printed number open.
  const std::pair<const char*, const char*> table[] = {
      {R"({"version": 1.5})", "version: expected integer, got number"},
      {R"({"version": true})", "version: expected integer, got bool"},
      {R"({"version": "3"})", "version: expected integer, got string"},
      {R"({"version": null})", "version: expected integer, got null"},
      {R"({"version": 3000000000})", "version: integer 3000000000 out of range"},
      {R"({"version": -3000000000})", "out of range"},
      {R"({"version": 1e20})", "out of range"},
      {R"({"count": -1})", "count: integer -1 out of range"},
      {R"({"ads": {"showInters": 1}})", "ads.showInters: expected bool, got integer"},
      {R"({"ads": {"showInters": 0.0}})", "ads.showInters: expected bool, got number"},
      {R"({"ads": {"showInters": "true"}})", "ads.showInters: expected bool, got string"},
      {R"({"ratio": false})", "ratio: expected number, got bool"},
      {R"({"ratio": "1"})", "ratio: expected number, got string"},
      {R"({"scale": 1e300})", "scale: number"},
      {R"({"name": 5})", "name: expected string, got integer"},
      {R"({"name": ["a"]})", "name: expected string, got array"},
      {R"({"levels": 1})", "levels: expected array, got integer"},
      {R"({"levels": [1, 2.5]})", "levels[1]: expected integer, got number"},
      {R"({"tags": ["a", null]})", "tags[1]: expected string, got null"},
      {R"({"sizes": [{"w": 1}, {"w": "x"}]})", "sizes[1].w: expected integer, got string"},
      {R"({"banner": [1, 2]})", "banner: expected object, got array"},
      {R"({"limit": 1.25})", "limit: expected integer"},
  };
  // text + 1 skips the opening brace, so {"version": 1.5} becomes {"name": "after", "version":
  // 1.5}. In the rows that test name itself the key then appears twice, and the later, wrong-typed
  // value is the one that must be reported.
  for (auto [text, what] : table) {
    Config c;
    c.name = "before";
    std::string err;
    // "name" first, so a partial fill would be visible.
    std::string withName = std::string(R"({"name": "after", )") + (text + 1);
    EXPECT_FALSE(eng::readRecord(withName, c, &err)) << text;
    EXPECT_NE(err.find(what), std::string::npos) << text << " -> " << err;
    EXPECT_EQ(c.name, "before") << text;
    EXPECT_EQ(c.version, 1) << text;
  }
  // Each refused read logs exactly one Error, even though the caller also gets the message through
  // err.
  EXPECT_EQ(quiet.errors, int(std::size(table)));
}

TEST(JsonRecordTest, InvalidJsonAndNonObjects) {
  JsonRecordQuiet quiet;
  const std::pair<std::string, const char*> table[] = {
      {"", "invalid JSON"},
      {"{", "invalid JSON"},
      {R"({"showInters": tru})", "invalid JSON"},
      {R"({"a": 1} trailing)", "invalid JSON"},
      {"[]", "expected object, got array"},
      {"null", "expected object, got null"},
      {"42", "expected object, got integer"},
      {R"("text")", "expected object, got string"},
  };
  // Broken syntax and a well-formed document that is not an object give different messages, but
  // both return false and leave chinaView as it was.
  for (const auto& [text, what] : table) {
    AdInfo info;
    info.chinaView = "x";
    std::string err;
    EXPECT_FALSE(eng::readRecord(text, info, &err)) << text;
    EXPECT_NE(err.find(what), std::string::npos) << text << " -> " << err;
    EXPECT_EQ(info.chinaView, "x");
  }
  AdInfo info;
  EXPECT_FALSE(eng::readRecord("[1]", info, nullptr));  // error pointer is optional
}

TEST(JsonRecordTest, ReadsParsedJsonAndStdStrings) {
  nlohmann::json j = {{"showInters", false}, {"chinaView", "a"}};
  AdInfo info;
  std::string err;
  ASSERT_TRUE(eng::readRecord(j, info, &err)) << err;
  EXPECT_EQ(info.chinaView, "a");
  // Sub-objects of a parsed document.
  nlohmann::json doc = {{"ads", {{"chinaView", "b"}}}};
  ASSERT_TRUE(eng::readRecord(doc["ads"], info, &err)) << err;
  EXPECT_EQ(info.chinaView, "b");
  // std::string and const char* go to the text overload.
  std::string text = R"({"chinaView": "c"})";
  // nlohmann::json converts implicitly from strings, so without a text overload this argument
  // could be wrapped as a JSON string and refused as "expected object, got string".
  ASSERT_TRUE(eng::readRecord(text, info, &err)) << err;
  EXPECT_EQ(info.chinaView, "c");
  const char* ctext = R"({"chinaView": "d"})";
  ASSERT_TRUE(eng::readRecord(ctext, info, &err)) << err;
  EXPECT_EQ(info.chinaView, "d");
}

}  // namespace
