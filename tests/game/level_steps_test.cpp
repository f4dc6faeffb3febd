// The shared steps level scripts are written in, where timing matters: a fade
// to any alpha first finishes what still runs on its target, unless told not to.
#include "engine/ui/graphic.h"
#include "engine/ui/ui_tween.h"
#include "game/mission/level_steps.h"
#include "game/ui/ui_root.h"
#include "game_fixture.h"

using namespace eng;

namespace {

class LevelStepsTest : public GameTest {};

TEST_F(LevelStepsTest, FadeFinishesTheRunningFadeWithoutItsActionsUnlessToldNot) {
  boot();
  auto* img = GameObject::create("G", UIRoot::Instance()->gameObject())->addComponent<Image>();
  struct Case {
    bool finishFirst;
    float alphaAtStart;  // right after Fade(img, 0.5, 0.5) during a fade from 0 to 1
    bool oldActionRuns;
  } cases[] = {{true, 1, false}, {false, -1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.finishFirst ? "finish first" : "alongside");
    img->setAlpha(0);
    int oldDone = 0;
    ui::fade(img, 1, 1)->onComplete([&] { ++oldDone; });
    seconds(0.25f);
    float before = img->alpha();
    level::Fade(img, 0.5f, 0.5f, c.finishFirst);
    if (c.alphaAtStart >= 0) {
      EXPECT_FLOAT_EQ(img->alpha(), c.alphaAtStart);
    } else {
      EXPECT_FLOAT_EQ(img->alpha(), before) << "nothing jumps";
    }
    seconds(0.25f);
    if (c.finishFirst) {
      EXPECT_GT(img->alpha(), 0.55f) << "the new fade takes its full time";
    }
    seconds(0.3f);
    if (c.finishFirst) {
      EXPECT_NEAR(img->alpha(), 0.5f, 1e-4);
    }
    seconds(0.5f);
    EXPECT_EQ(oldDone, c.oldActionRuns ? 1 : 0);
  }
  EXPECT_EQ(level::Fade(nullptr, 1, 1), nullptr);
}

}  // namespace
