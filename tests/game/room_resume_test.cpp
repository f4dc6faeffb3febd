// The saved room: what ends up on disk when, what a restart brings back, and
// that a damaged file never stops a level from starting fresh.
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "game/bag/window_bag.h"
#include "game/core/managers.h"
#include "game/levels/mission1/mission1.h"
#include "game/mission/mission.h"
#include "game/mission/room_snapshot.h"
#include "game/ui/ui_root.h"
#include "game/windows/window_start.h"
#include "tests/game/game_fixture.h"

namespace fs = std::filesystem;

namespace {

class RoomResumeTest : public GameTest {
 protected:
  fs::path dir;

  void SetUp() override {
    dir = fs::temp_directory_path() / ("escape_room_test_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    eng::app::setDataDir(dir.string());
  }
  void TearDown() override {
    GameTest::TearDown();
    eng::app::setDataDir("");
    fs::remove_all(dir);
  }
  fs::path room() const { return dir / RoomSnapshot::kFileName; }
  void start() { boot("content", false); }
  // Start on the start window, then a few frames for the level to open.
  void tapStart() {
    tap("UIRoot/WindowPanel/Window_Start/Start");
    frames(3);
  }
  // Through the opening dialogue to the room.
  void skipDialogue() {
    auto* chat = obj("UIRoot/WindowPanel/Window_Chat");
    for (int i = 0; i < 40 && chat->activeSelf(); ++i) {
      tap("@Window_Chat.Btn_ContentClick");
      frames(2);
    }
    ASSERT_FALSE(chat->activeSelf());
  }
  bool continueCue() { return obj("UIRoot/WindowPanel/Window_Start/Cover/Continue")->activeSelf(); }
  eng::GameObject* level(const std::string& path) { return obj("UIRoot/MissionPanel/Mission1/" + path); }
  Window_Bag* bag() { return dynamic_cast<Window_Bag*>(eng::Registry::firstOfType("Window_Bag", true)); }
  std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  void write(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }
  int ignoredLines() const {
    int n = 0;
    for (auto& m : logged) n += m.find("room:") != std::string::npos && m.find("ignored") != std::string::npos;
    return n;
  }
  // Level 1 opened from the start window, the table view open and its drawer just tapped.
  void openDrawer() {
    start();
    tapStart();
    skipDialogue();
    tap("UIRoot/MissionPanel/Mission1/Room/TableSpot");
    seconds(1.5f);
    tap("UIRoot/MissionPanel/Mission1/TablePanel/DrawerSpot");
  }
  // Level 1 opened from the start window, the door's keypad open and its code
  // typed and confirmed (the check mark has just begun).
  void enterDoorCode() {
    start();
    tapStart();
    skipDialogue();
    tap("UIRoot/MissionPanel/Mission1/Room/DoorSpot");
    seconds(0.5f);
    for (const char* k : {"Key5", "Key2", "Key8", "Key3", "Ok"}) tap(std::string("UIRoot/MissionPanel/Mission1/DoorLockPop/Keypad/") + k);
  }
  // Level 1 with the table open and the hammer taken, saved.
  std::string savedRoom() {
    openDrawer();
    seconds(1.5f);
    tap("UIRoot/MissionPanel/Mission1/TablePanel/Hammer");
    seconds(1.5f);
    EXPECT_FALSE(RoomSnapshot::Instance()->Pending());
    std::string bytes = read(room());
    shutdown();
    logged.clear();
    return bytes;
  }
};

TEST_F(RoomResumeTest, ChangesReachTheFileAfterAPauseAndComeBackAfterARestart) {
  openDrawer();
  // Mid-fade, with the change not yet written: being sent to the background writes it at once,
  // the drawer as it will be when its fade has ended.
  frames(2);
  ASSERT_TRUE(RoomSnapshot::Instance()->Pending());
  eng::scene::deliverPause(true);
  EXPECT_FALSE(RoomSnapshot::Instance()->Pending());
  std::string saved = read(room());
  EXPECT_NE(saved.find("\"TablePanel/DrawerOpen\""), std::string::npos) << saved;
  shutdown();

  start();
  EXPECT_TRUE(continueCue());
  tapStart();
  EXPECT_TRUE(level("TablePanel")->activeInHierarchy());
  EXPECT_FLOAT_EQ(level("TablePanel/DrawerOpen")->getComponent<eng::Image>()->alpha(), 1.0f);
  EXPECT_TRUE(level("TablePanel/Hammer")->getComponent<eng::Image>()->raycastTarget());
  EXPECT_TRUE(UIRoot::Instance()->m_PanelCloseGo->activeSelf());
  EXPECT_EQ(UIRoot::Instance()->m_PanelCloseStacks.size(), 1u);
  EXPECT_FALSE(obj("UIRoot/WindowPanel/Window_Chat")->activeSelf());
}

// The keypad's success waits for its check mark; quitting in between finishes it
// once, and the restart brings the open door back without running it again.
TEST_F(RoomResumeTest, AQuitMidSuccessSavesTheSuccessOnceAndTheResumeRunsNothing) {
  enterDoorCode();
  frames(2);
  auto* m = dynamic_cast<Mission1*>(MissionManager::Instance()->m_MissionNow());
  ASSERT_FALSE(m->m_IsOpenDoor);
  RoomSnapshot::Instance()->SaveNow(true);
  EXPECT_TRUE(m->m_IsOpenDoor);
  EXPECT_FALSE(level("DoorLockPop")->activeSelf());
  shutdown();

  start();
  tapStart();
  m = dynamic_cast<Mission1*>(MissionManager::Instance()->m_MissionNow());
  EXPECT_TRUE(m->m_IsOpenDoor);
  EXPECT_FLOAT_EQ(level("Room/DoorOpen")->getComponent<eng::Image>()->alpha(), 1.0f);
  EXPECT_FALSE(level("DoorLockPop")->activeSelf());
  EXPECT_TRUE(UIRoot::Instance()->m_PopCloseStacks.empty());
  EXPECT_FALSE(UIRoot::Instance()->m_OtherCloseGo->activeSelf());
}

// The level is finished at the exit tap, before its escape beat has played: a
// kill or a quit during the beat must not bring the finished room back. A room
// that outlived its finished level (the run ended between the progress and the
// removal) is ignored; one saved while a finished level was played again is not.
TEST_F(RoomResumeTest, AFinishedRoomIsNeverResumed) {
  enterDoorCode();
  seconds(2);
  ASSERT_TRUE(dynamic_cast<Mission1*>(MissionManager::Instance()->m_MissionNow())->m_IsOpenDoor);
  const std::string before = read(room());
  ASSERT_NE(before.find("\"finished\":false"), std::string::npos) << before;

  tap("UIRoot/MissionPanel/Mission1/Room/DoorSpot");
  frames(20);
  ASSERT_TRUE(UIRoot::Instance()->EscapePlaying());
  EXPECT_FALSE(fs::exists(room()));
  RoomSnapshot::Instance()->SaveNow(true);  // as a quit during the beat would
  EXPECT_FALSE(fs::exists(room()));
  shutdown();  // killed mid-beat

  start();
  EXPECT_FALSE(continueCue());
  EXPECT_EQ(obj("UIRoot/WindowPanel/Window_Start/Plate/Level")->getComponent<eng::Text>()->text(), "Lv.2");
  shutdown();

  struct Case {
    const char* name;
    bool finished;
    bool offered;
  };
  for (const Case& c : {Case{"saved before the exit", false, false}, Case{"saved while the level was played again", true, true}}) {
    SCOPED_TRACE(c.name);
    auto doc = nlohmann::json::parse(before);
    doc["finished"] = c.finished;
    write(room(), doc.dump());
    logged.clear();
    start();
    EXPECT_EQ(continueCue(), c.offered);
    EXPECT_EQ(ignoredLines(), c.offered ? 0 : 1);
    shutdown();
  }
}

// The next level, opened at the end of the previous one's escape beat (beside
// the finished level until that one is gone), is kept and resumes like a level
// started from the start window.
TEST_F(RoomResumeTest, TheLevelOpenedAfterAnEscapeResumes) {
  enterDoorCode();
  seconds(2);
  tap("UIRoot/MissionPanel/Mission1/Room/DoorSpot");
  seconds(4);
  ASSERT_EQ(MissionManager::Instance()->m_MissionNow()->m_MissionName(), MissionName::Mission2);
  ASSERT_TRUE(fs::exists(room()));
  shutdown();

  logged.clear();
  start();
  EXPECT_TRUE(continueCue());
  tapStart();
  EXPECT_EQ(ignoredLines(), 0);
  EXPECT_TRUE(loggedContains("room: Mission2 resumed"));
}

TEST_F(RoomResumeTest, LeavingThroughHomeOrErasingProgressLetsTheRoomGo) {
  savedRoom();
  ASSERT_TRUE(fs::exists(room()));
  start();
  tapStart();
  UIRoot::Instance()->Btn_ShowCloseConfirm();
  UIRoot::Instance()->Btn_CWYes();
  frames(2);
  EXPECT_FALSE(fs::exists(room()));
  EXPECT_FALSE(continueCue());
  shutdown();

  savedRoom();
  start();
  EXPECT_TRUE(continueCue());
  dynamic_cast<Window_Start*>(eng::Registry::firstOfType("Window_Start"))->Btn_LockMission();
  EXPECT_FALSE(fs::exists(room()));
  shutdown();
  start();
  EXPECT_FALSE(continueCue());
}

// Every kind of damage is ignored with one log line and the level starts fresh.
TEST_F(RoomResumeTest, ADamagedSavedRoomIsIgnoredAndTheLevelStartsFresh) {
  const std::string good = savedRoom();
  ASSERT_NE(good.find("TablePanel"), std::string::npos);
  auto edited = [&](const std::function<void(nlohmann::json&)>& edit) {
    auto doc = nlohmann::json::parse(good);
    edit(doc);
    return doc.dump();
  };
  struct Case {
    const char* name;
    std::function<void()> make;
  };
  const fs::path elsewhere = dir / "elsewhere.json";
  const std::vector<Case> cases = {
      {"truncated", [&] { write(room(), good.substr(0, good.size() / 2)); }},
      {"garbage", [&] {
         const char bytes[] = "\x89PNG\r\n\x1a\n\0\xff garbage";
         write(room(), std::string(bytes, sizeof bytes - 1));
       }},
      {"another template version", [&] { write(room(), edited([](auto& d) { d["template"] = "0000000000000000"; })); }},
      {"an object that no longer exists", [&] { write(room(), edited([](auto& d) { d["objects"]["Room/NoSuchShelf"] = {{"on", true}}; })); }},
      {"a field that no longer exists", [&] {
         write(room(), edited([](auto& d) { d["objects"]["TablePanel"]["c"]["0:RectTransform"]["f"]["m_Gone"] = 1; }));
       }},
      {"a value of the wrong type", [&] { write(room(), edited([](auto& d) { d["objects"]["TablePanel"]["on"] = "yes"; })); }},
      {"an item of an unknown type", [&] { write(room(), edited([](auto& d) { d["bag"]["items"][0]["m_ItemType"] = "Glowing"; })); }},
      {"a symbolic link", [&] {
         write(elsewhere, good);
         fs::create_symlink(elsewhere, room());
       }},
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(room().c_str(), 0644), 0); }},
      {"huge", [&] { write(room(), std::string(RoomSnapshot::kMaxBytes + 1, ' ')); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(room());
    fs::remove(elsewhere);
    c.make();
    logged.clear();
    start();
    tapStart();
    EXPECT_EQ(ignoredLines(), 1);
    EXPECT_TRUE(MissionManager::Instance()->m_MissionNow());
    EXPECT_FALSE(level("TablePanel")->activeSelf());
    EXPECT_EQ(bag()->m_ItemCount(), 0);
    EXPECT_TRUE(obj("UIRoot/WindowPanel/Window_Chat")->activeSelf());  // the opening dialogue, from its start
    shutdown();
  }
}

}  // namespace
