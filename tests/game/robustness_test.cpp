// What a bad file, a broken template or a slip of the hand does to a player's
// game: it never crashes and never costs the progress.
#include <SDL.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <nlohmann/json.hpp>
#include <regex>

#include "engine/platform/store.h"
#include "game/ads/ad_manager.h"
#include "game/core/managers.h"
#include "game/mission/mission.h"
#include "game/ui/ui_root.h"
#include "game/ui/window_manager.h"
#include "game/windows/window_start.h"
#include "game_fixture.h"
#include "tests/engine/full_disk.h"

namespace fs = std::filesystem;
using eng::KeyValueStore;

namespace {

// Starts the game on damaged or unreadable prefs files and on mistyped templates, and checks that
// it runs on and keeps the player's progress. Broken input goes into a temporary folder made for
// the test; boot reads it, and the test then looks at the store, the log and the scene. The store
// path has to be set before boot, and the collected log is cleared between starts so that old
// lines can't satisfy or spoil a later check. The last two tests cover a second start in one
// process and the developer shortcuts.
class RobustnessTest : public GameTest {
 protected:
  void SetUp() override {
    std::string tmpl = ::testing::TempDir() + "robust_XXXXXX";
    // mkdtemp writes the real folder name over the X characters in place, so tmpl must be a
    // writable string and holds the final path afterwards.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = fs::canonical(tmpl);
  }
  void TearDown() override {
    // The game goes down first, while its files still exist.
    GameTest::TearDown();
    // Options outlive a boot; without this reset the developer flag would reach the next test.
    eng::app::setOptions({});
    std::error_code ec;
    // A folder without owner rights could not be emptied. The error_code forms keep a failed
    // cleanup from throwing.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }
  // Binary mode keeps line ends as they are, which the byte-for-byte comparisons need. A file that
  // can't be opened reads as an empty string.
  static std::string readAll(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  static void writeAll(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
  }
  // A copy of a shipped template with one reference path mistyped.
  fs::path fixtureWithTypo(const std::string& templ, const std::string& field) {
    std::string text = readAll(src("content/" + templ + ".json"));
    std::smatch m;
    // Group 1 is the value between the quotes. Only the first match is changed and only by adding
    // an "x", so 'Plate/Level' becomes 'Plate/Levelx' and the rest of the template stays intact.
    std::regex re("\"" + field + "\": *\"([^\"]*)\"");
    EXPECT_TRUE(std::regex_search(text, m, re)) << field;
    text.replace(size_t(m.position(1)), size_t(m.length(1)), m.str(1) + "x");
    fs::path root = dir_ / ("typo_" + fs::path(templ).filename().string());
    writeAll(root / (templ + ".json"), text);
    return root;
  }
  // Counts from zero: 4 is level 5.
  int startIndex() { return GameManager::Instance()->m_WindowStart()->m_index; }
  fs::path dir_;
};

// Progress survives whatever the prefs file has been through: the game's own
// start reads it, writes "Mission1", and the start window opens on the last
// level reached.
TEST_F(RobustnessTest, ProgressSurvivesABadPrefsFileThroughTheStart) {
  const std::string good = KeyValueStore::serialize({{"Mission1", 1}, {"Mission2", 1}, {"Mission3", 1}, {"Mission4", 1}, {"Mission5", 1}, {"Sound", 0}});
  std::string crlf;
  for (char c : good) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  std::string digit = good;
  // "Sound" and the tab take six characters, so +6 lands on the value. The line keeps its shape
  // and only the digit differs, yet the file must still be noticed as corrupt.
  digit[digit.find("Sound\t0") + 6] = '7';
  struct Case {
    const char* what;
    std::string text;
    bool corrupt;
  };
  const std::vector<Case> cases = {
      {"CRLF line ends", crlf, false},
      {"one extra trailing newline", good + "\n", false},
      {"one changed digit", digit, true},
      {"a truncated end", good.substr(0, good.find("Sound") + 2), true},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Copies kept by an earlier row would otherwise be counted again below.
    fs::remove_all(dir_ / "data");
    storePath = (dir_ / "data/prefs.txt").string();
    writeAll(storePath, c.text);
    // The false keeps the prefs file that was just written, where a default boot starts afresh.
    boot("tests/fixtures/shell", false);
    EXPECT_EQ(startIndex(), 4) << "the start window opens on level 5";
    auto& store = KeyValueStore::instance();
    EXPECT_EQ(store.getInt("Mission5"), 1);
    // A corrupt but readable file is salvaged and the store goes on saving, unlike the unreadable
    // files of the next test.
    EXPECT_FALSE(store.memoryOnly());
    std::vector<fs::path> copies;
    for (auto& e : fs::directory_iterator(dir_ / "data"))
      if (e.path().filename().string().rfind("prefs.txt.corrupt-", 0) == 0) copies.push_back(e.path());
    if (c.corrupt) {
      ASSERT_EQ(copies.size(), 1u) << "the original is kept beside the store";
      // The copy must hold the damaged bytes exactly, not the salvaged values.
      EXPECT_EQ(readAll(copies[0]), c.text);
      EXPECT_TRUE(loggedContains("is corrupt"));
    } else {
      EXPECT_TRUE(copies.empty());
      EXPECT_FALSE(loggedContains("corrupt"));
      // The default passed here is 1, so a lost key would read as 1 and fail.
      EXPECT_EQ(store.getInt("Sound", 1), 0);
    }
    // A restart reads the file the first start left: the progress is still there.
    shutdown();
    logged.clear();
    boot("tests/fixtures/shell", false);
    EXPECT_EQ(startIndex(), 4);
    EXPECT_FALSE(loggedContains("corrupt")) << "the salvaged store was written back clean";
    shutdown();
    logged.clear();
  }
  storePath.clear();
}

TEST_F(RobustnessTest, AnUnreadablePrefsFileIsNeverReplaced) {
  const std::string good = KeyValueStore::serialize({{"Mission1", 1}, {"Mission6", 1}});
  fs::path prefs = dir_ / "prefs.txt";
  struct Case {
    const char* what;
    std::function<bool()> make;  // false: cannot be set up for this user
  };
  // Each entry puts something different at the same path, and returns false where this user can't
  // create the condition.
  const std::vector<Case> cases = {
      {"no read permission", [&] {
         writeAll(prefs, good);
         fs::permissions(prefs, fs::perms::owner_write, fs::perm_options::replace);
         return ::access(prefs.c_str(), R_OK) != 0;  // root reads it anyway
       }},
      {"a folder", [&] { return fs::create_directory(prefs); }},
      {"a FIFO", [&] { return mkfifo(prefs.c_str(), 0644) == 0; }},
      {"/dev/zero", [&] { fs::create_symlink("/dev/zero", prefs); return true; }},
      {"a file far too large", [&] {
         writeAll(prefs, good);
         // Grows the file to 64 times the size limit. The progress stays at the front, followed by
         // zero bytes.
         fs::resize_file(prefs, KeyValueStore::kMaxFileBytes * 64);
         return true;
       }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Removes a link itself and not what it points to, so the /dev/zero row is cleared like the
    // others.
    fs::remove_all(prefs);
    if (!c.make()) {
      std::printf("[ robustness ] skipped \"%s\": it cannot be set up for this user\n", c.what);
      continue;
    }
    struct stat before {};
    // lstat describes the link and not its target, so a link swapped for a regular file would show
    // up.
    ASSERT_EQ(lstat(prefs.c_str(), &before), 0);
    storePath = prefs.string();
    boot("tests/fixtures/shell", false);
    EXPECT_TRUE(KeyValueStore::instance().memoryOnly());
    EXPECT_EQ(KeyValueStore::instance().getInt("Mission1"), 1) << "the game runs on in memory";
    EXPECT_TRUE(loggedContains("cannot read " + prefs.string()));
    ASSERT_NE(GameManager::Instance()->m_WindowStart(), nullptr);
    // Changing the setting gives the store something to save, which is when a careless save would
    // hit the file.
    tap("UIRoot/WindowPanel/Window_Start/Sound");  // a change: kept in memory only
    shutdown();
    logged.clear();
    struct stat after {};
    ASSERT_EQ(lstat(prefs.c_str(), &after), 0);
    // A save that writes a new file and renames it over the old one changes the inode; the size
    // check below looks for a rewrite in place.
    EXPECT_EQ(after.st_ino, before.st_ino) << "replaced";
    EXPECT_EQ(after.st_size, before.st_size);
    // Only a regular file of the original length can be compared as text. That leaves out the
    // folder, the FIFO, the link and the enlarged file. Read permission has to be given back
    // first.
    if (S_ISREG(after.st_mode) && after.st_size == off_t(good.size())) {
      fs::permissions(prefs, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
      EXPECT_EQ(readAll(prefs), good) << "the progress is still in the file";
    }
    std::error_code ec;
    fs::permissions(prefs, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace, ec);
  }
  storePath.clear();
}

// Progress that cannot reach the data folder: the player is told once, on
// screen and in their language, why; the notice takes no taps and goes by
// itself; the game plays on and the store keeps its changes in memory.
TEST_F(RobustnessTest, ProgressThatCannotBeSavedIsToldOnceWithoutStoppingPlay) {
  struct Case {
    const char* what;
    std::function<void()> before;  // before the start
    std::function<void()> breaks;  // after the start, before a change
    const char* text;              // the fixed text's key
  };
  const fs::path data = dir_ / "data";
  std::optional<FullDisk> full;
  const std::vector<Case> cases = {
      {"the saved file cannot be read", [&] { fs::create_directories(data / "prefs.txt"); }, [] {}, "502"},
      {"the data folder is gone", [] {}, [&] { fs::remove_all(data); }, "501"},
      {"the disk is full", [] {}, [&] { full.emplace(4); }, "500"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(data);
    fs::create_directories(data);
    storePath = (data / "prefs.txt").string();
    c.before();
    boot("tests/fixtures/shell", false, "de");
    eng::GameObject* panel = obj("UIRoot/TopPanel/SaveNotice/Panel");
    ASSERT_NE(panel, nullptr);
    c.breaks();
    tap("UIRoot/WindowPanel/Window_Start/Sound");  // a change the store cannot write
    full.reset();
    frames(2);
    EXPECT_TRUE(panel->activeInHierarchy());
    auto* text = obj("UIRoot/TopPanel/SaveNotice/Panel/Text")->getComponent<eng::Text>();
    EXPECT_EQ(text->text(), LanguageManager::Instance()->GetText(c.text));
    EXPECT_NE(text->text().find("Fortschritt"), std::string::npos) << text->text();
    EXPECT_FALSE(text->raycastTarget());
    EXPECT_FALSE(panel->getComponent<eng::Image>()->raycastTarget());
    // Play goes on under it.
    tap("UIRoot/WindowPanel/Window_Start/Start");
    frames(5);
    EXPECT_NE(MissionManager::Instance()->m_MissionNow(), nullptr);
    EXPECT_EQ(KeyValueStore::instance().getInt("Sound", 1), 0) << "the change is kept in memory";
    seconds(9);
    EXPECT_FALSE(panel->activeInHierarchy()) << "the notice goes by itself";
    // Told once: another failed change says nothing more.
    c.breaks();
    KeyValueStore::instance().setInt("Sound", 1);
    full.reset();
    frames(2);
    EXPECT_FALSE(panel->activeInHierarchy());
    shutdown();
    logged.clear();
  }
  storePath.clear();
}

// Every level's script names the references it cannot work without: a level
// template that leaves one out, sets it to null or to something that is not a
// path is refused as a whole, with its file, object and field named.
TEST_F(RobustnessTest, ALevelTemplateWithoutAReferenceItsScriptNeedsIsRefused) {
  boot();
  struct Case {
    int level;
    const char* type;
    const char* field;
  };
  const std::vector<Case> cases = {
      {1, "Mission1", "m_TableOpenIamge"}, {2, "Mission2", "m_LipStickIamge"}, {3, "Mission3", "m_PlatePaperImage"},
      {4, "Mission4", "m_PopDoorLock"},    {5, "Mission5", "m_BookImage"},     {6, "Pop6_DoorLock", "m_Mission"},
      {7, "Pop7_DoorLock", "m_InputField"}, {8, "Pop8_DoorLock", "m_Mission"}, {9, "Pop9_DoorLock", "m_Trigger"},
      {10, "Pop10_DoorLock", "m_Mission"},
  };
  // The object path (inside the template) of the first component of `type`.
  std::function<nlohmann::json*(nlohmann::json&, const std::string&, std::string&)> find =
      [&](nlohmann::json& node, const std::string& type, std::string& path) -> nlohmann::json* {
    std::string here = path.empty() ? node["name"].get<std::string>() : path + "/" + node["name"].get<std::string>();
    if (node.contains("components"))
      for (auto& c : node["components"])
        if (c["type"] == type) {
          path = here;
          return &c;
        }
    if (!node.contains("children")) return nullptr;
    for (auto& k : node["children"]) {
      std::string sub = here;
      if (nlohmann::json* c = find(k, type, sub)) {
        path = sub;
        return c;
      }
    }
    return nullptr;
  };
  for (auto& c : cases) {
    const std::string file = "Prefabs/Missions/Mission" + std::to_string(c.level);
    for (const char* how : {"missing", "null", "not of its type"}) {
      SCOPED_TRACE(file + " " + c.field + " " + how);
      nlohmann::json doc = nlohmann::json::parse(readAll(src("content/" + file + ".json")));
      std::string path;
      nlohmann::json* comp = find(doc, c.type, path);
      ASSERT_NE(comp, nullptr);
      ASSERT_TRUE(comp->contains(c.field)) << "the shipped level sets it";
      if (std::string(how) == "missing") comp->erase(c.field);
      else if (std::string(how) == "null") (*comp)[c.field] = nullptr;
      else (*comp)[c.field] = 7;
      std::vector<std::string> problems;
      EXPECT_EQ(eng::prefab::instantiateText(doc.dump(), file, nullptr, &problems), nullptr);
      const std::string named = file + ": " + path + " " + c.type + "." + c.field + ": required field is " + how;
      EXPECT_NE(std::find(problems.begin(), problems.end(), named), problems.end()) << named;
      EXPECT_TRUE(!problems.empty() && problems.back().rfind(file + ": Mission" + std::to_string(c.level) + " is refused", 0) == 0)
          << (problems.empty() ? "" : problems.back());
      EXPECT_EQ(eng::Registry::firstOfType(c.type, true), nullptr) << "nothing of it is left";
    }
  }
}

// A mistyped reference in a window or a level template refuses that template
// as a missing one would be: logged with file and object path, and the game
// goes on. Leaving a level that never opened closes no window that is not open.
TEST_F(RobustnessTest, AMistypedReferenceRefusesItsTemplateAndTheGameGoesOn) {
  boot(fixtureWithTypo("Prefabs/Windows/Window_Start", "m_MissionIndexText").string());
  EXPECT_TRUE(loggedContains("Prefabs/Windows/Window_Start: Window_Start Window_Start.m_MissionIndexText: no object at path 'Plate/Levelx'"));
  EXPECT_TRUE(loggedContains("Prefabs/Windows/下不存在窗口预制体Window_Start"));
  EXPECT_EQ(GameManager::Instance()->m_WindowStart(), nullptr);
  frames(5);
  eng::input::key(SDLK_u, true, true);  // nothing left to reach the refused window
  frames(2);
  shutdown();
  logged.clear();

  boot(fixtureWithTypo("Prefabs/Missions/Mission1", "m_HammerImage").string());
  tap("UIRoot/WindowPanel/Window_Start/Start");
  frames(5);
  EXPECT_TRUE(loggedContains("Prefabs/Missions/Mission1: Mission1 Mission1.m_HammerImage: no object at path 'Room/Hammerx'"));
  EXPECT_TRUE(loggedContains("Prefabs/Missions/Mission1 is refused, so the level does not open: Mission1 Mission1.m_HammerImage: "
                             "no object at path 'Room/Hammerx'"));
  EXPECT_FALSE(loggedContains("下不存在关卡预制体")) << "the template is there: it is refused, not missing";
  EXPECT_EQ(MissionManager::Instance()->m_MissionNow(), nullptr) << "the level does not open";
  EXPECT_EQ(eng::Registry::firstOfType("Mission1", true), nullptr);
  logged.clear();
  tap("UIRoot/Buttons/Home");
  tap("UIRoot/ConfirmBox/Box/YesNo/Yes");
  frames(2);
  EXPECT_FALSE(loggedContains("不存在可关闭窗口")) << "the bag was never opened, so it is not closed";
  EXPECT_TRUE(obj("UIRoot/WindowPanel/Window_Start")->activeSelf());
}

// Finishing a level saves the next level's unlock before the analytics line
// reports the level finished: at the moment the line is written (here: fails
// to be written, which the log tells) the unlock is already on disk.
TEST_F(RobustnessTest, FinishingALevelIsReportedAfterItsProgressIsSaved) {
  storePath = (dir_ / "prefs.txt").string();
  boot("tests/fixtures/shell", true);
  const fs::path events = dir_ / "analytics.jsonl";
  writeAll(events, std::string(8192, ' '));
  eng::analytics::setFile(events.string());
  tap("UIRoot/WindowPanel/Window_Start/Start");
  ASSERT_NE(MissionManager::Instance()->m_MissionNow(), nullptr);
  std::string onDiskWhenReported = "(not reported)";
  int id = eng::log::addListener([&](const std::string& m, const std::string&, eng::LogType) {
    if (m.find("analytics: cannot write") != std::string::npos) onDiskWhenReported = readAll(storePath);
  });
  // The events file is past the size limit, the store's new file is not.
  {
    FullDisk full(4096);
    GameManager::Instance()->GoNext();
  }
  eng::log::removeListener(id);
  eng::analytics::setFile("");
  EXPECT_NE(onDiskWhenReported.find("Mission2\t1"), std::string::npos) << onDiskWhenReported;
  ASSERT_FALSE(eng::analytics::recent().empty());
  EXPECT_EQ(eng::analytics::recent().back().name, "mission_finished");
  storePath.clear();
}

// The scene's singletons forget themselves when the scene goes, so building
// it twice reaches nothing freed.
TEST_F(RobustnessTest, SingletonsAreClearedWhenTheSceneGoes) {
  boot();
  tap("UIRoot/WindowPanel/Window_Start/Start");
  frames(5);
  ASSERT_NE(MissionManager::Instance()->m_MissionNow(), nullptr);
  shutdown();
  // Some managers expose a function and others a plain static pointer. Both kinds must be null
  // now, since a leftover pointer would lead into the destroyed scene.
  EXPECT_EQ(UIRoot::Instance(), nullptr);
  EXPECT_EQ(GameManager::Instance(), nullptr);
  EXPECT_EQ(WindowManager::Instance(), nullptr);
  EXPECT_EQ(MissionManager::Instance(), nullptr);
  EXPECT_EQ(LanguageManager::Instance(), nullptr);
  EXPECT_EQ(SoundManager::Instance, nullptr);
  EXPECT_EQ(HttpRequestManager::Instance(), nullptr);
  EXPECT_EQ(AdManager::Instance(), nullptr);
  EXPECT_EQ(GDTManager::Instance, nullptr);
  // The second start in the same process would be the first to use a stale pointer.
  boot();
  tap("UIRoot/WindowPanel/Window_Start/Start");
  frames(5);
  EXPECT_NE(MissionManager::Instance()->m_MissionNow(), nullptr);
  tap("UIRoot/Buttons/Home");
  tap("UIRoot/ConfirmBox/Box/YesNo/Yes");
  frames(2);
  EXPECT_TRUE(obj("UIRoot/WindowPanel/Window_Start")->activeSelf());
}

// The maintenance shortcuts exist only with --developer, and the erase asks.
TEST_F(RobustnessTest, MaintenanceShortcutsNeedTheDeveloperFlagAndEraseAsks) {
  for (bool developer : {false, true}) {
    SCOPED_TRACE(developer ? "--developer" : "a player's game");
    eng::app::Options o;
    o.developer = developer;
    // Set before boot, so that the whole start already sees the flag.
    eng::app::setOptions(o);
    boot();
    auto& store = KeyValueStore::instance();
    // A marker for the erase: it must outlast the shortcut and disappear only after the yes.
    store.setInt("Mission4", 1);
    eng::input::key(SDLK_u, true, true);
    frames(1);
    // The first shortcut unlocks levels, so this key appears exactly when the flag is set.
    EXPECT_EQ(store.hasKey("Mission10"), developer);
    eng::input::key(SDLK_l, true, true);
    frames(2);
    EXPECT_EQ(obj("UIRoot/ConfirmBox")->activeSelf(), developer);
    EXPECT_EQ(store.getInt("Mission4"), 1) << "nothing is erased without a yes";
    if (developer) {
      tap("UIRoot/ConfirmBox/Box/YesNo/Yes");
      EXPECT_FALSE(store.hasKey("Mission4"));
      EXPECT_FALSE(store.hasKey("Mission1"));
    }
    shutdown();
  }
}

}  // namespace
