#include "engine/platform/store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "engine/platform/log.h"

namespace {

using eng::KeyValueStore;

struct StoreLogCapture {
  std::vector<std::string> errors;
  int id;
  StoreLogCapture() {
    eng::log::setQuiet(true);
    id = eng::log::addListener([this](const std::string& m, const std::string&, eng::LogType t) {
      if (t == eng::LogType::Error) errors.push_back(m);
    });
  }
  ~StoreLogCapture() {
    eng::log::removeListener(id);
    eng::log::setQuiet(false);
  }
};

class KeyValueStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = ::testing::TempDir() + "kvstore_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    path_ = dir_ + "/prefs.kv";
  }
  void TearDown() override {
    std::string cmd = "rm -rf '" + dir_ + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  std::string readFile() const {
    std::ifstream f(path_, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }
  void writeFile(const std::string& text) const {
    std::ofstream f(path_, std::ios::binary | std::ios::trunc);
    f << text;
  }
  std::string dir_, path_;
};

TEST_F(KeyValueStoreTest, MissingFileIsEmptyWithoutError) {
  StoreLogCapture logs;
  KeyValueStore s;
  s.open(path_);
  EXPECT_TRUE(s.keys().empty());
  EXPECT_EQ(s.getInt("x", 7), 7);
  EXPECT_FALSE(s.hasKey("x"));
  EXPECT_TRUE(logs.errors.empty());
}

TEST_F(KeyValueStoreTest, RoundTripAcrossReopen) {
  StoreLogCapture logs;
  {
    KeyValueStore s;
    s.open(path_);
    s.setInt("level", 3);
    s.setInt("coins", -2147483647 - 1);
    s.setInt("max", 2147483647);
    s.setInt("", 5);  // empty key is a key too
    s.setInt("temp", 1);
    s.deleteKey("temp");
    s.deleteKey("never-there");
  }
  KeyValueStore r;
  r.open(path_);
  EXPECT_EQ(r.getInt("level"), 3);
  EXPECT_EQ(r.getInt("coins"), -2147483647 - 1);
  EXPECT_EQ(r.getInt("max"), 2147483647);
  EXPECT_EQ(r.getInt("", 0), 5);
  EXPECT_FALSE(r.hasKey("temp"));
  EXPECT_EQ(r.keys(), (std::vector<std::string>{"", "coins", "level", "max"}));
  r.deleteAll();
  KeyValueStore r2;
  r2.open(path_);
  EXPECT_TRUE(r2.keys().empty());
  EXPECT_TRUE(logs.errors.empty());
}

TEST_F(KeyValueStoreTest, KeysWithAnyCharacterRoundTrip) {
  std::string all;
  for (int c = 0; c < 256; ++c) all += char(c);
  std::vector<std::string> keys = {"a\nb", "tab\there", "back\\slash", "\\n", "cr\r", "\xe4\xbd\xa0\xe5\xa5\xbd",
                                   "END 0 00000000", "ESCAPE-KV 1", all, std::string("nul\0byte", 8)};
  {
    KeyValueStore s;
    s.open(path_);
    for (size_t i = 0; i < keys.size(); ++i) s.setInt(keys[i], int(i) + 1);
  }
  // One line per entry plus header and trailer.
  std::string text = readFile();
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), long(keys.size() + 2));
  KeyValueStore r;
  r.open(path_);
  for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(r.getInt(keys[i], -1), int(i) + 1) << i;
  EXPECT_EQ(r.keys().size(), keys.size());
}

TEST_F(KeyValueStoreTest, InstanceIsOneStore) {
  EXPECT_EQ(&KeyValueStore::instance(), &KeyValueStore::instance());
}

TEST_F(KeyValueStoreTest, CorruptFileIsLoggedAndReadAsEmpty) {
  const std::vector<std::string> bad = {
      "",                                    // empty file
      "garbage\n",                           // no header
      "ESCAPE-KV 2\nEND 0 00000000\n",       // unknown version
      "ESCAPE-KV 1\na\tnot-a-number\n",      // bad value, no trailer
      "ESCAPE-KV 1\nEND 1 00000000\n",       // count mismatch
      "\x00\x01\x02\xff",                    // binary
  };
  for (const auto& text : bad) {
    writeFile(text);
    StoreLogCapture logs;
    KeyValueStore s;
    s.open(path_);
    EXPECT_TRUE(s.keys().empty());
    EXPECT_EQ(logs.errors.size(), 1u) << text;
  }
  // A valid file with one changed value fails its checksum.
  std::string good = KeyValueStore::serialize({{"gold", 100}, {"gems", 5}});
  std::string tampered = good;
  size_t at = tampered.find("100");
  tampered[at] = '9';
  writeFile(tampered);
  {
    StoreLogCapture logs;
    KeyValueStore s;
    s.open(path_);
    EXPECT_FALSE(s.hasKey("gold"));
    ASSERT_EQ(logs.errors.size(), 1u);
    EXPECT_NE(logs.errors[0].find("checksum"), std::string::npos) << logs.errors[0];
    // The next change replaces the corrupt file with a good one.
    s.setInt("gold", 1);
    EXPECT_EQ(logs.errors.size(), 1u);
  }
  KeyValueStore r;
  r.open(path_);
  EXPECT_EQ(r.getInt("gold"), 1);
  // Data after the trailer is corruption too.
  std::map<std::string, int> out;
  std::string why;
  EXPECT_FALSE(KeyValueStore::parse(good + "x\tl\n", out, &why));
  EXPECT_TRUE(KeyValueStore::parse(good, out, &why)) << why;
  EXPECT_EQ(out.size(), 2u);
}

TEST_F(KeyValueStoreTest, EveryTruncationIsDetected) {
  std::map<std::string, int> entries;
  for (int i = 0; i < 20; ++i) entries["key " + std::to_string(i)] = i * 1000 - 7;
  std::string text = KeyValueStore::serialize(entries);
  std::map<std::string, int> out;
  for (size_t n = 0; n < text.size(); ++n) {
    std::string why;
    EXPECT_FALSE(KeyValueStore::parse(text.substr(0, n), out, &why)) << "prefix " << n;
  }
  // And through open(): a truncated file is logged and empty.
  writeFile(text.substr(0, text.size() / 2));
  StoreLogCapture logs;
  KeyValueStore s;
  s.open(path_);
  EXPECT_TRUE(s.keys().empty());
  EXPECT_EQ(logs.errors.size(), 1u);
}

TEST_F(KeyValueStoreTest, WritesAtomicallyWithoutLeftovers) {
  KeyValueStore s;
  s.open(path_);
  s.setInt("a", 1);
  EXPECT_NE(access(path_.c_str(), F_OK), -1);
  EXPECT_EQ(access((path_ + ".tmp").c_str(), F_OK), -1);
  std::string before = readFile();
  s.setInt("a", 1);  // no change, no write needed
  EXPECT_EQ(readFile(), before);
}

TEST_F(KeyValueStoreTest, UnwritableFolderIsLoggedAndKeepsValueInMemory) {
  // (A missing folder rather than permissions: root ignores permissions.)
  StoreLogCapture logs;
  KeyValueStore s;
  s.open(dir_ + "/no/such/folder/prefs.kv");
  s.setInt("a", 4);
  EXPECT_EQ(s.getInt("a"), 4);
  EXPECT_FALSE(logs.errors.empty());
}

// A writer killed at random points never leaves a file that is not one complete
// state. The child writes "a" then "b" with the same counter forever, so every
// complete state has b == a or b == a - 1; and states never go backwards.
TEST_F(KeyValueStoreTest, WriterKilledMidWriteLeavesCompleteState) {
  {
    KeyValueStore s;
    s.open(path_);
    // Bulk so each write takes a while.
    for (int i = 0; i < 300; ++i) s.setInt("filler-key-with-a-long-name-" + std::to_string(i), i);
    s.setInt("a", 0);
    s.setInt("b", 0);
  }
  std::mt19937 rng(12345);
  std::uniform_int_distribution<int> delayUs(0, 20000);
  int lastA = 0, advanced = 0;
  const int rounds = 25;
  for (int round = 0; round < rounds; ++round) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      eng::log::setQuiet(true);
      KeyValueStore st;
      st.open(path_);
      int a = st.getInt("a");
      st.setInt("b", a);  // complete a state the previous writer may have left half-done
      for (long iter = 0; iter < 100000000; ++iter) {
        ++a;
        st.setInt("a", a);
        st.setInt("b", a);
        st.setInt("filler-key-with-a-long-name-" + std::to_string(a % 300), a);
      }
      _exit(0);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
    ASSERT_EQ(kill(pid, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);

    std::string text = readFile();
    std::map<std::string, int> out;
    std::string why;
    ASSERT_TRUE(KeyValueStore::parse(text, out, &why)) << "round " << round << ": " << why;
    ASSERT_EQ(out.size(), 302u);
    int a = out.at("a"), b = out.at("b");
    EXPECT_TRUE(b == a || b == a - 1) << "a=" << a << " b=" << b;
    EXPECT_GE(a, lastA);
    if (a > lastA) ++advanced;
    lastA = a;

    StoreLogCapture logs;
    KeyValueStore check;
    check.open(path_);
    EXPECT_EQ(check.getInt("a"), a);
    EXPECT_TRUE(logs.errors.empty());
  }
  std::printf("[ store ] %d of %d killed writers had advanced the file (a=%d)\n", advanced, rounds, lastA);
}

}  // namespace
