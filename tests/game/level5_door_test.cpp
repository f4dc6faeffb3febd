// Level 5's door on the real level template: it takes the handle, then the key,
// and each stage ignores the other item, which a walkthrough cannot show (the
// level has one handle, and it is used up). The handle fitted a moment before
// the key must still be gone once the door stands open.
#include "game/levels/mission5/mission5.h"
#include "inlevel_fixture.h"

namespace {

class Level5DoorTest : public InLevelTest {
 protected:
  Mission5* room = nullptr;
  eng::Image* handle = nullptr;
  eng::Image* open = nullptr;

  void SetUp() override {
    startLevel(MissionName::Mission5);
    room = dynamic_cast<Mission5*>(level);
    ASSERT_NE(room, nullptr);
    handle = levelComp<eng::Image>("Room/Handle");
    open = levelComp<eng::Image>("Room/DoorOpen");
    ASSERT_TRUE(handle && open);
  }
  // Selects the item in the bag and taps the door with it.
  void useOnDoor(const std::string& name) {
    BagItem* slot = slotOf(name);
    ASSERT_NE(slot, nullptr) << name;
    bag->SelectItem(slot);
    room->Btn_OpenDoor();
  }
};

TEST_F(Level5DoorTest, EachStageTakesOnlyItsOwnItem) {
  give("Key");
  give("Handle");
  useOnDoor("Key");  // no handle yet: the key stays, selected
  seconds(1.2f);
  EXPECT_EQ(selectedName(), "Key");
  EXPECT_FLOAT_EQ(handle->alpha(), 0);
  EXPECT_FLOAT_EQ(open->alpha(), 0);

  useOnDoor("Handle");
  seconds(1.2f);
  EXPECT_EQ(slotOf("Handle"), nullptr);
  EXPECT_FLOAT_EQ(handle->alpha(), 1);

  give("Handle");  // a second handle is refused once one is fitted
  useOnDoor("Handle");
  seconds(1.2f);
  EXPECT_EQ(selectedName(), "Handle");
  EXPECT_FLOAT_EQ(open->alpha(), 0);

  useOnDoor("Key");
  seconds(1.2f);
  EXPECT_EQ(slotOf("Key"), nullptr);
  EXPECT_FLOAT_EQ(open->alpha(), 1);
  EXPECT_FLOAT_EQ(handle->alpha(), 0);
  EXPECT_NE(slotOf("Handle"), nullptr);  // the second handle was never taken
}

TEST_F(Level5DoorTest, TheHandleFadesOutInAQuarterSecondEvenWhenTheKeyComesAtOnce) {
  give("Handle");
  give("Key");
  useOnDoor("Handle");
  seconds(0.1f);  // the handle is still fading in
  ASSERT_GT(handle->alpha(), 0);
  ASSERT_LT(handle->alpha(), 1);
  useOnDoor("Key");
  seconds(0.3f);
  EXPECT_FLOAT_EQ(handle->alpha(), 0);
  seconds(1.0f);
  EXPECT_FLOAT_EQ(handle->alpha(), 0);
  EXPECT_FLOAT_EQ(open->alpha(), 1);
}

}  // namespace
