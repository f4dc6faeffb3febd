// Level 4's computer where the walkthrough cannot look: logging in while the
// login screen is still fading in, and the placeholder's half fade.
#include "game/core/managers.h"
#include "game/levels/mission4/mission4.h"
#include "game/mission/mission.h"
#include "game/ui/window_manager.h"
#include "game_fixture.h"

using namespace eng;

namespace {

// Boots the game into Mission4, closes the chat window, opens the level's computer panel and lets
// one second run before the test body. The single test presses the power button, logs in half a
// second later and reads alphas before, during and after the one-second fade-out that follows,
// ending with the music picture taking taps.
class Level4Test : public GameTest {
 protected:
  Panel4_Computer* pc = nullptr;
  void SetUp() override {
    boot();
    GameManager::Instance()->StartMission(MissionName::Mission4);
    frames(2);
    WindowManager::Instance()->CloseWindow(WindowName::Window_Chat);
    auto* m = MissionManager::Instance()->m_MissionNow();
    ASSERT_NE(m, nullptr);
    pc = m->gameObject()->getComponentInChildren<Panel4_Computer>(true);
    ASSERT_NE(pc, nullptr);
    pc->Open();
    seconds(1);
  }
};

TEST_F(Level4Test, LoggingInDuringThePowerOnFadeStillEndsOnTheMusicPicture) {
  pc->Btn_OpenComputer();
  seconds(0.5f);
  EXPECT_NEAR(pc->m_PlaceHolderText->alpha(), 0.5f, 1e-4) << "half visible after half a second";
  EXPECT_LT(pc->m_LoginImage->alpha(), 0.99f);
  pc->m_LoginInput->setText("Dream");
  pc->Btn_Login();
  EXPECT_FLOAT_EQ(pc->m_LoginImage->alpha(), 1) << "the fade-in jumps to its end first";
  seconds(0.5f);
  EXPECT_GT(pc->m_LoginImage->alpha(), 0.05f) << "then a full second to fade out";
  // 0.5 and 0.55 make 1.05 seconds since the login, just past the end of the full-second fade.
  seconds(0.55f);
  EXPECT_FLOAT_EQ(pc->m_LoginImage->alpha(), 0);
  EXPECT_FLOAT_EQ(pc->m_LoginText->alpha(), 0);
  EXPECT_FLOAT_EQ(pc->m_LightImage->alpha(), 1);
  EXPECT_FLOAT_EQ(pc->m_MusicImage->alpha(), 1);
  EXPECT_TRUE(pc->m_MusicImage->raycastTarget());
  EXPECT_FALSE(pc->m_LoginTrigger->raycastTarget());
}

}  // namespace
