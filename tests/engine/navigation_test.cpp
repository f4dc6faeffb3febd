// Keys and game controllers as navigation actions: which key is which action,
// what stays held, a stick's press and release, repeats of a held direction and
// a pad that comes and goes.
#include "engine/input/navigation.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/input/virtual_pad.h"

using namespace eng;
using nav::Action;

namespace {

// Each test starts from a reset nav and hears every event through one listener. The listener
// captures the fixture, so TearDown has to remove it before the events vector goes.
class NavTest : public ::testing::Test {
 protected:
  std::vector<nav::Event> events;
  int listener = 0;
  void SetUp() override {
    nav::reset();
    listener = nav::addListener([this](const nav::Event& e) { events.push_back(e); });
  }
  void TearDown() override {
    nav::removeListener(listener);
    nav::shutdown();
  }
  // Writes the events since the last call as text and then clears them, so each expectation covers
  // only what happened after the one before. A press is "+", a release "-", and a repeat gets a
  // trailing "*": right pressed, then up as a repeat, reads "+right +up*".
  std::string said() {
    std::string s;
    for (auto& e : events) s += std::string(s.empty() ? "" : " ") + (e.down ? "+" : "-") + nav::actionName(e.action) + (e.repeat ? "*" : "");
    events.clear();
    return s;
  }
};

TEST_F(NavTest, KeysAreActionsWhenNothingElseTakesThem) {
  struct {
    int key;
    bool shift, ctrl;
    const char* expected;
  } cases[] = {
      {SDLK_TAB, false, false, "+next -next"},     {SDLK_TAB, true, false, "+prev -prev"},     {SDLK_UP, false, false, "+up -up"},
      {SDLK_DOWN, false, false, "+down -down"},    {SDLK_LEFT, false, false, "+left -left"},  {SDLK_RIGHT, false, false, "+right -right"},
      {SDLK_RETURN, false, false, "+activate -activate"}, {SDLK_KP_ENTER, false, false, "+activate -activate"},
      {SDLK_ESCAPE, false, false, "+back -back"},
      {SDLK_TAB, false, true, ""},  // Ctrl+Tab belongs to someone else
      {SDLK_a, false, false, ""},   {SDLK_SPACE, false, false, ""},
  };
  // Both the press and the release are sent before looking, so an empty expectation means that
  // neither was reported.
  for (auto& c : cases) {
    input::key(c.key, c.ctrl, c.shift);
    input::keyUp(c.key, c.ctrl, c.shift);
    EXPECT_EQ(said(), c.expected) << SDL_GetKeyName(c.key) << (c.shift ? " with shift" : "") << (c.ctrl ? " with ctrl" : "");
  }
}

TEST_F(NavTest, HeldKeysAndTheirRepeats) {
  input::key(SDLK_RIGHT, false, false);
  // This repeat comes for a key nav has not seen go down. It still counts as held, and the event
  // keeps its repeat mark, hence "+up*" below.
  input::key(SDLK_UP, false, false, /*repeat=*/true);
  EXPECT_TRUE(nav::held(Action::Right));
  // Right and up add to (1, 1), which is 1.414 long. Scaled back to length 1, each part is 1 /
  // 1.414 = 0.7071.
  Vec2 d = nav::heldDirection();
  EXPECT_NEAR(d.x, 0.7071f, 1e-3f) << "two arrows: the diagonal, at most 1 long";
  EXPECT_NEAR(d.y, 0.7071f, 1e-3f);
  input::keyUp(SDLK_RIGHT);
  input::keyUp(SDLK_UP);
  EXPECT_EQ(said(), "+right +up* -right -up");
  EXPECT_EQ(nav::heldDirection(), Vec2(0, 0));
  // Shift let go before Tab: the press it started is the one released.
  input::key(SDLK_TAB, false, true);
  // Without shift this release would read as Next by itself. It has to end the Prev that the press
  // began, or Prev would stay held with no key down.
  input::keyUp(SDLK_TAB, false, false);
  EXPECT_EQ(said(), "+prev -prev");
  EXPECT_FALSE(nav::held(Action::Prev));
}

// Adds a virtual pad that nav opens as a controller. The tests hand button and axis changes
// straight to nav under the pad's instance id, so no SDL event loop has to run.
class PadTest : public NavTest {
 protected:
  input::VirtualPad pad;
  void SetUp() override {
    NavTest::SetUp();
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) GTEST_SKIP() << SDL_GetError();
    std::string err;
    ASSERT_TRUE(pad.attach(err)) << err;
    nav::controllerAdded(pad.deviceIndex());
    ASSERT_EQ(nav::controllerCount(), 1);
  }
  // Nav lets go of the controller before the pad is detached and SDL's controller subsystem
  // closes. The base TearDown then calls nav::shutdown() a second time, so shutdown has to bear
  // being repeated.
  void TearDown() override {
    nav::shutdown();
    pad.detach();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    NavTest::TearDown();
  }
  void button(int b, bool down) { nav::controllerButton(pad.instanceId(), b, down); }
  // Takes -1 to 1 with y pointing up, while SDL's y axis grows downwards, hence the minus: (0.6,
  // 0.2) is sent as 19660 and -6553. The axes go as two events, x first, so nav briefly sees the
  // new x with the old y.
  void stick(float x, float y) {
    nav::controllerAxis(pad.instanceId(), SDL_CONTROLLER_AXIS_LEFTX, int(x * 32767));
    nav::controllerAxis(pad.instanceId(), SDL_CONTROLLER_AXIS_LEFTY, int(-y * 32767));
  }
};

TEST_F(PadTest, ButtonsAreActions) {
  struct {
    int button;
    const char* expected;
  } cases[] = {{SDL_CONTROLLER_BUTTON_A, "+activate -activate"}, {SDL_CONTROLLER_BUTTON_B, "+back -back"},
               {SDL_CONTROLLER_BUTTON_X, "+reveal -reveal"},     {SDL_CONTROLLER_BUTTON_Y, "+hint -hint"},
               {SDL_CONTROLLER_BUTTON_DPAD_UP, "+up -up"},       {SDL_CONTROLLER_BUTTON_DPAD_LEFT, "+left -left"},
               {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, "+prev -prev"}, {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, "+next -next"},
               {SDL_CONTROLLER_BUTTON_START, ""}};
  for (auto& c : cases) {
    button(c.button, true);
    button(c.button, false);
    EXPECT_EQ(said(), c.expected) << SDL_GameControllerGetStringForButton(SDL_GameControllerButton(c.button));
  }
  EXPECT_EQ(nav::controllerName(0), "Virtual game controller");
  nav::controllerAdded(pad.deviceIndex());
  EXPECT_EQ(nav::controllerCount(), 1) << "a pad announced twice is opened once";
}

// Pressing takes a larger lean than holding: 0.4 does not press, 0.6 does, and 0.35 still holds.
// The gap keeps a stick that trembles around one value from pressing again and again.
TEST_F(PadTest, TheStickPressesALeaningDirectionUntilItComesBack) {
  stick(0.4f, 0);
  EXPECT_EQ(said(), "") << "under the press threshold";
  stick(0.6f, 0.2f);
  EXPECT_EQ(said(), "+right");
  stick(0.35f, 0.2f);
  EXPECT_EQ(said(), "") << "still over the release threshold";
  EXPECT_GT(nav::heldDirection().x, 0.1f);
  stick(0.1f, 0.7f);
  EXPECT_EQ(said(), "-right +up") << "leaning another way moves the press";
  stick(0, 0);
  EXPECT_EQ(said(), "-up");
  EXPECT_EQ(nav::heldDirection(), Vec2(0, 0)) << "inside the dead zone";
}

TEST_F(PadTest, AHeldDirectionRepeatsInGameTime) {
  button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
  EXPECT_EQ(said(), "+down");
  nav::update(nav::kRepeatDelay - 0.01f);
  EXPECT_EQ(said(), "");
  // The two updates add up to the delay plus 0.01 s, just enough for the first repeat.
  nav::update(0.02f);
  EXPECT_EQ(said(), "+down*");
  nav::update(nav::kRepeatInterval);
  nav::update(nav::kRepeatInterval);
  EXPECT_EQ(said(), "+down* +down*");
  nav::update(2.0f);
  EXPECT_EQ(said(), "+down*") << "a long frame repeats once, not in a burst";
  button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
  // A second without the button must add no repeats, so the release is all that is left to read.
  nav::update(1.0f);
  EXPECT_EQ(said(), "-down");
}

TEST_F(PadTest, APadThatGoesLetsGoOfWhatItHeld) {
  button(SDL_CONTROLLER_BUTTON_A, true);
  stick(-0.9f, 0);
  EXPECT_EQ(said(), "+activate +left");
  nav::controllerRemoved(pad.instanceId());
  EXPECT_EQ(nav::controllerCount(), 0);
  // Kept in a string because said() empties the list and two searches follow. Searching, rather
  // than comparing the whole text, leaves the order of the two releases open.
  std::string released = said();
  EXPECT_NE(released.find("-activate"), std::string::npos);
  EXPECT_NE(released.find("-left"), std::string::npos);
  EXPECT_FALSE(nav::held(Action::Activate));
}

}  // namespace
