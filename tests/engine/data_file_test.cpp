/*
 * Exercises the eng::files functions on real files, links, FIFOs and folders, checking return
 * values, reason strings, errno and what is left on disk. Each test starts in an empty temporary
 * folder: at() builds paths in it, put() and the filesystem calls set the scene, one function
 * under test runs, and slurp() and names() read the result back. Where errno is checked, it has to
 * be read before another call can change it.
 */
#include "engine/platform/data_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include "tests/engine/full_disk.h"

namespace fs = std::filesystem;
using namespace eng;

namespace {

class DataFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = ::testing::TempDir() + "datafile_XXXXXX";
    // mkdtemp replaces the X's in the string itself, so it needs writable data. dir_ is set only
    // after this succeeds, so a failure leaves it empty.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  // remove_all deletes links themselves and does not follow them, so the links to devices made
  // below are harmless here.
  void TearDown() override { fs::remove_all(dir_); }
  std::string at(const std::string& name) const { return dir_ + "/" + name; }
  // A missing file and an empty one both give "", so a test that must tell them apart also looks
  // at names() or fs::exists.
  static std::string slurp(const std::string& file) {
    std::ifstream f(file, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }
  // The temporary stream closes at the end of the statement, so the bytes are in the file before
  // the next line runs. It follows links and truncates what is there.
  static void put(const std::string& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(dir_)) out.push_back(e.path().filename().string());
    // Directory iteration has no fixed order; sorting lets the tests compare whole lists.
    std::sort(out.begin(), out.end());
    return out;
  }
  std::string dir_;
};

TEST_F(DataFileTest, ReadTakesSmallRegularFilesOnly) {
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;
    files::Status status;
    const char* why;  // part of the reason
  };
  const std::vector<Case> cases = {
      {"a regular file", [](const std::string& p) { put(p, "abc"); }, files::Status::Ok, ""},
      {"missing", [](const std::string&) {}, files::Status::Missing, ""},
      {"a folder", [](const std::string& p) { fs::create_directory(p); }, files::Status::Unreadable, "folder"},
      {"a FIFO (no writer: must not wait)", [](const std::string& p) { mkfifo(p.c_str(), 0644); }, files::Status::Unreadable, "FIFO"},
      {"a link to /dev/zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); }, files::Status::Unreadable, "device"},
      {"a link to /dev/urandom", [](const std::string& p) { fs::create_symlink("/dev/urandom", p); }, files::Status::Unreadable, "device"},
      {"over the cap", [](const std::string& p) { put(p, std::string(101, 'x')); }, files::Status::Unreadable, "101 bytes"},
      {"a link to a regular file", [this](const std::string& p) { put(at("real"), "abc"); fs::create_symlink(at("real"), p); },
       files::Status::Ok, ""},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string p = at("f");
    // Clears the previous case's entry. Left in place, the link to /dev/urandom would make the
    // next case's put() write to the device instead of creating a 101-byte file.
    fs::remove_all(p);
    c.make(p);
    files::ReadResult r = files::readRegular(p, 100);
    EXPECT_EQ(r.status, c.status);
    // An empty c.why is found at position 0 of any string, so those cases accept every reason.
    EXPECT_NE(r.why.find(c.why), std::string::npos) << r.why;
    EXPECT_EQ(r.bytes, c.status == files::Status::Ok ? "abc" : "");
  }
}

TEST_F(DataFileTest, AtomicWriteNeverFollowsALinkAndLeavesNoTemp) {
  const std::string target = at("prefs.txt"), victim = at("victim");
  put(victim, "precious");
  put(target, "old");
  // Whatever waits at a temp-looking name is never opened.
  fs::create_symlink(victim, target + ".tmp");
  std::string why;
  ASSERT_TRUE(files::writeAtomic(target, "new", &why)) << why;
  EXPECT_EQ(slurp(target), "new");
  EXPECT_EQ(slurp(victim), "precious");
  EXPECT_FALSE(fs::is_symlink(target));
  // A temp left by the write would show up as a fourth name.
  EXPECT_EQ(names(), (std::vector<std::string>{"prefs.txt", "prefs.txt.tmp", "victim"}));

  // A link at the target itself is replaced by the file, its target untouched.
  fs::remove(target);
  fs::create_symlink(victim, target);
  ASSERT_TRUE(files::writeAtomic(target, "newer", &why)) << why;
  EXPECT_EQ(slurp(victim), "precious");
  EXPECT_FALSE(fs::is_symlink(target));
  EXPECT_EQ(slurp(target), "newer");
}

TEST_F(DataFileTest, FailedWritesLeaveTheFileAndNoTemp) {
  const std::string target = at("prefs.txt");
  put(target, "old");
  std::string why;
  // No folder.
  EXPECT_FALSE(files::writeAtomic(at("gone/prefs.txt"), "x", &why));
  EXPECT_EQ(errno, ENOENT);
  EXPECT_NE(why.find("gone/prefs.txt"), std::string::npos) << why;

  // A full disk, as a file size limit: the write fails half-way.
  FullDisk full(8);
  bool ok = files::writeAtomic(target, std::string(1000, 'n'), &why);
  // errno is copied before end(), whose system calls could overwrite it. The limit covers every
  // file the process writes, so it is lifted before the checks report anything.
  int e = errno;
  full.end();
  EXPECT_FALSE(ok);
  EXPECT_EQ(e, EFBIG);
  EXPECT_EQ(slurp(target), "old");
  // The 1000-byte write broke off at the 8-byte limit, yet no partly written temp remains.
  EXPECT_EQ(names(), (std::vector<std::string>{"prefs.txt"}));

  // writeNew never replaces anything.
  EXPECT_FALSE(files::writeNew(target, "x", &why));
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(slurp(target), "old");
}

TEST_F(DataFileTest, AppendTakesRegularFilesOnly) {
  const std::string p = at("log.txt");
  std::string why;
  // Missing: created; existing: appended to.
  FILE* f = files::openAppend(p, &why);
  ASSERT_NE(f, nullptr) << why;
  std::fputs("one\n", f);
  std::fclose(f);
  f = files::openAppend(p, &why);
  ASSERT_NE(f, nullptr) << why;
  std::fputs("two\n", f);
  std::fclose(f);
  EXPECT_EQ(slurp(p), "one\ntwo\n");

  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;
    const char* why;
  };
  int reader = -1;
  const std::vector<Case> cases = {
      {"a FIFO without a reader", [](const std::string& q) { mkfifo(q.c_str(), 0644); }, "FIFO"},
      {"a FIFO with a reader", [&](const std::string& q) {
         mkfifo(q.c_str(), 0644);
         // Opening without blocking returns at once though there is no writer. With a reader
         // present, opening the FIFO for writing could succeed, so the refusal has to come from
         // the file's type.
         reader = ::open(q.c_str(), O_RDONLY | O_NONBLOCK);
       }, "FIFO"},
      {"a folder", [](const std::string& q) { fs::create_directory(q); }, "folder"},
      {"a link to a file", [this](const std::string& q) { put(at("victim"), "precious"); fs::create_symlink(at("victim"), q); }, "link"},
      {"a link to nowhere", [this](const std::string& q) { fs::create_symlink(at("nowhere"), q); }, "link"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string q = at("a.jsonl");
    fs::remove_all(q);
    c.make(q);
    // Neighbouring cases expect the same word, so a reason left from the last one could pass for
    // this one's.
    why.clear();
    FILE* g = files::openAppend(q, &why);
    EXPECT_EQ(g, nullptr);
    if (g) std::fclose(g);
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
    // The reader stays open until openAppend has returned; the reset to -1 keeps the next case
    // from closing the same descriptor again.
    if (reader >= 0) ::close(reader);
    reader = -1;
  }
  EXPECT_EQ(slurp(at("victim")), "precious");
  // Appending through the dangling link would have created this file.
  EXPECT_FALSE(fs::exists(at("nowhere")));
}

TEST_F(DataFileTest, StaleTempsAreRemovedAndNothingElse) {
  const std::string p = at("prefs.txt");
  put(p, "keep");
  put(at("prefs.txt.tmp"), "old name");
  put(at("prefs.txt.tmp-k3j2h1"), "killed write");
  fs::create_symlink("/nonexistent", at("prefs.txt.tmp-link"));
  fs::create_directory(at("prefs.txt.tmp-folder"));
  put(at("prefs.txt.tmpx"), "not a temp");
  put(at("prefs.txt.corrupt-20270101T000000Z"), "salvage copy");
  put(at("log.txt.tmp-abc"), "another file's temp");
  // Of eight entries three go: the exact ".tmp" name and the file and dangling link starting with
  // ".tmp-". The folder stays despite its matching name, and ".tmpx" lacks the dash.
  files::removeStaleTemps(p);
  EXPECT_EQ(names(), (std::vector<std::string>{"log.txt.tmp-abc", "prefs.txt", "prefs.txt.corrupt-20270101T000000Z",
                                               "prefs.txt.tmp-folder", "prefs.txt.tmpx"}));
}

TEST_F(DataFileTest, RemoveTakesFilesAndLinksButNeverAFolderOrALinksTarget) {
  put(at("room.json"), "room");
  put(at("victim"), "precious");
  fs::create_symlink(at("victim"), at("link.json"));
  fs::create_directory(at("folder.json"));
  std::string why;
  EXPECT_TRUE(files::remove(at("room.json"), &why)) << why;
  EXPECT_TRUE(files::remove(at("link.json"), &why)) << why;
  EXPECT_TRUE(files::remove(at("missing.json"), &why)) << why;  // nothing to let go
  EXPECT_FALSE(files::remove(at("folder.json"), &why));
  EXPECT_NE(why.find("folder"), std::string::npos) << why;
  // The link is gone while the file it pointed to is still listed, and the refused folder is still
  // there.
  EXPECT_EQ(names(), (std::vector<std::string>{"folder.json", "victim"}));
  EXPECT_EQ(slurp(at("victim")), "precious");
}

}  // namespace
