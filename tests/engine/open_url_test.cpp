/*
 * Checks which addresses eng::openUrl accepts. With recording on, accepted ones are collected in
 * openedUrls(), while refused ones leave that list empty and log an Error. The recording switch
 * and the list are shared state, so each test sets and clears them before use and turns recording
 * off at the end.
 */
#include "engine/platform/open_url.h"

#include <gtest/gtest.h>

#include "engine/platform/log.h"

namespace {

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
  // The scheme is matched without regard to case, and the address is recorded exactly as given.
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
    // A new log for each pass keeps the count at one error per address, not the sum of both
    // passes.
    OpenUrlLog logs;
    for (const char* url : bad) {
      EXPECT_FALSE(eng::isOpenableUrl(url)) << url;
      eng::openUrl(url);
    }
    EXPECT_TRUE(eng::openedUrls().empty());
    EXPECT_EQ(logs.errors.size(), std::size(bad));
  }
  eng::setRecordUrls(false);
}

}  // namespace
