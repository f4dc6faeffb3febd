// Level 3 on its shipped template: what its walkthrough cannot show, the
// pillow's slide over time and a door that must refuse look-alike items.
#include "engine/platform/store.h"
#include "engine/ui/ui_tween.h"
#include "game/levels/mission3/mission3.h"
#include "inlevel_fixture.h"

using namespace eng;

namespace {

class Level3Test : public InLevelTest {
 protected:
  Mission3* room = nullptr;
  // The shipped level, not a fixture: content/ is searched first.
  void startRoom() {
    boot("content");
    GameManager::Instance()->StartMission(MissionName::Mission3);
    frames(2);
    level = MissionManager::Instance()->m_MissionNow();
    room = dynamic_cast<Mission3*>(level);
    ASSERT_NE(room, nullptr);
    bag = level->m_Bag();
    ui = UIRoot::Instance();
    WindowManager::Instance()->CloseWindow(WindowName::Window_Chat);
    frames(1);
  }
  void select(const std::string& name) {
    BagItem* s = slotOf(name);
    ASSERT_NE(s, nullptr) << name;
    bag->SelectItem(s);
  }
  float pillowX() { return room->m_PillowImage->gameObject()->rect()->anchoredPosition().x; }
};

TEST_F(Level3Test, ThePillowSlidesToItsPlaceInAQuarterSecondEasingOut) {
  startRoom();
  ASSERT_FLOAT_EQ(pillowX(), 0);
  EXPECT_FALSE(room->m_RemoteControlImage->raycastTarget());
  tap("UIRoot/MissionPanel/Mission3/Room/Pillow");  // the press frame and the release frame
  // The handler ran on the release; from then on the pillow is inert and the remote is not.
  EXPECT_FALSE(room->m_PillowImage->raycastTarget());
  EXPECT_TRUE(room->m_RemoteControlImage->raycastTarget());
  // Ease-out quadratic: x(t) = -82 * (1 - (1 - t / 0.25)^2); one frame has passed since the release.
  for (int frame = 1; frame <= 15; ++frame) {
    float t = std::min(1.0f, frame / 60.0f / Mission3::kPillowSlideSeconds);
    EXPECT_NEAR(pillowX(), Mission3::kPillowAsideX * (1 - (1 - t) * (1 - t)), 0.6f) << "frame " << frame;
    frames(1);
  }
  EXPECT_FLOAT_EQ(pillowX(), Mission3::kPillowAsideX);
  seconds(0.5f);
  EXPECT_FLOAT_EQ(pillowX(), Mission3::kPillowAsideX);
}

TEST_F(Level3Test, TheDoorOpensOnlyForTheLowerCaseKeyAndThenLeaves) {
  startRoom();
  Image* open = room->m_DoorOpenImage;
  // Nothing selected, a look-alike name, another item: the door stays shut and the selection stays.
  for (const char* held : {"", "Key", "KEY", "Remote"}) {
    SCOPED_TRACE(std::string("holding '") + held + "'");
    if (*held) {
      give(held);
      select(held);
    }
    room->Btn_OpenDoor();
    seconds(1.2f);
    EXPECT_FLOAT_EQ(open->alpha(), 0);
    EXPECT_EQ(selectedName(), *held ? held : "none");
    if (*held) bag->UseItem(false);
  }
  EXPECT_EQ(bag->m_ItemCount(), 3);
  give("key");
  select("key");
  room->Btn_OpenDoor();
  EXPECT_EQ(slotOf("key"), nullptr);
  seconds(0.5f);
  EXPECT_GT(open->alpha(), 0.2f);
  EXPECT_LT(open->alpha(), 0.95f);  // fading in over a second, not at once
  seconds(0.6f);
  EXPECT_FLOAT_EQ(open->alpha(), 1);
  EXPECT_FALSE(KeyValueStore::instance().hasKey("Mission4"));
  // With the door open, the next tap leaves whatever is selected.
  select("Remote");
  room->Btn_OpenDoor();
  frames(2);
  EXPECT_EQ(KeyValueStore::instance().getInt("Mission4", 0), 1);
}

}  // namespace
