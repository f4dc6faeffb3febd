// Level 1's bag icons follow what happens to the items: the camera's icon
// smashes with the camera, and the card's icon shows every scrap laid on it, in
// whatever order they come.
#include "engine/assets/resources.h"
#include "game/bag/window_bag.h"
#include "game/core/managers.h"
#include "game/levels/mission1/mission1.h"
#include "game/mission/level_steps.h"
#include "game/mission/mission.h"
#include "game/ui/window_manager.h"
#include "game_fixture.h"

namespace {

// Plays the shipped first level through its bag. SetUp starts the mission and closes the chat
// window, then keeps the mission and bag that the helpers look things up in. The tests give items,
// select them by name and work the close-ups, then compare the bag's icon with the close-up's own
// sprites.
class Level1Test : public GameTest {
 protected:
  MissionBase* m = nullptr;
  Window_Bag* bag = nullptr;
  void SetUp() override {
    boot("content");  // the shipped level, not a fixture's
    GameManager::Instance()->StartMission(MissionName::Mission1);
    frames(2);
    WindowManager::Instance()->CloseWindow(WindowName::Window_Chat);
    m = MissionManager::Instance()->m_MissionNow();
    ASSERT_NE(m, nullptr);
    bag = m->m_Bag();
  }
  template <class T> T* comp(const std::string& path) {
    eng::GameObject* g = m->gameObject()->find(path);
    return g ? g->getComponent<T>() : nullptr;
  }
  // Null when the bag has no such item, which is how a test sees that a scrap was used up.
  BagItem* slot(const std::string& name) {
    BagItem* s = nullptr;
    bag->HasItem(name, s);
    return s;
  }
  void select(const std::string& name) { bag->SelectItem(slot(name)); }
  eng::SpritePtr icon(const std::string& name) {
    BagItem* s = slot(name);
    return s && s->m_Icon ? s->m_Icon->sprite() : nullptr;
  }
};

TEST_F(Level1Test, TheSmashedCameraShowsSmashedInTheBag) {
  auto* pop = comp<BagPop1_Camera>("CameraPop");
  ASSERT_NE(pop, nullptr);
  level::Give(m, "Hammer", ItemType::Normal, nullptr);
  level::Give(m, "Camera", ItemType::BagPop, eng::res::sprite("Sprites/Mission1/item_camera"));
  frames(1);
  const eng::SpritePtr whole = icon("Camera");
  select("Camera");  // opens the camera's close-up
  frames(1);
  select("Hammer");
  pop->Btn_BrokenCamera();
  frames(1);
  EXPECT_NE(whole, nullptr);
  EXPECT_EQ(icon("Camera"), pop->m_BrokenSprite);
  // icon() gives null for a missing item or icon, so the equality above could pass on two nulls
  // without this.
  EXPECT_NE(pop->m_BrokenSprite, nullptr);
}

TEST_F(Level1Test, TheCardInTheBagShowsTheScrapsLaidOnIt) {
  auto* card = comp<Pop1_PaperCombi>("PaperPop");
  ASSERT_NE(card, nullptr);
  for (const auto& sprite : card->m_CardSprites) ASSERT_NE(sprite, nullptr);
  // Each mask is the card sprite expected after that scrap, one bit per scrap: GuitarPaper 1,
  // ComputerPaper 2, WindowPaper 4. Window first gives 4, then 4+1=5, then 5+2=7.
  struct Order { std::vector<std::string> scraps; std::vector<size_t> masks; };
  const Order orders[] = {
      {{"GuitarPaper", "ComputerPaper", "WindowPaper"}, {1, 3, 7}},
      {{"WindowPaper", "GuitarPaper", "ComputerPaper"}, {4, 5, 7}},
  };
  for (const Order& o : orders) {
    SCOPED_TRACE(o.scraps[0] + " first");
    // Laying scraps uses them up and changes the card, so each order gets a fresh level.
    shutdown();
    SetUp();
    // The earlier pointer belonged to the level just shut down.
    card = comp<Pop1_PaperCombi>("PaperPop");
    level::Give(m, "CameraPaper", ItemType::BagPop, card->m_CardSprites[0]);
    for (const std::string& s : o.scraps) level::Give(m, s, ItemType::Normal, nullptr);
    select("CameraPaper");  // opens the card
    frames(1);
    ASSERT_TRUE(card->gameObject()->activeSelf());
    for (size_t i = 0; i < o.scraps.size(); ++i) {
      select(o.scraps[i]);
      tap("UIRoot/MissionPanel/Mission1/PaperPop/Card");
      EXPECT_EQ(slot(o.scraps[i]), nullptr) << o.scraps[i] << " is laid on the card";
      EXPECT_EQ(icon("CameraPaper"), card->m_CardSprites[o.masks[i]]) << "after " << o.scraps[i];
    }
  }
}

}  // namespace
