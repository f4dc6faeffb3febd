#include "engine/platform/store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <chrono>
#include <map>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "engine/platform/data_file.h"
#include "engine/platform/log.h"
#include "tests/engine/full_disk.h"

namespace {

using eng::KeyValueStore;

// Collects Error messages for as long as it lives. The listener holds this object's address, so
// keep it a local and don't copy it. Create it before the open() under test, or that call's
// messages are missed.
struct StoreLogCapture {
  std::vector<std::string> errors;
  int id;
  StoreLogCapture() {
    eng::log::setQuiet(true);
    id = eng::log::addListener([this](const std::string& m, const std::string&, eng::LogType t) {
      // Warnings are dropped here, so an empty list means no errors, not a silent log.
      if (t == eng::LogType::Error) errors.push_back(m);
    });
  }
  // The listener goes first, since it writes into a member that is about to die. Quiet mode is
  // switched off outright rather than restored, so two captures should not overlap.
  ~StoreLogCapture() {
    eng::log::removeListener(id);
    eng::log::setQuiet(false);
  }
};

class KeyValueStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the X's in place, which is why it gets the string's own buffer; afterwards
    // tmpl holds the real folder name.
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
    // Binary mode keeps the bytes exact. A missing file reads as an empty string, so callers that
    // care must check for existence themselves.
    std::ifstream f(path_, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }
  void writeFile(const std::string& text) const {
    // The stream closes when the function returns, so the bytes are in the file before a store
    // opens it.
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
    // The smallest int, written as a subtraction because 2147483648 does not fit an int literal.
    s.setInt("coins", -2147483647 - 1);
    s.setInt("max", 2147483647);
    s.setInt("", 5);  // empty key is a key too
    s.setInt("temp", 1);
    s.deleteKey("temp");
    // Deleting an absent key must stay silent; the log check at the end covers it.
    s.deleteKey("never-there");
  }
  // The writer is gone by now, so these values can only come from the file.
  KeyValueStore r;
  r.open(path_);
  EXPECT_EQ(r.getInt("level"), 3);
  EXPECT_EQ(r.getInt("coins"), -2147483647 - 1);
  EXPECT_EQ(r.getInt("max"), 2147483647);
  EXPECT_EQ(r.getInt("", 0), 5);
  EXPECT_FALSE(r.hasKey("temp"));
  // keys() is expected in sorted order, with the empty key first.
  EXPECT_EQ(r.keys(), (std::vector<std::string>{"", "coins", "level", "max"}));
  r.deleteAll();
  // A third store shows that deleteAll() reached the file, not just the memory of r.
  KeyValueStore r2;
  r2.open(path_);
  EXPECT_TRUE(r2.keys().empty());
  EXPECT_TRUE(logs.errors.empty());
}

// These keys contain the format's own separators, tab and newline, or look like its header and end
// lines. They come back intact only if the writer escapes them and the reader undoes exactly that.
TEST_F(KeyValueStoreTest, KeysWithAnyCharacterRoundTrip) {
  std::string all;
  for (int c = 0; c < 256; ++c) all += char(c);
  // The last key needs its explicit length of 8: built from the plain literal, the string would
  // stop at the nul and hold just three characters.
  std::vector<std::string> keys = {"a\nb", "tab\there", "back\\slash", "\\n", "cr\r", "\xe4\xbd\xa0\xe5\xa5\xbd",
                                   "END 0 00000000", "ESCAPE-KV 1", all, std::string("nul\0byte", 8)};
  {
    KeyValueStore s;
    s.open(path_);
    // Values start at 1, so neither the -1 default used below nor a zero can pass for a stored
    // value.
    for (size_t i = 0; i < keys.size(); ++i) s.setInt(keys[i], int(i) + 1);
  }
  // One line per entry plus header and trailer.
  std::string text = readFile();
  // Ten keys make 12 newlines. A key written with a raw newline would raise the count.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), long(keys.size() + 2));
  KeyValueStore r;
  r.open(path_);
  for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(r.getInt(keys[i], -1), int(i) + 1) << i;
  EXPECT_EQ(r.keys().size(), keys.size());
}

TEST_F(KeyValueStoreTest, InstanceIsOneStore) {
  EXPECT_EQ(&KeyValueStore::instance(), &KeyValueStore::instance());
}

// Files beside the store whose names start with the store's, except the store itself.
std::vector<std::string> besides(const std::string& dir, const std::string& path) {
  std::vector<std::string> out;
  // rfind with position 0 can only match at the start, so this is a prefix test: "prefs.kv.tmp"
  // counts, the store file itself does not.
  for (auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().string() != path && e.path().string().rfind(path, 0) == 0) out.push_back(e.path().string());
  // Directory iteration has no defined order.
  std::sort(out.begin(), out.end());
  return out;
}

// Temp files of the store left in its folder.
std::vector<std::string> tempsBeside(const std::string& dir, const std::string& path) {
  std::vector<std::string> out;
  for (auto& e : std::filesystem::directory_iterator(dir))
    if (eng::files::isTempOf(e.path().filename().string(), std::filesystem::path(path).filename().string()))
      out.push_back(e.path().string());
  return out;
}

TEST_F(KeyValueStoreTest, HarmlessVariantsAreReadAsTheyAre) {
  const std::string good = KeyValueStore::serialize({{"Mission1", 1}, {"Mission7", 1}, {"Sound", 0}});
  std::string crlf;
  for (char c : good) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  std::string upper = good;
  // Only the end line is upper-cased. The entry lines must keep their case, since the keys are
  // looked up as written.
  size_t end = upper.rfind("END ");
  for (size_t i = end; i < upper.size(); ++i) upper[i] = char(std::toupper((unsigned char)upper[i]));
  const std::vector<std::pair<const char*, std::string>> variants = {
      {"as written", good},
      {"CRLF line ends", crlf},
      {"one extra trailing newline", good + "\n"},
      {"several trailing blank lines, CRLF", crlf + "\r\n\r\n"},
      {"upper-case checksum", upper},
  };
  for (auto& [what, text] : variants) {
    writeFile(text);
    StoreLogCapture logs;
    KeyValueStore s;
    EXPECT_EQ(s.open(path_), KeyValueStore::OpenResult::Read) << what;
    EXPECT_EQ(s.getInt("Mission7"), 1) << what;
    // The default differs from the stored 0, so a lost entry would show as 1.
    EXPECT_EQ(s.getInt("Sound", 1), 0) << what;
    EXPECT_TRUE(logs.errors.empty()) << what;
    EXPECT_TRUE(besides(dir_, path_).empty()) << what << ": no copy for a good file";
  }
  // An entry after the end line is not a harmless variant.
  std::map<std::string, int> out;
  std::string why;
  // The added line is a well-formed entry; its place after the end line is the only thing wrong
  // with it.
  EXPECT_FALSE(KeyValueStore::parse(good + "x\t1\n", out, &why));
}

// Salvage keeps the lines that still read as entries, puts the damaged bytes aside in a copy and
// rewrites the store file. The store remains writable afterwards, unlike one whose file could not
// be read.
TEST_F(KeyValueStoreTest, CorruptFileIsSalvagedAndTheOriginalKept) {
  const std::string good = KeyValueStore::serialize({{"Mission1", 1}, {"Mission2", 1}, {"Mission3", 1}, {"Sound", 0}});
  std::string digit = good;
  // In "Sound" plus tab plus "0" the digit is at offset 6.
  digit[digit.find("Sound\t0") + 6] = '1';  // one changed digit: the checksum no longer matches
  // Entries are written in key order, so Sound comes last and the cut falls after the three
  // missions.
  const size_t cut = good.find("Sound");
  struct Case {
    const char* what;
    std::string text;
    std::map<std::string, int> salvaged;
  };
  // A checksum mismatch does not say which line is wrong, so the changed digit is kept as read and
  // Sound comes back as 1. A line cut down to "Sou" has no value and is dropped.
  const std::vector<Case> cases = {
      {"one changed digit", digit, {{"Mission1", 1}, {"Mission2", 1}, {"Mission3", 1}, {"Sound", 1}}},
      {"truncated end, mid-line", good.substr(0, cut + 3), {{"Mission1", 1}, {"Mission2", 1}, {"Mission3", 1}}},
      {"truncated before the end line", good.substr(0, good.find("END")), {{"Mission1", 1}, {"Mission2", 1}, {"Mission3", 1}, {"Sound", 0}}},
      {"a garbage line in between", good.substr(0, cut) + "%%garbage%%\n" + good.substr(cut), {{"Mission1", 1}, {"Mission2", 1}, {"Mission3", 1}, {"Sound", 0}}},
      {"no header", good.substr(good.find('\n') + 1), {{"Mission1", 1}, {"Mission2", 1}, {"Mission3", 1}, {"Sound", 0}}},
      {"empty file", "", {}},
      {"binary", std::string("\x00\x01\x02\xff", 4), {}},
      {"unknown version", "ESCAPE-KV 2\nEND 0 00000000\n", {}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs an empty folder, because the copies found beside the store are counted
    // below.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    writeFile(c.text);
    StoreLogCapture logs;
    KeyValueStore s;
    EXPECT_EQ(s.open(path_), KeyValueStore::OpenResult::Salvaged);
    EXPECT_FALSE(s.memoryOnly());
    std::map<std::string, int> got;
    for (auto& k : s.keys()) got[k] = s.getInt(k);
    EXPECT_EQ(got, c.salvaged);
    ASSERT_EQ(logs.errors.size(), 1u);
    EXPECT_NE(logs.errors[0].find("corrupt"), std::string::npos) << logs.errors[0];
    // The original, byte for byte, beside the store; named in the log.
    auto copies = besides(dir_, path_);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_NE(copies[0].find(".corrupt-"), std::string::npos) << copies[0];
    EXPECT_EQ(s.corruptCopy(), copies[0]);
    EXPECT_NE(logs.errors[0].find(copies[0]), std::string::npos);
    std::ifstream f(copies[0], std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(f), {}), c.text);
    // The store file now holds the salvaged entries, and reads clean.
    std::map<std::string, int> reread;
    std::string why;
    EXPECT_TRUE(KeyValueStore::parse(readFile(), reread, &why)) << why;
    EXPECT_EQ(reread, c.salvaged);
  }
  // A second salvage in the same second keeps both originals.
  writeFile("junk\n");
  KeyValueStore again;
  StoreLogCapture logs;
  again.open(path_);
  EXPECT_EQ(besides(dir_, path_).size(), 2u);
}

TEST_F(KeyValueStoreTest, UnreadableFileIsNeverReplaced) {
  const std::string good = KeyValueStore::serialize({{"Mission5", 1}});
  struct Case {
    const char* what;
    std::function<bool()> make;  // false: cannot be set up here
  };
  const std::vector<Case> cases = {
      {"a folder", [&] { return std::filesystem::create_directory(path_); }},
      {"a FIFO", [&] { return mkfifo(path_.c_str(), 0644) == 0; }},
      {"a device (/dev/zero)", [&] { std::filesystem::create_symlink("/dev/zero", path_); return true; }},
      {"larger than a prefs file can be", [&] {
         writeFile(good);
         return truncate(path_.c_str(), off_t(KeyValueStore::kMaxFileBytes) + 1) == 0;
       }},
      {"no read permission", [&] {
         writeFile(good);
         chmod(path_.c_str(), 0200);
         return ::access(path_.c_str(), R_OK) != 0;  // root reads anyway
       }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    if (!c.make()) {
      std::printf("[ store ] skipped \"%s\": it cannot be set up for this user\n", c.what);
      continue;
    }
    struct stat before {};
    ASSERT_EQ(lstat(path_.c_str(), &before), 0);
    std::vector<std::string> warnings;
    eng::log::setQuiet(true);
    int id = eng::log::addListener([&](const std::string& m, const std::string&, eng::LogType t) {
      if (t == eng::LogType::Warning || t == eng::LogType::Error) warnings.push_back(m);
    });
    {
      KeyValueStore s;
      EXPECT_EQ(s.open(path_), KeyValueStore::OpenResult::Unreadable);
      EXPECT_TRUE(s.memoryOnly());
      s.setInt("Mission1", 1);  // what the first start writes
      EXPECT_EQ(s.getInt("Mission1"), 1) << "the run goes on in memory";
    }
    eng::log::removeListener(id);
    eng::log::setQuiet(false);
    ASSERT_FALSE(warnings.empty());
    EXPECT_NE(warnings[0].find(path_), std::string::npos) << warnings[0];
    struct stat after {};
    ASSERT_EQ(lstat(path_.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the file was replaced";
    EXPECT_EQ(after.st_size, before.st_size);
    EXPECT_TRUE(tempsBeside(dir_, path_).empty());
    chmod(path_.c_str(), 0644);
  }
}

TEST_F(KeyValueStoreTest, EveryTruncationIsDetected) {
  std::map<std::string, int> entries;
  for (int i = 0; i < 20; ++i) entries["key " + std::to_string(i)] = i * 1000 - 7;
  std::string text = KeyValueStore::serialize(entries);
  std::map<std::string, int> out;
  // The longest prefix lacks just the final newline, and even that one must be refused.
  for (size_t n = 0; n < text.size(); ++n) {
    std::string why;
    EXPECT_FALSE(KeyValueStore::parse(text.substr(0, n), out, &why)) << "prefix " << n;
    // Salvage never invents an entry: what it keeps is a prefix of the real ones.
    KeyValueStore::salvage(text.substr(0, n), out);
    // at() throws for a key that was never written, so an invented entry fails the test as surely
    // as a wrong value.
    for (auto& [k, v] : out) EXPECT_EQ(entries.at(k), v) << "prefix " << n << " key " << k;
  }
  // And through open(): a truncated file keeps its complete lines.
  writeFile(text.substr(0, text.size() / 2));
  StoreLogCapture logs;
  KeyValueStore s;
  s.open(path_);
  EXPECT_FALSE(s.keys().empty());
  EXPECT_EQ(logs.errors.size(), 1u);
}

TEST_F(KeyValueStoreTest, WritesAtomicallyWithoutLeftovers) {
  KeyValueStore s;
  s.open(path_);
  s.setInt("a", 1);
  EXPECT_NE(access(path_.c_str(), F_OK), -1);
  EXPECT_TRUE(tempsBeside(dir_, path_).empty());
  std::string before = readFile();
  s.setInt("a", 1);  // no change, no write needed
  EXPECT_EQ(readFile(), before);
}

// A link planted at the temp name the store once used, and a temp a killed run
// left: neither is written through, both are gone after open().
TEST_F(KeyValueStoreTest, PlantedOrLeftoverTempFilesAreNeverWrittenThrough) {
  const std::string victim = dir_ + "/victim";
  { std::ofstream(victim) << "precious"; }
  std::filesystem::create_symlink(victim, path_ + ".tmp");
  { std::ofstream(path_ + ".tmp-x7k2q9") << "half a write"; }
  StoreLogCapture logs;
  KeyValueStore s;
  s.open(path_);
  EXPECT_TRUE(tempsBeside(dir_, path_).empty());
  std::filesystem::create_symlink(victim, path_ + ".tmp");  // planted again while the game runs
  s.setInt("Mission2", 1);
  std::ifstream v(victim);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(v), {}), "precious");
  EXPECT_FALSE(std::filesystem::is_symlink(path_));
  KeyValueStore r;
  r.open(path_);
  EXPECT_EQ(r.getInt("Mission2"), 1);
  EXPECT_TRUE(logs.errors.empty());
}

// A full disk (here a file size limit): every change stays in memory, one
// line is logged, and the first write that works again writes all of them,
// even when that change sets a value the store already holds.
TEST_F(KeyValueStoreTest, FailedWritesAreRetriedWithTheWholeStore) {
  StoreLogCapture logs;
  KeyValueStore s;
  s.open(path_);
  s.setInt("Mission1", 1);
  EXPECT_EQ(s.trouble(), KeyValueStore::Trouble::None);
  FullDisk full(16);
  s.setInt("Mission2", 1);
  s.setInt("Mission3", 1);
  s.setInt("Sound", 0);
  KeyValueStore::Trouble during = s.trouble();
  full.end();
  EXPECT_EQ(during, KeyValueStore::Trouble::DiskFull);
  EXPECT_EQ(logs.errors.size(), 1u) << "one line for the whole streak";
  EXPECT_TRUE(tempsBeside(dir_, path_).empty());
  s.setInt("Mission1", 1);  // the game's next change, a value the store already holds
  EXPECT_EQ(s.trouble(), KeyValueStore::Trouble::None);
  KeyValueStore r;
  r.open(path_);
  EXPECT_EQ(r.getInt("Mission3"), 1);
  EXPECT_EQ(r.getInt("Sound", 1), 0);
}

// A damaged file met again (its repair never reached the disk) is not copied
// again; different damaged files keep only the newest few copies.
TEST_F(KeyValueStoreTest, SalvageCopiesStayFew) {
  StoreLogCapture logs;
  for (int launch = 0; launch < 4; ++launch) {
    writeFile("ESCAPE-KV 1\nMission2\t1\nbroken\n");
    KeyValueStore s;
    EXPECT_EQ(s.open(path_), KeyValueStore::OpenResult::Salvaged);
    EXPECT_EQ(s.getInt("Mission2"), 1);
  }
  EXPECT_EQ(besides(dir_, path_).size(), 1u);
  for (int launch = 0; launch < 5; ++launch) {
    writeFile("ESCAPE-KV 1\nMission" + std::to_string(launch + 3) + "\t1\nbroken\n");
    KeyValueStore s;
    s.open(path_);
  }
  auto copies = besides(dir_, path_);
  ASSERT_EQ(copies.size(), KeyValueStore::kMaxSalvageCopies);
  std::ifstream newest(copies.back(), std::ios::binary);
  std::string text(std::istreambuf_iterator<char>(newest), {});
  EXPECT_NE(text.find("Mission7"), std::string::npos) << "the newest copy is kept: " << copies.back();
}

TEST_F(KeyValueStoreTest, UnwritableFolderIsLoggedAndKeepsValueInMemory) {
  // (A missing folder rather than permissions: root ignores permissions.)
  StoreLogCapture logs;
  KeyValueStore s;
  // The value must be readable although it could not be saved.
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
  // The fixed seed repeats the delays, but where in a write the kill lands still depends on
  // scheduling.
  std::mt19937 rng(12345);
  std::uniform_int_distribution<int> delayUs(0, 20000);
  int lastA = 0, advanced = 0;
  const int rounds = 25;
  for (int round = 0; round < rounds; ++round) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // The child must not leave this block, or it would run the rest of the test a second time;
    // _exit also skips the exit handlers inherited from the parent.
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
        // Cycles through the 300 existing filler keys, so the file stays at 302 entries: the
        // fillers plus a and b.
        st.setInt("filler-key-with-a-long-name-" + std::to_string(a % 300), a);
      }
      _exit(0);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
    // SIGKILL cannot be caught, so the child gets no chance to tidy up. With a short delay it may
    // die before writing anything, which is fine.
    ASSERT_EQ(kill(pid, SIGKILL), 0);
    int status = 0;
    // Waits until the child is really gone, so nothing writes while the file is read.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);

    std::string text = readFile();
    std::map<std::string, int> out;
    std::string why;
    // parse() comes before open() on purpose: open() would salvage a torn file and rewrite it,
    // hiding the damage.
    ASSERT_TRUE(KeyValueStore::parse(text, out, &why)) << "round " << round << ": " << why;
    ASSERT_EQ(out.size(), 302u);
    int a = out.at("a"), b = out.at("b");
    EXPECT_TRUE(b == a || b == a - 1) << "a=" << a << " b=" << b;
    // Each child resumes from the stored a, so a lower value would mean that an older state came
    // back.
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
