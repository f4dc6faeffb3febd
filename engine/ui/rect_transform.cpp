/*
 * Turns anchors, pivot, size delta and anchored position into rectangles, matrices and screen
 * conversions. Sizes and positions are worked out anew on each call from the parent's rectangle,
 * ending at the canvas reference area for a root object. World matrices are the product of the
 * local ones up the parent chain, and worldToLocal() inverts that product.
 */
#include "engine/ui/rect_transform.h"

#include "engine/ui/canvas.h"

namespace eng {

namespace {
// The space a root object lays out in: the canvas reference area centred on 0.
Rect rootParentRect() {
  Vec2 r = view::referenceSize();
  return {-r.x * 0.5f, -r.y * 0.5f, r.x, r.y};
}
Rect parentRect(const RectTransform* t) {
  GameObject* p = t->gameObject() ? t->gameObject()->parent() : nullptr;
  return p ? p->rect()->rect() : rootParentRect();
}
}  // namespace

void RectTransform::touch() {
  // Setters end here, so the owner's version number shows that its layout values were set.
  if (auto* g = gameObject()) ++g->layoutVersion_;
}

Rect RectTransform::rect() const {
  Rect pr = parentRect(this);
  // Anchor span times parent size plus the delta: a full span in a 400 wide parent with delta -20
  // gives 380.
  Vec2 sz{(anchorMax_.x - anchorMin_.x) * pr.w + sizeDelta_.x, (anchorMax_.y - anchorMin_.y) * pr.h + sizeDelta_.y};
  return {-pivot_.x * sz.x, -pivot_.y * sz.y, sz.x, sz.y};
}

void RectTransform::setSizeWithCurrentAnchors(int axis, float size) {
  Rect pr = parentRect(this);
  // Solves the sum in rect() for the delta: 300 wanted with a span of 0.5 in a 400 wide parent
  // gives 100.
  if (axis == 0) sizeDelta_.x = size - (anchorMax_.x - anchorMin_.x) * pr.w;
  else sizeDelta_.y = size - (anchorMax_.y - anchorMin_.y) * pr.h;
  touch();
}

Vec2 RectTransform::localPosition() const {
  Rect pr = parentRect(this);
  Vec2 amin{pr.x + anchorMin_.x * pr.w, pr.y + anchorMin_.y * pr.h};
  Vec2 amax{pr.x + anchorMax_.x * pr.w, pr.y + anchorMax_.y * pr.h};
  // The lerp at 0 yields the lower anchor corner. The pivot then picks a point within the anchor
  // span, and the anchored position is the offset from there.
  return lerp(amin, amax, 0) + Vec2{(amax.x - amin.x) * pivot_.x, (amax.y - amin.y) * pivot_.y} + anchoredPos_;
}

void RectTransform::setLocalPosition(Vec2 p) {
  Vec2 cur = localPosition();
  // The anchored position is a plain addend in localPosition(), so shifting it by the difference
  // works for any anchors.
  anchoredPos_ += p - cur;
  touch();
}

Affine RectTransform::localToParent() const {
  // Scale acts first, then rotation, both about the pivot, and the move into the parent's space
  // comes last.
  return Affine::translate(localPosition()) * Affine::rotate(rotation_) * Affine::scale(scale_);
}

Affine RectTransform::localToWorld() const {
  Affine m = localToParent();
  for (GameObject* p = gameObject() ? gameObject()->parent() : nullptr; p; p = p->parent()) m = p->rect()->localToParent() * m;
  return m;
}

Vec2 RectTransform::worldToLocal(Vec2 world, bool* ok) const {
  Affine inv;
  // A matrix that cannot be inverted, as with a zero scale, gives the origin and sets ok to false.
  bool good = localToWorld().invert(inv);
  if (ok) *ok = good;
  return good ? inv.apply(world) : Vec2{};
}

void RectTransform::worldCorners(Vec2 out[4]) const {
  Rect r = rect();
  Affine m = localToWorld();
  out[0] = m.apply({r.x, r.y});
  out[1] = m.apply({r.x, r.y + r.h});
  out[2] = m.apply({r.x + r.w, r.y + r.h});
  out[3] = m.apply({r.x + r.w, r.y});
}

Rect RectTransform::worldBounds() const {
  Vec2 c[4];
  worldCorners(c);
  // Starts from a real corner, so the origin is not drawn into the bounds; rotation can make any
  // corner the extreme one.
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (auto& p : c) {
    x0 = std::min(x0, p.x); x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y); y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

bool screenPointToLocalPointInRectangle(const RectTransform* rect, Vec2 screen, const Camera* cam, Vec2& local) {
  const Camera& c = cam ? *cam : view::camera();
  if (!rect) { local = {}; return false; }
  Vec2 world = c.screenToWorld(screen);
  bool ok = false;
  local = rect->worldToLocal(world, &ok);
  if (!ok) local = {};
  return ok;
}

Vec2 worldToScreenPoint(const Camera* cam, Vec2 world) {
  const Camera& c = cam ? *cam : view::camera();
  return c.worldToScreen(world);
}

}  // namespace eng
