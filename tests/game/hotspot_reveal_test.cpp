// The hotspot reveal on level 1: what a long press, the space key and a short
// tap do, which spots are outlined, and that the outlines reach the screen.
#include <SDL.h>

#include "engine/render/renderer.h"
#include "engine/ui/graphic.h"
#include "game/core/managers.h"
#include "game/mission/mission.h"
#include "game/ui/hotspot_reveal.h"
#include "game_fixture.h"

using namespace eng;

namespace {
class RevealTest : public GameTest {
 protected:
  // Reference coordinates (origin top-left, as art is measured) to screen pixels (y up).
  static Vec2 ref(float x, float y) { return view::camera().worldToScreen({x - 640, 360 - y}); }
  int count() { return HotspotReveal::Instance()->m_Count(); }
  void startLevel1() {
    boot("content");
    GameManager::Instance()->StartMission(MissionName::Mission1);
    seconds(2.5f);
    for (int i = 0; i < 20 && obj("UIRoot/WindowPanel/Window_Chat")->activeInHierarchy(); ++i) {
      tap("@Window_Chat.Btn_ContentClick");
      seconds(0.5f);
    }
    ASSERT_FALSE(obj("UIRoot/WindowPanel/Window_Chat")->activeInHierarchy());
    seconds(1);
  }
  SDL_Color pixel(Renderer& r, int x, int y) {
    r.beginFrame();
    r.drawScene();
    Uint32 p = 0;
    SDL_Rect one{x, y, 1, 1};
    SDL_RenderReadPixels(r.sdl(), &one, SDL_PIXELFORMAT_ARGB8888, &p, 4);
    return {Uint8(p >> 16), Uint8(p >> 8), Uint8(p), 255};
  }
};
}  // namespace

TEST_F(RevealTest, LongPressAndSpaceOutlineTheOpenViewsSpotsATapDoesNot) {
  startLevel1();
  ASSERT_NE(HotspotReveal::Instance(), nullptr);
  // A short tap on the bare wall: the tap effect as ever, no outlines.
  tapAt(ref(620, 40));
  EXPECT_TRUE(obj("UIRoot/TopPanel/ClickEffect")->activeSelf());
  seconds(1);
  EXPECT_EQ(count(), 0);
  // Held 0.6 s on the wall: the room's four spots (door, table, guitar, window), then gone after 1.5 s.
  input::pointerDown(ref(620, 40));
  seconds(0.5f);
  EXPECT_EQ(count(), 0) << "not before the hold time";
  seconds(0.2f);
  EXPECT_EQ(count(), 4);
  input::pointerUp(ref(620, 40));
  frames(1);
  EXPECT_FALSE(obj("UIRoot/MissionPanel/Mission1/DoorLockPop")->activeSelf()) << "the press did nothing else";
  seconds(1.6f);
  EXPECT_EQ(count(), 0);
  // A press on a spot is not on the background: holding the door does not reveal.
  input::pointerDown(ref(180, 300));
  seconds(0.8f);
  EXPECT_EQ(count(), 0);
  input::pointerUp(ref(180, 300));
  frames(2);
  tap("UIRoot/Buttons/PopClose");  // the door opened its keypad; close it again
  seconds(0.5f);

  // The outline reaches the screen: the door spot's left edge (x 50) turns light.
  Renderer r;
  ASSERT_TRUE(r.initHeadless(1280, 720));
  SDL_Color before = pixel(r, 50, 350);
  input::key(SDLK_SPACE, false, false);
  seconds(0.3f);
  SDL_Color after = pixel(r, 50, 350);
  EXPECT_LT(before.r, 160) << "the teal wall";
  EXPECT_GT(after.r, before.r + 60) << "a warm light line over it";
  EXPECT_GT(after.g, 180);
  EXPECT_EQ(count(), 4);
  seconds(1.5f);

  // In the table view only its own uncovered spots count: drawer, computer, camera, wall keypad.
  tap("UIRoot/MissionPanel/Mission1/Room/TableSpot");
  seconds(1);
  input::key(SDLK_SPACE, false, false);
  frames(2);
  EXPECT_EQ(count(), 4);
}
