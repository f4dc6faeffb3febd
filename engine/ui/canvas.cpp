/*
 * Maps the reference area onto the drawable and finds the graphics under a screen point. One
 * shared camera holds the mapping: setDrawableSize() derives it from the reference size, and
 * raycastAll() uses it to turn the point into world space before walking the object tree.
 * setReferenceSize() leaves the camera as it is, so the new size reaches the scale at the next
 * setDrawableSize().
 */
#include "engine/ui/canvas.h"

#include <algorithm>

#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"

namespace eng {

namespace view {
namespace {
Vec2 ref_{1280, 720};
Camera cam_;
}  // namespace
Vec2 referenceSize() { return ref_; }
void setReferenceSize(Vec2 r) { ref_ = r; }
void setDrawableSize(int w, int h) {
  cam_.screen = {float(w), float(h)};
  // The smaller ratio makes the whole reference area fit: 1920x1200 over 1280x720 gives min(1.5,
  // 1.67) = 1.5, with 60-pixel bars above and below. The floor keeps screenToWorld() from dividing
  // by zero when the drawable has no size.
  cam_.scale = std::max(1e-4f, std::min(float(w) / ref_.x, float(h) / ref_.y));
  cam_.center = {float(w) * 0.5f, float(h) * 0.5f};
}
Camera& camera() { return cam_; }
Rect canvasScreenRect() {
  Vec2 a = cam_.worldToScreen(ref_ * -0.5f), b = cam_.worldToScreen(ref_ * 0.5f);
  return {a.x, a.y, b.x - a.x, b.y - a.y};
}
}  // namespace view

void Canvas::awake() {
  // The canvas fills the reference area.
  RectTransform* rt = rectTransform();
  rt->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rt->setPivot({0.5f, 0.5f});
  rt->setAnchoredPosition({0, 0});
  rt->setSizeDelta(view::referenceSize());
}

bool Graphic::containsWorld(Vec2 world) const {
  bool ok = false;
  Vec2 l = rectTransform()->worldToLocal(world, &ok);
  return ok && rectTransform()->rect().contains(l);
}

namespace {
void collect(GameObject* g, Vec2 world, std::vector<Graphic*>& out) {
  if (!g->activeInHierarchy() || g->isDestroyed()) return;
  // A miss on the mask drops the object's own graphics and its whole subtree.
  if (g->getComponent<RectMask2D>() && !g->rect()->worldBounds().contains(world)) return;
  for (auto& c : g->components()) {
    if (!c->isActiveAndEnabled()) continue;
    auto* gr = dynamic_cast<Graphic*>(c.get());
    if (gr && gr->raycastTarget_ && gr->containsWorld(world)) out.push_back(gr);
  }
  // Parents go in before their children, which is why raycastAll() reverses the list to get the
  // topmost first.
  for (auto* ch : g->children()) collect(ch, world, out);
}
}  // namespace

std::vector<Graphic*> raycastAll(Vec2 screen) {
  std::vector<Graphic*> out;
  Vec2 world = view::camera().screenToWorld(screen);
  for (auto* r : GameObject::roots())
    if (r->getComponent<Canvas>()) collect(r, world, out);
  std::reverse(out.begin(), out.end());
  return out;
}

bool anyRaycastHit(Vec2 screen) { return !raycastAll(screen).empty(); }

}  // namespace eng
