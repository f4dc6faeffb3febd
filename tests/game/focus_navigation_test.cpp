// Playing without a pointer, inside a level: what Escape backs out of, the ring
// and the pointer, Enter in a text field, and the held press that drags and rubs.
#include <SDL.h>

#include <optional>

#include "engine/input/navigation.h"
#include "engine/platform/ads.h"
#include "engine/ui/input_field.h"
#include "game/puzzle/drag_base.h"
#include "game/puzzle/uidetb.h"
#include "game/ui/focus_navigator.h"
#include "game/windows/window_settings.h"
#include "inlevel_fixture.h"

using namespace eng;

namespace {

class FocusTest : public InLevelTest {
 protected:
  FocusNavigator* nav() { return FocusNavigator::Instance(); }
  std::string path(GameObject* g) { return g ? g->path() : "none"; }
  std::string focused() { return path(nav()->m_Focused()); }
  std::string backTarget() { return path(nav()->BackTarget()); }
  // A key pressed and let go, as the main loop hands them over.
  void key(int code, bool shift = false) {
    input::key(code, false, shift);
    frames(1);
    input::keyUp(code, false, shift);
    frames(1);
  }
  void keyDown(int code) {
    input::key(code, false, false);
    frames(1);
  }
  void keyUp(int code) {
    input::keyUp(code);
    frames(1);
  }
  static Vec2 centre(GameObject* g) {
    Vec2 mn, mx;
    WorldBounds(g->rect(), mn, mx);
    return (mn + mx) * 0.5f;
  }
  static float apart(GameObject* a, GameObject* b) { return (centre(a) - centre(b)).length(); }
};

// Escape (and a pad's B) taps what closes the thing on top, one step at a time.
TEST_F(FocusTest, BackOutOfWhateverIsOnTop) {
  startLevel();
  EXPECT_EQ(backTarget(), "UIRoot/Buttons/Home") << "the room: the home button's question";
  tap("UIRoot/MissionPanel/Mission1/Room/ShelfSpot");
  seconds(0.3f);
  EXPECT_EQ(backTarget(), "UIRoot/Buttons/Back") << "a zoomed view";
  tap("UIRoot/Buttons/Back");
  seconds(0.3f);
  tap("UIRoot/MissionPanel/Mission1/Room/DrawerSpot");
  tap("UIRoot/MissionPanel/Mission1/DrawerPop/Card/Photo");
  EXPECT_EQ(backTarget(), "UIRoot/Buttons/PopClose") << "a close-up over a close-up";
  key(SDLK_ESCAPE);
  EXPECT_FALSE(obj("UIRoot/MissionPanel/Mission1/PhotoPop")->activeSelf());
  EXPECT_TRUE(obj("UIRoot/MissionPanel/Mission1/DrawerPop")->activeSelf()) << "only the top one closes";
  key(SDLK_ESCAPE);
  EXPECT_FALSE(obj("UIRoot/MissionPanel/Mission1/DrawerPop")->activeSelf());

  tap(path(give("Note", ItemType::Tip, "big_note")->gameObject()));
  ASSERT_TRUE(bigShown());
  EXPECT_EQ(backTarget(), "UIRoot/WindowPanel/Window_Bag/Big/Close") << "the bag's big picture";
  key(SDLK_ESCAPE);
  EXPECT_FALSE(bigShown());

  tap("UIRoot/Buttons/Help");
  EXPECT_EQ(backTarget(), "UIRoot/WindowPanel/Window_Tips/Panel/Close");
  key(SDLK_ESCAPE);
  EXPECT_FALSE(obj("UIRoot/WindowPanel/Window_Tips")->activeSelf());
  tap("UIRoot/Buttons/Settings");
  EXPECT_EQ(backTarget(), "UIRoot/WindowPanel/Window_Settings/Panel/Close");
  key(SDLK_ESCAPE);
  EXPECT_FALSE(obj("UIRoot/WindowPanel/Window_Settings")->activeSelf());

  tap("UIRoot/Buttons/Home");
  EXPECT_EQ(backTarget(), "UIRoot/ConfirmBox/Box/YesNo/Cancel");
  key(SDLK_ESCAPE);
  EXPECT_FALSE(ui->m_CWGo->activeSelf());
  EXPECT_NE(MissionManager::Instance()->m_MissionNow(), nullptr) << "cancelled: still in the level";
  ui->ShowNoAdConfirm(nullptr);
  EXPECT_EQ(backTarget(), "UIRoot/ConfirmBox/Box/Ok/OkButton");
  key(SDLK_ESCAPE);
  EXPECT_FALSE(ui->m_CWGo->activeSelf());

  level->m_Chat()->OpenWindow(level->m_ChatDatas[0], nullptr);
  frames(2);
  EXPECT_EQ(backTarget(), "none") << "the dialogue has no way back";
  WindowManager::Instance()->CloseWindow(WindowName::Window_Chat);
  GameManager::Instance()->BackToStart();
  frames(2);
  EXPECT_EQ(backTarget(), "none") << "the start window is where backing out ends";
  key(SDLK_ESCAPE);
  EXPECT_TRUE(obj("UIRoot/WindowPanel/Window_Start")->activeSelf());
  EXPECT_FALSE(ui->m_CWGo->activeSelf());
}

// The video advert covers the game; its one button (Skip, then Close) answers Enter and Escape.
TEST_F(FocusTest, TheVideoAdvertsButtonAnswersTheKeys) {
  adsSpec = "reward=ready";
  startLevel();
  struct {
    int key;
    float after;  // seconds into the video
    ads::ShowResult expected;
  } cases[] = {{SDLK_RETURN, 0.5f, ads::ShowResult::Skipped}, {SDLK_ESCAPE, 0.5f, ads::ShowResult::Skipped},
               {SDLK_RETURN, 40.0f, ads::ShowResult::Finished}};
  for (auto& c : cases) {
    std::optional<ads::ShowResult> result;
    ads::reward::show(AppConst::RewardPlaceId, [&](ads::ShowResult r) { result = r; });
    frames(1);
    ASSERT_TRUE(ads::videoPlaying());
    seconds(c.after);
    key(c.key);
    EXPECT_FALSE(ads::videoPlaying());
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, c.expected) << SDL_GetKeyName(c.key) << " after " << c.after << " s";
    EXPECT_TRUE(obj("UIRoot/MissionPanel/Mission1/Room")->activeSelf()) << "the key reached the video, not the room";
    EXPECT_EQ(bag->m_ItemCount(), 0);
  }
}

TEST_F(FocusTest, TheRingGoesWithThePointerAndComesBackWhereItWas) {
  startLevel();
  key(SDLK_TAB);
  ASSERT_TRUE(nav()->m_RingShown());
  std::vector<GameObject*> order = nav()->TabOrder();
  ASSERT_GE(order.size(), 3u);
  EXPECT_EQ(nav()->m_Focused(), order[0]) << "the first key shows the ring on the view's first element";
  key(SDLK_TAB);
  EXPECT_EQ(nav()->m_Focused(), order[1]);
  tapAt({5, 5});  // a mouse press on nothing
  EXPECT_FALSE(nav()->m_RingShown());
  EXPECT_FALSE(obj("UIRoot/TopPanel/FocusNavigator/FocusRing")->activeSelf());
  key(SDLK_RIGHT);
  EXPECT_TRUE(nav()->m_RingShown());
  EXPECT_EQ(nav()->m_Focused(), order[1]) << "the first key after the pointer shows the ring without moving it";
  key(SDLK_TAB, true);
  EXPECT_EQ(nav()->m_Focused(), order[0]) << "Shift+Tab goes back";
  // Enter taps through the input path: the pick-up goes into the bag, and the focus to
  // the element left nearest to where it was.
  GameObject* taken = order[0];
  GameObject* nearest = nullptr;
  for (GameObject* g : order)
    if (g != taken && g->isChildOf(obj("UIRoot/MissionPanel/Mission1/Room")) && (!nearest || apart(g, taken) < apart(nearest, taken)))
      nearest = g;
  key(SDLK_RETURN);
  seconds(1.1f);
  EXPECT_EQ(bag->m_ItemCount(), 1);
  EXPECT_EQ(nav()->m_Focused(), nearest);
}

// The ring is drawn around the focused element, over everything.
TEST_F(FocusTest, TheRingFramesTheFocusedElement) {
  startLevel();
  key(SDLK_TAB);
  GameObject* g = nav()->m_Focused();
  ASSERT_NE(g, nullptr);
  GameObject* ring = obj("UIRoot/TopPanel/FocusNavigator/FocusRing");
  ASSERT_TRUE(ring->activeInHierarchy());
  Vec2 mn, mx, rmn, rmx;
  WorldBounds(g->rect(), mn, mx);
  // The light frame's top bar spans the element plus the margin.
  WorldBounds(ring->children()[4]->rect(), rmn, rmx);
  EXPECT_NEAR(rmn.x, mn.x - 7, 0.5f);
  EXPECT_NEAR(rmx.x, mx.x + 7, 0.5f);
  EXPECT_NEAR((rmn.y + rmx.y) / 2, mx.y + 5, 0.5f);
  EXPECT_EQ(obj("UIRoot/TopPanel")->siblingIndex(), int(obj("UIRoot")->children().size()) - 1);
}

// Enter in a text field taps its button and leaves the typing on; a field without a
// button just ends the typing.
TEST_F(FocusTest, EnterSubmitsATextFieldLikeItsButton) {
  boot("tests/fixtures/shell");
  for (int i = 0; i < 9; ++i) KeyValueStore::instance().setInt("Mission" + std::to_string(i + 1), 1);
  GameManager::Instance()->StartMission(MissionName::Mission9);
  frames(2);
  WindowManager::Instance()->CloseWindow(WindowName::Window_Chat);
  frames(1);
  tap("UIRoot/MissionPanel/Mission9/Room/DeskSpot");
  seconds(0.3f);
  tap("UIRoot/MissionPanel/Mission9/DeskPanel/Input/Text");
  auto* field = obj("UIRoot/MissionPanel/Mission9/DeskPanel/Input")->getComponent<InputField>();
  ASSERT_TRUE(field->focused());
  input::textInput("wrong");
  key(SDLK_RETURN);
  EXPECT_TRUE(field->focused()) << "a wrong answer keeps the field typing";
  EXPECT_EQ(obj("UIRoot/MissionPanel/Mission9/DeskPanel/Prompt")->getComponent<Text>()->text(), "Login");
  field->setText("");
  input::textInput("birthday");
  key(SDLK_RETURN);
  EXPECT_EQ(obj("UIRoot/MissionPanel/Mission9/DeskPanel/Prompt")->getComponent<Text>()->text(), "Pay") << "the button's login ran";
  EXPECT_EQ(field->text(), "");

  field->submit_ = nullptr;
  key(SDLK_RETURN);
  EXPECT_FALSE(field->focused()) << "without a button Enter ends the typing";
}

// Pieces that are dragged and surfaces that are rubbed: Enter held presses, the
// arrows move the press, letting go releases.
TEST_F(FocusTest, HoldingEnterDragsAPieceAndRubsAScratchCard) {
  boot("tests/fixtures/workshop");
  for (int i = 0; i < 4; ++i) KeyValueStore::instance().setInt("Mission" + std::to_string(i + 1), 1);
  GameManager::Instance()->StartMission(MissionName::Mission4);
  frames(2);
  WindowManager::Instance()->CloseWindow(WindowName::Window_Chat);
  frames(1);
  GameObject* cover = obj("UIRoot/MissionPanel/Mission4/Room/Rail/Cover");
  ASSERT_NE(cover, nullptr);
  key(SDLK_TAB);
  for (int i = 0; i < 40 && nav()->m_Focused() != cover; ++i) key(SDLK_TAB);
  ASSERT_EQ(nav()->m_Focused(), cover);
  Vec2 start = cover->rect()->anchoredPosition();
  keyDown(SDLK_RETURN);
  EXPECT_TRUE(nav()->m_Holding());
  keyDown(SDLK_RIGHT);
  seconds(0.25f);  // 360 units a second
  keyUp(SDLK_RIGHT);
  keyUp(SDLK_RETURN);
  EXPECT_FALSE(nav()->m_Holding());
  Vec2 moved = cover->rect()->anchoredPosition();
  EXPECT_GT(moved.x, start.x + 50) << "the cover follows the held press";
  EXPECT_EQ(moved.y, start.y);
  EXPECT_EQ(nav()->m_Focused(), cover) << "the arrows moved the press, not the focus";
  // Held long enough, the press stops at the end of the rail.
  keyDown(SDLK_RETURN);
  keyDown(SDLK_RIGHT);
  seconds(1.5f);
  keyUp(SDLK_RIGHT);
  keyUp(SDLK_RETURN);
  EXPECT_FLOAT_EQ(cover->rect()->anchoredPosition().x, 90);

  auto* foil = obj("UIRoot/MissionPanel/Mission4/Room/EraserCard/Foil")->getComponent<UIDETB>();
  ASSERT_NE(foil, nullptr);
  for (int i = 0; i < 40 && nav()->m_Focused() != foil->gameObject(); ++i) key(SDLK_TAB);
  ASSERT_EQ(nav()->m_Focused(), foil->gameObject());
  float before = foil->VisibleRate();
  keyDown(SDLK_RETURN);
  EXPECT_TRUE(foil->IsEnter());
  keyDown(SDLK_LEFT);
  seconds(0.3f);
  keyUp(SDLK_LEFT);
  keyUp(SDLK_RETURN);
  EXPECT_FALSE(foil->IsEnter());
  EXPECT_LT(foil->VisibleRate(), before - 0.02f) << "the held press rubbed a stroke off the foil";
}

}  // namespace
