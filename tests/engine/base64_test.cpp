/*
 * Checks the Base64 encoder and decoder against fixed tables and then against each other. Decoding
 * has to skip whitespace, while malformed input must give an empty optional, a reason in the error
 * string and a logged error. The last test sends pseudo-random bytes through both functions, with
 * line breaks inserted in between.
 */
#include "engine/platform/base64.h"

#include <gtest/gtest.h>

#include <random>

#include "engine/platform/log.h"

namespace {

using eng::base64Decode;
using eng::base64Encode;

// Keeps the log in quiet mode for as long as the object lives. The destructor switches the mode
// off instead of restoring an earlier state, so an inner instance would end it for an outer one.
struct Base64Quiet {
  Base64Quiet() { eng::log::setQuiet(true); }
  ~Base64Quiet() { eng::log::setQuiet(false); }
};

TEST(Base64Test, Rfc4648Vectors) {
  const std::pair<const char*, const char*> table[] = {
      {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
  };
  for (auto [plain, enc] : table) {
    EXPECT_EQ(base64Encode(plain), enc);
    auto d = base64Decode(enc);
    ASSERT_TRUE(d.has_value()) << enc;
    EXPECT_EQ(*d, plain);
  }
}

TEST(Base64Test, ValidInputs) {
  const std::pair<std::string, std::string> table[] = {
      {"Zm9v\nYmFy", "foobar"},              // line break between groups
      {"Zm9vYmFy\r\n", "foobar"},            // trailing CRLF
      {"  Zm 9v\tYg = =  ", "foob"},          // whitespace anywhere, even inside the padding
      {"Zm9v\r\nYmE=\r\n", "fooba"},
      {"+/+/", "\xfb\xff\xbf"},
      {"AAECAwQF", std::string("\x00\x01\x02\x03\x04\x05", 6)},
      {"5L2g5aW9", "\xe4\xbd\xa0\xe5\xa5\xbd"},  // UTF-8 text
      {" \n\t", ""},                           // only whitespace
  };
  for (const auto& [enc, plain] : table) {
    std::string err;
    auto d = base64Decode(enc, &err);
    ASSERT_TRUE(d.has_value()) << enc << ": " << err;
    EXPECT_EQ(*d, plain) << enc;
  }
}

TEST(Base64Test, InvalidInputs) {
  Base64Quiet quiet;
  int errors = 0;
  int id = eng::log::addListener([&](const std::string&, const std::string&, eng::LogType t) {
    if (t == eng::LogType::Error) ++errors;
  });
  // The second column is a fragment of the expected message. In "Zh==", 'h' has the value 33,
  // binary 100001; a single byte needs only its top two bits, so the low four, 0001, should have
  // been zero.
  const std::pair<std::string, std::string> table[] = {
      {"Zm9", "multiple of 4"},          // missing padding
      {"Zg", "multiple of 4"},
      {"Zg=", "padding"},                // incomplete padding
      {"Z===", "padding"},               // too much padding
      {"====", "padding"},
      {"Zg==Zm8=", "after padding"},     // data after padding
      {"Zm8=Zg==", "after padding"},
      {"Zg=a", "after padding"},
      {"Zm9v=", "padding"},              // padding after a full group
      {"Zm9v====", "padding"},
      {"Zm9v-A==", "invalid character '-'"},  // URL-safe alphabet is not standard
      {"Zm9v_A==", "invalid character '_'"},
      {"Zm9v.Yg==", "invalid character"},
      {std::string("Zm\0v", 4), "byte 0x00"},
      {"Zm9v\xc3\xa9", "byte 0xc3"},
      {"Zh==", "non-zero bits"},         // 'h' leaves bits set: non-canonical
      {"Zm9=", "non-zero bits"},
  };
  for (const auto& [enc, what] : table) {
    std::string err;
    auto d = base64Decode(enc, &err);
    EXPECT_FALSE(d.has_value()) << enc;
    EXPECT_NE(err.find(what), std::string::npos) << enc << " -> " << err;
  }
  // Compared before the next call, whose own error would upset the total of one per row.
  EXPECT_EQ(errors, int(std::size(table)));
  EXPECT_FALSE(base64Decode("@@@@").has_value());  // error pointer is optional
  // The listener holds a reference to the local counter, so it must go before the test returns.
  eng::log::removeListener(id);
}

TEST(Base64Test, RandomRoundTrip) {
  std::mt19937 rng(7);
  for (int len = 0; len < 200; ++len) {
    std::string data(len, '\0');
    for (auto& c : data) c = char(rng() & 0xFF);
    std::string enc = base64Encode(data);
    EXPECT_EQ(enc.size() % 4, 0u);
    // Wrap at 76 columns like MIME does.
    std::string wrapped;
    // 76 is a multiple of 4, so breaks fall between groups. The longest input, 199 bytes, encodes
    // to 268 characters: three full lines and one of 40.
    for (size_t i = 0; i < enc.size(); i += 76) wrapped += enc.substr(i, 76) + "\r\n";
    auto d = base64Decode(wrapped);
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(*d, data);
  }
}

}  // namespace
