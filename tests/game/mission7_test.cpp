// Level 7: the lamp's endless flicker (its timing, and that leaving the level
// mid-flicker leaves nothing running) and the display machine's slide change.
#include "game/core/managers.h"
#include "game/levels/mission7/mission7.h"
#include "game/mission/mission.h"
#include "game_fixture.h"

using namespace eng;

namespace {
class Mission7Test : public GameTest {
 protected:
  Mission7* open() {
    boot("content");
    GameManager::Instance()->StartMission(MissionName::Mission7);
    frames(1);
    return dynamic_cast<Mission7*>(MissionManager::Instance()->m_MissionNow());
  }
  static int endlessPlaying() { return tween::playingCount() - tween::finitePlayingCount(); }
};
}  // namespace

TEST_F(Mission7Test, LampFlickersEndlesslyAndLeavingMidFlickerStopsIt) {
  boot("content");
  const int startWindowLoops = endlessPlaying();
  GameManager::Instance()->StartMission(MissionName::Mission7);
  frames(1);
  auto* m = dynamic_cast<Mission7*>(MissionManager::Instance()->m_MissionNow());
  ASSERT_NE(m, nullptr);
  ASSERT_NE(m->m_LightImage, nullptr);
  SequencePtr flicker = m->Flicker();
  ASSERT_TRUE(flicker && flicker->isPlaying());
  EXPECT_TRUE(flicker->isEndless());

  // Black in 0.1 s, a second dark, white in 0.1 s, a second lit; and again.
  struct Sample { float at; float red; };
  const Sample samples[] = {{0.6f, 0}, {1.7f, 1}, {2.8f, 0}, {3.9f, 1}, {5.0f, 0}};
  float now = 0;
  for (const Sample& s : samples) {
    seconds(s.at - now);
    now = s.at;
    EXPECT_NEAR(m->m_LightImage->color().r, s.red, 1e-3) << "at " << s.at << " s";
    EXPECT_NEAR(m->m_LightImage->alpha(), 1, 1e-3) << "the lamp is tinted, never faded out";
  }

  // Read the opening dialogue to its end (its cursor stops looping), then leave by the
  // home button and confirm while the lamp is half-way through a fade.
  for (int i = 0; i < 40 && obj("UIRoot/WindowPanel/Window_Chat")->activeSelf(); ++i) {
    tap("@Window_Chat.Btn_ContentClick");
    seconds(0.3f);
  }
  ASSERT_FALSE(obj("UIRoot/WindowPanel/Window_Chat")->activeSelf());
  auto midFade = [&] { float r = m->m_LightImage->color().r; return r > 0.05f && r < 0.95f; };
  for (int i = 0; i < 200 && !midFade(); ++i) frames(1);
  ASSERT_TRUE(midFade());
  tap("UIRoot/Buttons/Home");
  tap("@UIRoot.Btn_CWYes");
  frames(2);
  EXPECT_EQ(MissionManager::Instance()->m_MissionNow(), nullptr);
  EXPECT_EQ(obj("UIRoot/MissionPanel/Mission7"), nullptr);
  EXPECT_FALSE(flicker->isActive()) << "the flicker ends with the level";
  EXPECT_EQ(endlessPlaying(), startWindowLoops) << "only the start window's own loops run again";
  seconds(3);  // a flicker still running would now write to a destroyed image
  EXPECT_FALSE(flicker->isActive());
}

TEST_F(Mission7Test, SlideChangeDipsToBlackSwapsAtTheDarkMomentAndWraps) {
  Mission7* m = open();
  ASSERT_NE(m, nullptr);
  auto* pop = m->gameObject()->getComponentInChildren<Pop7_AdMachine>(true);
  ASSERT_NE(pop, nullptr);
  ASSERT_EQ(pop->m_AdSprites.size(), 3u);
  Image* screen = pop->m_OpenImage;
  ASSERT_NE(screen, nullptr);
  screen->setColor(Color(1, 1, 1, 1));

  pop->Btn_NextOrPre(-1);  // previous on the first slide: the last one
  EXPECT_EQ(pop->NowIndex(), 2);
  seconds(0.1f);
  EXPECT_EQ(screen->sprite(), pop->m_AdSprites[0]) << "still the old slide while it darkens";
  EXPECT_LT(screen->color().r, 0.9f);
  seconds(0.1f);
  EXPECT_EQ(screen->sprite(), pop->m_AdSprites[2]) << "swapped when the picture is black";
  seconds(0.2f);
  EXPECT_NEAR(screen->color().r, 1, 1e-3);

  // A tap during a change completes it first; next from the last slide wraps to the first.
  pop->Btn_NextOrPre(1);
  frames(2);
  pop->Btn_NextOrPre(1);
  EXPECT_EQ(pop->NowIndex(), 1);
  seconds(0.5f);
  EXPECT_EQ(screen->sprite(), pop->m_AdSprites[1]);
  EXPECT_NEAR(screen->color().r, 1, 1e-3);
  EXPECT_NEAR(screen->alpha(), 1, 1e-3);
}
