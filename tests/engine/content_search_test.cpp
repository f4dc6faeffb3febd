// Which folder the game takes as its content root when the command line names none.
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/content_search.h"

namespace fs = std::filesystem;
using eng::app::contentCandidates;
using eng::app::firstHolding;

namespace {

// A made-up install: <tmp>/prefix/bin (the binary), <tmp>/prefix/share/escape/content,
// <tmp>/elsewhere/share/escape/content (the prefix compiled in) and <tmp>/work (the working folder).
class ContentSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = ::testing::TempDir() + "content_search_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = fs::canonical(tmpl);
    for (const char* d : {"prefix/bin", "prefix/share/escape/content", "elsewhere/share/escape/content", "work/content"})
      fs::create_directories(dir_ / d);
    old_ = fs::current_path();
    fs::current_path(dir_ / "work");
  }
  void TearDown() override {
    fs::current_path(old_);
    fs::remove_all(dir_);
  }
  std::vector<std::string> candidates() {
    return contentCandidates((dir_ / "prefix/bin/").string(), "../share/escape/content",
                             (dir_ / "elsewhere/share/escape/content").string());
  }
  void holdMain(const std::string& root) {
    fs::create_directories(dir_ / root / "Scenes");
    std::ofstream(dir_ / root / "Scenes/Main.json") << "{}";
  }
  fs::path dir_, old_;
};

TEST_F(ContentSearchTest, LooksNextToTheBinaryThenTheInstallThenTheWorkingFolder) {
  std::vector<std::string> expected{(dir_ / "prefix/bin/content").string(), (dir_ / "prefix/share/escape/content").string(),
                                    (dir_ / "elsewhere/share/escape/content").string(), (dir_ / "work/content").string()};
  EXPECT_EQ(candidates(), expected);
  // The same folder reached two ways is listed once; an unknown binary folder is skipped.
  auto same = contentCandidates((dir_ / "prefix/bin").string(), "../share/escape/content",
                                (dir_ / "prefix/share/escape/./content/").string());
  EXPECT_EQ(same, (std::vector<std::string>{(dir_ / "prefix/bin/content").string(),
                                            (dir_ / "prefix/share/escape/content").string(), (dir_ / "work/content").string()}));
  EXPECT_EQ(contentCandidates("", "../share/escape/content", ""), std::vector<std::string>{(dir_ / "work/content").string()});
}

TEST_F(ContentSearchTest, TheFirstFolderHoldingTheMainSceneWins) {
  struct Case {
    std::vector<const char*> holding;  // roots given a main scene
    const char* winner;                // empty: none found
  };
  const Case cases[] = {
      {{}, ""},
      {{"work/content"}, "work/content"},
      {{"elsewhere/share/escape/content", "work/content"}, "elsewhere/share/escape/content"},
      {{"prefix/share/escape/content", "work/content"}, "prefix/share/escape/content"},
      {{"prefix/bin/content", "prefix/share/escape/content"}, "prefix/bin/content"},
  };
  auto clear = [&] {
    for (const char* d : {"prefix/bin/content", "prefix/share/escape/content", "elsewhere/share/escape/content", "work/content"})
      fs::remove_all(dir_ / d / "Scenes");
  };
  for (const Case& c : cases) {
    clear();
    for (const char* h : c.holding) holdMain(h);
    std::string want = *c.winner ? (dir_ / c.winner).string() : "";
    EXPECT_EQ(firstHolding(candidates(), "Scenes/Main.json"), want) << "winner " << c.winner;
  }
  // A folder named like the scene file does not count.
  clear();
  fs::create_directories(dir_ / "work/content/Scenes/Main.json");
  EXPECT_EQ(firstHolding(candidates(), "Scenes/Main.json"), "");
}

}  // namespace
