/*
 * Checks that a custom event goes to two places: one JSON object per line appended to a file, and
 * a bounded list of recent events in memory. The analytics state is global, so the fixture clears
 * the list around each test and gives each its own temporary folder. Tests that never set a file
 * look at the list alone.
 */
#include "engine/platform/analytics.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/platform/log.h"

namespace {

namespace analytics = eng::analytics;

class AnalyticsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = ::testing::TempDir() + "analytics_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    // Only names the file. Nothing is written there until a test passes the path to setFile.
    path_ = dir_ + "/analytics.jsonl";
    analytics::clearRecent();
    analytics::setRecentCapacity(100);
  }
  void TearDown() override {
    analytics::setFile("");
    analytics::clearRecent();
    std::string cmd = "rm -rf '" + dir_ + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  // Reads the file again on each call while analytics may still have it open, so events must have
  // reached it by the time customEvent returns. A malformed line makes parse throw and fails the
  // test.
  std::vector<nlohmann::json> lines() const {
    std::vector<nlohmann::json> out;
    std::ifstream f(path_);
    std::string line;
    while (std::getline(f, line)) out.push_back(nlohmann::json::parse(line));
    return out;
  }
  std::string dir_, path_;
};

TEST_F(AnalyticsTest, AppendsOneJsonLinePerEvent) {
  analytics::setFile(path_);
  // Whole seconds taken before and after the calls bracket the event's own timestamp.
  int64_t before = std::time(nullptr);
  analytics::customEvent("level_done", {{"level", 3}, {"time_s", 12.5}, {"win", true}, {"name", std::string("\xe4\xbd\xa0")}});
  analytics::customEvent("app_start", {});
  int64_t after = std::time(nullptr);
  auto ls = lines();
  ASSERT_EQ(ls.size(), 2u);
  EXPECT_EQ(ls[0]["event"], "level_done");
  EXPECT_EQ(ls[0]["values"]["level"], 3);
  // Each value keeps its JSON type: 3 stays an integer and true does not become 1.
  EXPECT_TRUE(ls[0]["values"]["level"].is_number_integer());
  EXPECT_EQ(ls[0]["values"]["time_s"], 12.5);
  EXPECT_EQ(ls[0]["values"]["win"], true);
  EXPECT_TRUE(ls[0]["values"]["win"].is_boolean());
  EXPECT_EQ(ls[0]["values"]["name"], "\xe4\xbd\xa0");
  int64_t t = ls[0]["time"].get<int64_t>();
  EXPECT_GE(t, before);
  EXPECT_LE(t, after);
  EXPECT_EQ(ls[1]["event"], "app_start");
  EXPECT_TRUE(ls[1]["values"].is_object());
  EXPECT_TRUE(ls[1]["values"].empty());
}

TEST_F(AnalyticsTest, AppendsToExistingFile) {
  analytics::setFile(path_);
  analytics::customEvent("one");
  analytics::setFile(path_);  // re-open (e.g. next run)
  analytics::customEvent("two");
  auto ls = lines();
  ASSERT_EQ(ls.size(), 2u);
  EXPECT_EQ(ls[1]["event"], "two");
}

TEST_F(AnalyticsTest, KeepsRecentEventsInMemory) {
  analytics::setRecentCapacity(3);
  for (int i = 0; i < 5; ++i) analytics::customEvent(std::string("e").append(std::to_string(i)), {{"i", i}});
  const auto& r = analytics::recent();
  ASSERT_EQ(r.size(), 3u);
  // With room for three, e0 and e1 are dropped and e2, e3, e4 remain, oldest first.
  EXPECT_EQ(r[0].name, "e2");
  EXPECT_EQ(r[2].name, "e4");
  EXPECT_EQ(std::get<int>(r[2].values.at("i")), 4);
  // Shrinking trims the list at once, from the old end.
  analytics::setRecentCapacity(1);
  ASSERT_EQ(analytics::recent().size(), 1u);
  EXPECT_EQ(analytics::recent()[0].name, "e4");
  analytics::clearRecent();
  EXPECT_TRUE(analytics::recent().empty());
}

TEST_F(AnalyticsTest, OddValuesStillGiveValidJson) {
  analytics::setFile(path_);
  // An unescaped line break in the name would split the record in two. JSON has no NaN, so null is
  // written, and the invalid UTF-8 must still end up as some string.
  analytics::customEvent("odd\n\"name\"", {{"nan", std::nan("")}, {"bad_utf8", std::string("\xff\xfe")}, {"", 1}});
  auto ls = lines();
  ASSERT_EQ(ls.size(), 1u);
  EXPECT_EQ(ls[0]["event"], "odd\n\"name\"");
  EXPECT_TRUE(ls[0]["values"]["nan"].is_null());
  EXPECT_TRUE(ls[0]["values"]["bad_utf8"].is_string());
}

TEST_F(AnalyticsTest, UnopenableFileIsLogged) {
  eng::log::setQuiet(true);
  int warnings = 0;
  int id = eng::log::addListener([&](const std::string&, const std::string&, eng::LogType t) {
    if (t == eng::LogType::Warning) ++warnings;
  });
  analytics::setFile(dir_ + "/missing/folder/analytics.jsonl");
  analytics::customEvent("still_kept");
  eng::log::removeListener(id);
  eng::log::setQuiet(false);
  // Setting the bad path and sending an event give one warning between them, and the event is
  // still kept in memory.
  EXPECT_EQ(warnings, 1);
  ASSERT_EQ(analytics::recent().size(), 1u);
}

}  // namespace
