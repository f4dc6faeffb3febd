/*
 * Works out which graphics under a root a tap would really meet, and builds four-bar frames around
 * rectangles. CollectTapTargets resolves each graphic to its handler, drops unsuitable sizes and
 * keeps it only if TapPoint finds a spot where a raycast meets it first. The frame half stands
 * apart: AddFrame makes the bars, PlaceFrame lays them out, and a bar's place in the array decides
 * its side.
 */
#include "game/ui/tap_targets.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

using namespace eng;

// The nearest object wins, g included; disabled components and those without a tap handler are
// passed over. Null when the chain ends without one.
GameObject* TapHandler(GameObject* g) {
  for (; g; g = g->parent())
    for (auto& c : g->components())
      if (c->isActiveAndEnabled() && (c->pointerHandlers() & kTakesTap)) return g;
  return nullptr;
}

unsigned TapHandlers(GameObject* handler) {
  unsigned mask = 0;
  if (handler)
    for (auto& c : handler->components())
      if (c->isActiveAndEnabled()) mask |= c->pointerHandlers();
  return mask;
}

void WorldBounds(const RectTransform* rt, Vec2& mn, Vec2& mx) {
  Vec2 c[4];
  rt->worldCorners(c);
  // Seeded from a real corner, so the bounds are not stretched to the origin.
  mn = mx = c[0];
  for (auto& p : c) {
    mn = {std::min(mn.x, p.x), std::min(mn.y, p.y)};
    mx = {std::max(mx.x, p.x), std::max(mx.y, p.y)};
  }
}

bool CoversScreen(Vec2 mn, Vec2 mx) {
  Vec2 ref = view::referenceSize();
  // Compares areas, not sides: with a 1000 by 500 reference, 1000 by 450 counts and 700 by 500
  // does not.
  return (mx.x - mn.x) * (mx.y - mn.y) >= 0.8f * ref.x * ref.y;
}

bool OnBackground(Vec2 screen) {
  auto hits = raycastAll(screen);
  if (hits.empty()) return true;
  GameObject* top = hits.front()->gameObject();
  if (!TapHandler(top)) return true;
  Vec2 mn, mx;
  WorldBounds(top->rect(), mn, mx);
  return CoversScreen(mn, mx);
}

bool TapPoint(GameObject* g, Vec2& screen) {
  Vec2 mn, mx;
  WorldBounds(g->rect(), mn, mx);
  const Camera& cam = view::camera();
  // Centre first: bounds from 0,0 to 100,40 are probed at 50,20, then 25,10, 75,10, 25,30 and
  // 75,30. The caller's screen is written only on success.
  for (Vec2 f : {Vec2{0.5f, 0.5f}, Vec2{0.25f, 0.25f}, Vec2{0.75f, 0.25f}, Vec2{0.25f, 0.75f}, Vec2{0.75f, 0.75f}}) {
    Vec2 p = cam.worldToScreen({mn.x + (mx.x - mn.x) * f.x, mn.y + (mx.y - mn.y) * f.y});
    auto hits = raycastAll(p);
    GameObject* top = hits.empty() ? nullptr : hits.front()->gameObject();
    if (top && (top == g || top->isChildOf(g))) {
      screen = p;
      return true;
    }
  }
  return false;
}

std::vector<TapTarget> CollectTapTargets(GameObject* root) {
  std::vector<TapTarget> out;
  if (!root) return out;
  forEachInOrder(root, [&](GameObject* g) {
    if (!g->activeInHierarchy() || g->isDestroyed()) return;
    Graphic* gr = g->getComponent<Graphic>();
    if (!gr || !gr->isActiveAndEnabled() || !gr->raycastTarget_) return;
    GameObject* handler = TapHandler(g);
    if (!handler) return;
    Vec2 mn, mx;
    WorldBounds(g->rect(), mn, mx);
    if (CoversScreen(mn, mx) || mx.x - mn.x < 1 || mx.y - mn.y < 1) return;
    Vec2 p;
    // Graphics that share a handler each get an entry, so a handler can occur more than once.
    if (TapPoint(g, p)) out.push_back({g, handler, mn, mx, p});
  });
  return out;
}

namespace {
Image* Bar(GameObject* parent, Color c) {
  GameObject* o = GameObject::create("Outline", parent);
  RectTransform* rt = o->rect();
  // With both anchors on one point, sizeDelta is the bar's real size, as Place needs.
  rt->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rt->setPivot({0.5f, 0.5f});
  Image* im = o->addComponent<Image>();
  im->setColor(c);
  // A bar that took raycasts would cover the very targets TapPoint probes.
  im->setRaycastTarget(false);
  return im;
}

void Place(Image* bar, Vec2 a, Vec2 b) {
  RectTransform* rt = bar->rectTransform();
  Vec2 pos = (a + b) * 0.5f, size{std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
  if (rt->anchoredPosition() != pos) rt->setAnchoredPosition(pos);
  if (rt->sizeDelta() != size) rt->setSizeDelta(size);
}
}  // namespace

void PlaceFrame(Image* const* bars, Vec2 mn, Vec2 mx, float width) {
  // Bars straddle the edge. For 0,0 to 100,50 and width 4, the top bar spans x -2 to 102 and the
  // left one y 2 to 48, so corners are not drawn twice.
  float h = width / 2;
  Place(bars[0], {mn.x - h, mx.y - h}, {mx.x + h, mx.y + h});  // top
  Place(bars[1], {mn.x - h, mn.y - h}, {mx.x + h, mn.y + h});  // bottom
  Place(bars[2], {mn.x - h, mn.y + h}, {mn.x + h, mx.y - h});  // left
  Place(bars[3], {mx.x - h, mn.y + h}, {mx.x + h, mx.y - h});  // right
}

void AddFrame(GameObject* parent, Vec2 mn, Vec2 mx, float width, Color color, std::vector<Image*>& out) {
  Image* bars[4];
  for (auto& b : bars) {
    b = Bar(parent, color);
    out.push_back(b);
  }
  PlaceFrame(bars, mn, mx, width);
}
