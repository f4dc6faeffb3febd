// Typed entries stay on one line inside their box with their end in view: the
// display of every keypad in the ten levels, and level 7's name field, drawn and
// compared pixel by pixel. The field keeps the keyboard after a wrong answer.
#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/renderer.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "game/core/managers.h"
#include "game/mission/mission.h"
#include "game/puzzle/pm_base.h"
#include "game/ui/window_manager.h"
#include "game_fixture.h"

using namespace eng;

namespace {

class TypedEntryTest : public GameTest {
 protected:
  using Pixels = std::vector<uint32_t>;

  Pixels draw(Renderer& r) {
    for (auto* root : GameObject::roots()) runLayout(root);
    Pixels px(1280 * 720);
    r.beginFrame();
    r.drawScene();
    SDL_RenderReadPixels(r.sdl(), nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), 1280 * 4);
    return px;
  }
  // The element's rectangle in pixel rows from the top, as the renderer draws it.
  SDL_Rect box(GameObject* g) {
    Rect w = g->rect()->worldBounds();
    Vec2 a = view::camera().worldToScreen(w.min()), b = view::camera().worldToScreen(w.max());
    return {int(a.x), 720 - int(b.y), int(b.x - a.x), int(b.y - a.y)};
  }
  struct Diff {
    int inside = 0, outside = 0;
  };
  // Pixels that differ, inside the box (one pixel of slack for its edge) and outside it.
  static Diff diff(const Pixels& a, const Pixels& b, SDL_Rect in) {
    Diff d;
    for (int y = 0; y < 720; ++y)
      for (int x = 0; x < 1280; ++x) {
        if (a[size_t(y) * 1280 + x] == b[size_t(y) * 1280 + x]) continue;
        bool within = x >= in.x - 1 && x <= in.x + in.w && y >= in.y - 1 && y <= in.y + in.h;
        ++(within ? d.inside : d.outside);
      }
    return d;
  }
  void openLevel(int number) {
    GameManager::Instance()->StartMission(MissionName(number - 1));
    frames(2);
    WindowManager::Instance()->CloseWindow(WindowName::Window_Chat);
    frames(2);
  }
};

struct KeypadCase {
  int level;
  const char* pop;
};

// 30 digits where some 12 fit: the display holds one line cut at its edges, the last
// digits in view. Two entries that differ only in their first digit look the same
// (it has scrolled out); a different last digit shows. Matching still sees it all.
TEST_F(TypedEntryTest, EveryKeypadDisplayKeepsALongEntryOnOneLineShowingItsEnd) {
  const KeypadCase cases[] = {{1, "DoorLockPop"}, {3, "TableLockPop"}, {4, "DoorLockPop"}, {6, "DoorLockPop"},
                              {7, "DoorLockPop"}, {8, "DoorLockPop"}, {9, "FridgeLockPop"}, {10, "HydrantPop"},
                              {10, "DoorLockPop"}};
  const std::string middle(27, '1');
  Renderer r;
  ASSERT_TRUE(r.initHeadless(1280, 720));
  for (const auto& c : cases) {
    std::string where = "level " + std::to_string(c.level) + " " + c.pop;
    boot("content");
    openLevel(c.level);
    GameObject* pop = obj("UIRoot/MissionPanel/Mission" + std::to_string(c.level) + "/" + c.pop);
    ASSERT_NE(pop, nullptr) << where;
    auto* pad = pop->getComponent<PMBase>();
    ASSERT_NE(pad, nullptr) << where;
    pop->setActive(true);
    frames(2);
    auto typed = [&](const std::string& digits) {
      pad->Btn_Clear();
      for (char d : digits) pad->Btn_SetNum(std::string(1, d));
      frames(1);
      return draw(r);
    };
    SDL_Rect display = box(pad->m_ContentText->gameObject());
    Pixels empty = typed("");
    Pixels longEntry = typed("9" + middle + "23");
    EXPECT_EQ(pad->TypedText().size(), 30u) << where;
    Diff d = diff(empty, longEntry, display);
    EXPECT_GT(d.inside, 200) << where << ": the digits are drawn";
    EXPECT_EQ(d.outside, 0) << where << ": the digits leave the display";
    EXPECT_EQ(diff(longEntry, typed("8" + middle + "23"), display).inside, 0) << where << ": the first digit is still in view";
    EXPECT_GT(diff(longEntry, typed("9" + middle + "24"), display).inside, 0) << where << ": the last digit is not in view";
    shutdown();
  }
  res::clearCache();  // the sprites' textures belong to this renderer
}

// Level 7's door: a name wider than its field scrolls inside the field on one line;
// a wrong name leaves the keyboard in the field, so the player types on.
TEST_F(TypedEntryTest, TheNameFieldScrollsOnOneLineAndKeepsTheKeyboardAfterAWrongName) {
  Renderer r;
  ASSERT_TRUE(r.initHeadless(1280, 720));
  boot("content");
  openLevel(7);
  tap("UIRoot/MissionPanel/Mission7/Room/LockSpot");
  seconds(0.5f);
  const std::string card = "UIRoot/MissionPanel/Mission7/DoorLockPop/NameCard/";
  GameObject* fieldGo = obj(card + "NameInput");
  ASSERT_NE(fieldGo, nullptr);
  auto* field = fieldGo->getComponent<InputField>();
  tap(card + "NameInput");
  ASSERT_EQ(InputField::focusedField(), field);
  SDL_Rect fieldBox = box(fieldGo);
  Pixels empty = draw(r);
  input::textInput("WWWWWWWW");
  frames(2);
  Pixels wide = draw(r);
  Diff d = diff(empty, wide, fieldBox);
  EXPECT_GT(d.inside, 200);
  EXPECT_EQ(d.outside, 0) << "the name leaves its field";

  tap(card + "NameOk");
  EXPECT_EQ(InputField::focusedField(), field) << "a wrong name takes the keyboard away";
  input::key(SDLK_BACKSPACE, false, false);
  input::textInput("x");
  EXPECT_EQ(field->text(), "WWWWWWWx");
  // A tap on the card's own background does take it.
  tapAt(automation::screenCenter(obj(card.substr(0, card.size() - 1))) + Vec2{-150, 100});
  EXPECT_EQ(InputField::focusedField(), nullptr);
  shutdown();
  res::clearCache();
}

}  // namespace
