/*
 * Follows an address from openUrl to its answer: it is refused with an error in the log, or
 * recorded, or handed to the system's opener, and the callback hears the outcome from a later
 * pollOpenUrls. With recording on, a test can accept addresses without starting a browser; the
 * Linux test turns it off and puts its own opener on the PATH. The recording switch, the list of
 * opened addresses and the recorded answer are shared by the whole process, so each test sets what
 * it relies on and leaves recording off.
 */
#include "engine/platform/open_url.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "engine/platform/log.h"

namespace {

// Collects the errors logged during its lifetime and keeps the log quiet meanwhile. The listener
// points at this object, so the destructor must remove it before the vector goes.
struct OpenUrlLog {
  std::vector<std::string> errors;
  int id;
  OpenUrlLog() {
    eng::log::setQuiet(true);
    id = eng::log::addListener([this](const std::string& m, const std::string&, eng::LogType t) {
      if (t == eng::LogType::Error) errors.push_back(m);
    });
  }
  ~OpenUrlLog() {
    eng::log::removeListener(id);
    eng::log::setQuiet(false);
  }
};

TEST(OpenUrlTest, RecordsAcceptedAddresses) {
  eng::setRecordUrls(true);
  eng::clearOpenedUrls();
  OpenUrlLog logs;
  eng::openUrl("https://example.com/privacy?lang=zh");
  // The scheme is accepted in capitals, and the address is recorded exactly as given.
  eng::openUrl("HTTP://example.com");
  eng::openUrl("mailto:support@example.com?subject=Hi");
  EXPECT_EQ(eng::openedUrls(), (std::vector<std::string>{"https://example.com/privacy?lang=zh", "HTTP://example.com",
                                                          "mailto:support@example.com?subject=Hi"}));
  EXPECT_TRUE(logs.errors.empty());
  eng::clearOpenedUrls();
  EXPECT_TRUE(eng::openedUrls().empty());
  eng::setRecordUrls(false);
}

TEST(OpenUrlTest, RefusesOtherSchemes) {
  const char* bad[] = {"file:///etc/passwd", "javascript:alert(1)", "ftp://example.com", "tel:123",
                       "intent://x", "-help", "", "example.com", "http:/x", "http:///path", "https://",
                       "mailto:", "https://a.com/ b", "https://a.com/\nrm", ":x"};
  for (bool record : {true, false}) {  // refusing never reaches SDL, so this is safe unrecorded too
    eng::setRecordUrls(record);
    eng::clearOpenedUrls();
    OpenUrlLog logs;
    for (const char* url : bad) {
      EXPECT_FALSE(eng::isOpenableUrl(url)) << url;
      eng::openUrl(url);
    }
    EXPECT_TRUE(eng::openedUrls().empty());
    // One error for each refused address, the empty one included. The listener is new in each
    // pass, so the count starts again from zero.
    EXPECT_EQ(logs.errors.size(), std::size(bad));
  }
  eng::setRecordUrls(false);
}

// The answer comes from a later poll: whether the address was refused, recorded as
// opened or not, or what the system's opener said.
std::optional<bool> answerFor(const std::string& url) {
  // Stays empty if no answer comes within ten seconds. An empty optional equals neither true nor
  // false, so the caller's comparison then fails instead of the test hanging.
  std::optional<bool> got;
  eng::openUrl(url, [&](bool opened) { got = opened; });
  EXPECT_FALSE(got.has_value()) << "answered from inside the call";
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!got && std::chrono::steady_clock::now() < deadline) {
    eng::pollOpenUrls();
    if (!got) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return got;
}

TEST(OpenUrlTest, AnswersWhetherTheAddressCouldBeOpened) {
  OpenUrlLog logs;
  eng::setRecordUrls(true);
  eng::setRecordedUrlsOpen(true);
  EXPECT_EQ(answerFor("https://example.com/a"), true);
  eng::setRecordedUrlsOpen(false);
  EXPECT_EQ(answerFor("https://example.com/b"), false);
  // Recorded addresses would now be answered with true, so the false below can only come from the
  // refusal.
  eng::setRecordedUrlsOpen(true);
  EXPECT_EQ(answerFor("ftp://example.com"), false) << "refused";
  eng::setRecordUrls(false);
}

#ifdef __linux__
// The desktop's opener is started directly, the address its one argument however it
// reads to a shell; its exit status is the answer, and a missing opener is a "no".
TEST(OpenUrlTest, TheSystemsOpenerGetsTheAddressAsItsOneArgumentAndAnswers) {
  OpenUrlLog logs;
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("escape_opener_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  fs::path seen = dir / "seen.txt";
  auto opener = [&](int status) {
    std::ofstream f(dir / "xdg-open");
    f << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" << seen.string() << "'\nexit " << status << "\n";
    f.close();
    fs::permissions(dir / "xdg-open", fs::perms::owner_all);
  };
  // Copied, because the pointer from getenv may not survive the setenv that follows.
  std::string oldPath = getenv("PATH") ? getenv("PATH") : "";
  // Replaces the PATH instead of extending it, so an opener installed on the machine cannot be
  // found once the script is removed below.
  setenv("PATH", dir.c_str(), 1);
  eng::setRecordUrls(false);
  const std::string tricky = "https://example.com/?q=$(touch${IFS}x);a&b='c'|d";
  opener(0);
  EXPECT_EQ(answerFor(tricky), true);
  // The answer is the script's exit status, so by now it has finished writing this file.
  std::ifstream in(seen);
  std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(got, "1|" + tricky);
  opener(3);  // no browser
  EXPECT_EQ(answerFor("https://example.com/"), false);
  fs::remove(dir / "xdg-open");
  EXPECT_EQ(answerFor("https://example.com/"), false) << "no opener at all";
  setenv("PATH", oldPath.c_str(), 1);
  fs::remove_all(dir);
}
#endif

}  // namespace
