/*
 * Exercises the scene graph on top of EngineTest: activation, component callbacks, deferred
 * destruction, lookup by path, routines, rect layout and hit testing. Probe components append
 * their tag and callback name to one shared list, which the tests compare with the expected order
 * and clear between steps. Activating an object wakes and enables its components at once, but
 * start and update wait for frame(). The layout and hit tests use a Canvas and convert between its
 * units and window pixels.
 */
#include <string>
#include <vector>

#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine_fixture.h"

using namespace eng;

namespace {
std::vector<std::string> calls;

struct Probe : Component {
  std::string tag;
  void awake() override { calls.push_back(tag + ":awake"); }
  void start() override { calls.push_back(tag + ":start"); }
  void update() override { calls.push_back(tag + ":update"); }
  void onEnable() override { calls.push_back(tag + ":enable"); }
  void onDisable() override { calls.push_back(tag + ":disable"); }
  void onDestroy() override { calls.push_back(tag + ":destroy"); }
};

// The tag is set after addComponent returns, so a callback that runs inside addComponent logs an
// empty tag. Tests either add the probe to an inactive object or clear the list before comparing.
Probe* probe(GameObject* g, const std::string& tag) {
  auto* p = g->addComponent<Probe>();
  p->tag = tag;
  return p;
}

class SceneTest : public EngineTest {
 protected:
  // Clears after the base setup, so the list starts empty whatever an earlier test left in it.
  void SetUp() override {
    EngineTest::SetUp();
    calls.clear();
  }
};
}  // namespace

TEST_F(SceneTest, ActivationPropagatesThroughParents) {
  GameObject* root = GameObject::create("Root");
  GameObject* child = GameObject::create("Child", root);
  child->setActive(false);
  probe(child, "c");
  EXPECT_TRUE(calls.empty()) << "an inactive object's component neither wakes nor enables";
  root->setActive(false);
  child->setActive(true);
  EXPECT_TRUE(calls.empty()) << "an active child under an inactive parent stays off";
  EXPECT_FALSE(child->activeInHierarchy());
  // Both flags are now on for the first time, so awake and enable run here, without a frame in
  // between.
  root->setActive(true);
  EXPECT_EQ(calls, (std::vector<std::string>{"c:awake", "c:enable"}));
  calls.clear();
  frame();
  EXPECT_EQ(calls, (std::vector<std::string>{"c:start", "c:update"}));
  calls.clear();
  root->setActive(false);
  frame();
  EXPECT_EQ(calls, (std::vector<std::string>{"c:disable"}));
  calls.clear();
  root->setActive(true);
  frame();
  EXPECT_EQ(calls, (std::vector<std::string>{"c:enable", "c:update"})) << "start runs once, awake once";
}

TEST_F(SceneTest, DisabledComponentDoesNotRun) {
  GameObject* g = GameObject::create("G");
  Probe* p = probe(g, "p");
  p->setEnabled(false);
  calls.clear();
  frame();
  EXPECT_TRUE(calls.empty());
  // The earlier frame passed while the component was disabled, so its start is still owed and
  // comes before the first update.
  p->setEnabled(true);
  frame();
  EXPECT_EQ(calls, (std::vector<std::string>{"p:enable", "p:start", "p:update"}));
}

TEST_F(SceneTest, DestroyIsDeferredAndWeakHandlesSeeItAtOnce) {
  GameObject* root = GameObject::create("Root");
  GameObject* child = GameObject::create("Child", root);
  Probe* p = probe(child, "c");
  Weak<GameObject> wr(root), wc(child);
  Weak<Probe> wp(p);
  frame();
  calls.clear();
  // destroy() works in two steps. It disables the components and makes Weak::get() return null at
  // once, for the children too; onDestroy and the release of memory wait for flushDestroyed().
  root->destroy();
  EXPECT_EQ(wr.get(), nullptr);
  EXPECT_EQ(wc.get(), nullptr) << "children share the parent's fate";
  EXPECT_EQ(wp.get(), nullptr);
  EXPECT_NE(wc.getEvenIfDestroying(), nullptr) << "memory stays until the end of the frame";
  EXPECT_EQ(calls, (std::vector<std::string>{"c:disable"}));
  GameObject::flushDestroyed();
  EXPECT_EQ(wc.getEvenIfDestroying(), nullptr);
  EXPECT_EQ(calls.back(), "c:destroy");
  EXPECT_EQ(GameObject::findInScene("Root"), nullptr);
}

TEST_F(SceneTest, FindByPathSiblingOrderAndReparenting) {
  GameObject* root = GameObject::create("UI");
  GameObject* a = GameObject::create("A", root);
  GameObject* b = GameObject::create("B", root);
  GameObject* c = GameObject::create("C", a);
  EXPECT_EQ(root->find("A/C"), c);
  // findInScene paths begin with the root's own name, while find() on an object is relative to it,
  // as in "A/C" above.
  EXPECT_EQ(GameObject::findInScene("UI/A/C"), c);
  EXPECT_EQ(GameObject::findInScene("C"), c) << "a bare name finds any object";
  EXPECT_EQ(c->path(), "UI/A/C");
  a->setAsLastSibling();
  EXPECT_EQ(root->child(0), b);
  EXPECT_EQ(root->child(1), a);
  c->rect()->setAnchoredPosition({12, 34});
  c->setParent(b);
  EXPECT_EQ(c->rect()->anchoredPosition(), (Vec2{12, 34})) << "local layout is kept";
  EXPECT_EQ(b->find("C"), c);
  c->setParent(c);  // refused: would form a cycle
  EXPECT_EQ(c->parent(), b);
}

TEST_F(SceneTest, RoutinesWaitAndStopWithTheirObject) {
  GameObject* g = GameObject::create("G");
  Probe* p = probe(g, "r");
  frame();
  std::vector<int> steps;
  // The lambda is a named local because a coroutine reaches captures through the lambda object; a
  // temporary would be gone by the time the routine resumes.
  auto body = [&]() -> Routine {
    steps.push_back(1);
    co_await nextFrame();
    steps.push_back(2);
    co_await waitSeconds(0.5f);
    steps.push_back(3);
  };
  p->startRoutine(body(), "walk");
  EXPECT_EQ(steps, (std::vector<int>{1})) << "runs at once up to its first wait";
  frame();
  EXPECT_EQ(steps, (std::vector<int>{1, 2}));
  // At 60 frames a second the wait takes 30 frames. 20 are too few, and the 11 that follow make
  // 31, one more than needed.
  for (int i = 0; i < 20; ++i) frame();
  EXPECT_EQ(steps, (std::vector<int>{1, 2})) << "half a second is 30 frames";
  for (int i = 0; i < 11; ++i) frame();
  EXPECT_EQ(steps, (std::vector<int>{1, 2, 3}));

  steps.clear();
  p->startRoutine(body());
  // Switching off and on again within one frame is enough to end the routine; 40 frames would have
  // let it reach step 3 if it had survived.
  g->setActive(false);
  g->setActive(true);
  for (int i = 0; i < 40; ++i) frame();
  EXPECT_EQ(steps, (std::vector<int>{1})) << "deactivation stops the routine";

  steps.clear();
  p->startRoutine(body(), "x");
  p->stopRoutine("x");
  frame();
  EXPECT_EQ(steps, (std::vector<int>{1}));

  steps.clear();
  p->startRoutine(body());
  // This case comes last because g and p must not be used once the frame has released them.
  g->destroy();
  frame();
  EXPECT_EQ(steps, (std::vector<int>{1})) << "destroying stops it";
  EXPECT_EQ(routines::count(), 0u);
}

TEST_F(SceneTest, RoutineMayStopItselfAndStartAnother) {
  GameObject* g = GameObject::create("G");
  Probe* p = probe(g, "r");
  int second = 0;
  auto other = [&]() -> Routine { ++second; co_return; };
  auto self = [&]() -> Routine {
    co_await nextFrame();
    p->startRoutine(other());
    // The stop is called from inside the running routine, so the call has to return normally; the
    // body runs on to its next co_await and is never resumed. The routine started just before is
    // independent and still completes.
    p->stopRoutine("self");
    co_await nextFrame();
    ADD_FAILURE() << "a stopped routine must not resume";
  };
  p->startRoutine(self(), "self");
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_EQ(second, 1);
  EXPECT_EQ(routines::count(), 0u);
}

TEST_F(SceneTest, AnchorsPivotAndScreenConversion) {
  GameObject* canvas = GameObject::create("Canvas");
  canvas->addComponent<Canvas>();
  GameObject* panel = GameObject::create("Panel", canvas);
  RectTransform* rt = panel->rect();
  // Top-right corner anchor, pivot at its own top-right: sits in the canvas corner.
  rt->setAnchors({1, 1}, {1, 1});
  rt->setPivot({1, 1});
  rt->setSizeDelta({200, 100});
  Rect wb = rt->worldBounds();
  // The canvas is 1280 by 720 units with its origin in the centre, so its top-right corner is
  // (640, 360). The panel hangs from there by its pivot, which puts its lower-left corner at (440,
  // 260).
  EXPECT_FLOAT_EQ(wb.x, 640 - 200);
  EXPECT_FLOAT_EQ(wb.y, 360 - 100);
  // Stretched anchors follow the parent size.
  GameObject* fill = GameObject::create("Fill", panel);
  fill->rect()->setAnchors({0, 0}, {1, 1});
  fill->rect()->setSizeDelta({-20, -20});
  // With stretched anchors the size delta is added to the parent's size: 200 - 20 = 180 and 100 -
  // 20 = 80.
  EXPECT_EQ(fill->rect()->size(), (Vec2{180, 80}));
  // Screen <-> local, with a window twice the reference size and letterbox bars.
  view::setDrawableSize(2560, 1600);  // scale 2, bars of 80 px top and bottom
  Vec2 local;
  // Screen y grows upwards here: the picture is 720 * 2 = 1440 pixels high and starts above the 80
  // pixel bar, so its top edge is at 1520.
  Vec2 screenTopRight{2560, 80 + 1440};
  ASSERT_TRUE(screenPointToLocalPointInRectangle(rt, screenTopRight, nullptr, local));
  EXPECT_NEAR(local.x, 0, 1e-3);
  EXPECT_NEAR(local.y, 0, 1e-3) << "the pivot is the local origin";
  // Rotation is counter-clockwise and reads back in [0, 360).
  rt->setRotation(-90);
  EXPECT_FLOAT_EQ(rt->rotation(), 270);
  // Only the panel is turned. The angle below is read from its child, which has no rotation of its
  // own, so it shows that the parent's turn is inherited.
  rt->setRotation(90);
  Vec2 corners[4];
  fill->rect()->worldCorners(corners);
  // After a quarter turn about the top-right pivot the panel hangs to the right of the corner... below it.
  EXPECT_NEAR(fill->rect()->localToWorld().angle(), 90, 1e-3);
  view::setDrawableSize(1280, 720);
}

TEST_F(SceneTest, HitTestTakesTopmostTappableWhateverItsAlpha) {
  GameObject* canvas = GameObject::create("Canvas");
  canvas->addComponent<Canvas>();
  auto make = [&](const char* name, GameObject* parent, bool tap, float alpha) {
    GameObject* g = GameObject::create(name, parent);
    g->rect()->setSizeDelta({100, 100});
    auto* im = g->addComponent<Image>();
    im->setRaycastTarget(tap);
    im->setAlpha(alpha);
    return g;
  };
  GameObject* back = make("Back", canvas, true, 1);
  GameObject* hotspot = make("Hotspot", canvas, true, 0);  // transparent hotspot
  make("Decor", canvas, false, 1);                          // drawn on top, not tappable
  // Converting from canvas units keeps the test independent of the window's size in pixels.
  Vec2 centre = view::camera().worldToScreen({0, 0});
  auto hits = raycastAll(centre);
  // Hits are listed front to back. Decor is drawn last but is no raycast target, so it is missing
  // and does not block the two behind it.
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0]->gameObject(), hotspot);
  EXPECT_EQ(hits[1]->gameObject(), back);
  hotspot->setActive(false);
  EXPECT_EQ(raycastAll(centre).front()->gameObject(), back);
  EXPECT_FALSE(anyRaycastHit(view::camera().worldToScreen({300, 300})));
  // A mask clips hit testing of its children.
  GameObject* mask = GameObject::create("Mask", canvas);
  mask->rect()->setSizeDelta({10, 10});
  mask->rect()->setAnchoredPosition({400, 0});
  mask->addComponent<RectMask2D>();
  GameObject* inside = make("Inside", mask, true, 1);
  inside->rect()->setSizeDelta({100, 100});
  EXPECT_TRUE(anyRaycastHit(view::camera().worldToScreen({400, 0})));
  // Inside spans x from 350 to 450 and would be hit at 440, but the mask lets through just 395 to
  // 405.
  EXPECT_FALSE(anyRaycastHit(view::camera().worldToScreen({440, 0}))) << "outside the mask";
}
