/*
 * Arranges rectangles by walking the tree from the root, handling each active object before its
 * children. A vertical group sizes its children, applies their fitters and then stacks them, while
 * a fitter whose parent has no such group is applied by the walk. Scrolling works apart from this:
 * dragging moves the content's anchored position, and clampContent() brings it back into range.
 */
#include "engine/ui/layout.h"

#include <algorithm>

#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace eng {

void VerticalLayoutGroup::apply() {
  RectTransform* self = rectTransform();
  Rect r = self->rect();
  float contentW = r.w - paddingLeft_ - paddingRight_;
  auto& kids = gameObject()->children();
  if (controlChildWidth_)
    for (auto* k : kids)
      if (k->activeSelf() && !k->isDestroyed()) k->rect()->setSizeWithCurrentAnchors(0, contentW);
  // Comes after the widths and before the stacking, because a fitter may derive a height from the
  // width and the stacking reads the heights.
  for (auto* k : kids)
    if (k->activeSelf() && !k->isDestroyed())
      if (auto* f = k->getComponent<AspectRatioFitter>()) f->apply();
  float cursor = paddingTop_;
  bool first = true;
  for (auto* k : kids) {
    if (!k->activeSelf() || k->isDestroyed()) continue;  // inactive children take no place
    if (!first) cursor += spacing_;
    first = false;
    RectTransform* kr = k->rect();
    // Anchoring to the top centre keeps each child's distance from the top when fitHeight_ changes
    // the height below.
    kr->setAnchors({0.5f, 1}, {0.5f, 1});
    Vec2 sz = kr->size();
    Vec2 pv = kr->pivot();
    float x = (paddingLeft_ - paddingRight_) * 0.5f + (pv.x - 0.5f) * sz.x;
    // y points up, so the offset to the pivot is negative: cursor 10, height 40 and pivot 0.5 give
    // -30.
    float y = -(cursor + sz.y * (1 - pv.y));
    kr->setAnchoredPosition({x, y});
    cursor += sz.y;
  }
  if (fitHeight_) self->setSizeWithCurrentAnchors(1, cursor + paddingBottom_);
}

void AspectRatioFitter::apply() {
  RectTransform* rt = rectTransform();
  // Both axis modes and the parent modes need a positive ratio; otherwise the rectangle is left
  // alone.
  if (aspectRatio_ <= 0) return;
  Vec2 sz = rt->size();
  switch (mode_) {
    case Mode::None: break;
    case Mode::WidthControlsHeight: rt->setSizeWithCurrentAnchors(1, sz.x / aspectRatio_); break;
    case Mode::HeightControlsWidth: rt->setSizeWithCurrentAnchors(0, sz.y * aspectRatio_); break;
    case Mode::FitInParent:
    case Mode::EnvelopeParent: {
      GameObject* p = gameObject()->parent();
      if (!p) break;
      Vec2 ps = p->rect()->size();
      float w = ps.x, h = ps.x / aspectRatio_;
      bool tooTall = h > ps.y;
      // Starts from the parent's full width and switches to its full height if needed. For a 200 x
      // 100 parent and ratio 1, h = 200 is too tall: fitting gives 100 x 100, enveloping keeps 200
      // x 200.
      if ((mode_ == Mode::FitInParent) == tooTall) { h = ps.y; w = ps.y * aspectRatio_; }
      rt->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
      rt->setSizeDelta({w, h});
      rt->setAnchoredPosition({0, 0});
      break;
    }
  }
}

void ScrollRect::onBeginDrag(const PointerEvent&) { dragging_ = true; }
void ScrollRect::onEndDrag(const PointerEvent&) {
  dragging_ = false;
  clampContent();
}
void ScrollRect::onDrag(const PointerEvent& e) {
  if (!content_) return;
  float s = view::camera().scale;
  Vec2 p = content_->anchoredPosition();
  // Dividing by the camera scale gives canvas units: at scale 2, a delta of 10 moves the content
  // by 5.
  if (vertical_) p.y += e.delta.y / s;
  if (horizontal_) p.x += e.delta.x / s;
  content_->setAnchoredPosition(p);
  clampContent();
}

void ScrollRect::clampContent() {
  if (!content_) return;
  // Scroll range: how far the content's top may move above the viewport's top.
  Rect vp = rectTransform()->rect();
  Rect cr = content_->rect();
  Vec2 p = content_->anchoredPosition();
  if (vertical_) {
    float range = std::max(0.f, cr.h - vp.h);
    float rest = restY_;
    // Content 500 high in a 300 high viewport can rise 200 above rest; content that fits has range
    // 0 and stays put.
    p.y = std::clamp(p.y, rest, rest + range);
  }
  if (horizontal_) {
    float range = std::max(0.f, cr.w - vp.w);
    p.x = std::clamp(p.x, -range, 0.f);
  }
  content_->setAnchoredPosition(p);
}

namespace {
void layoutTree(GameObject* g) {
  if (!g->activeInHierarchy() || g->isDestroyed()) return;
  for (auto& c : g->components()) {
    if (!c->isActiveAndEnabled()) continue;
    if (auto* v = dynamic_cast<VerticalLayoutGroup*>(c.get())) v->apply();
    else if (auto* f = dynamic_cast<AspectRatioFitter*>(c.get())) {
      // Fitters under a layout group are applied by the group.
      GameObject* p = g->parent();
      if (!p || !p->getComponent<VerticalLayoutGroup>()) f->apply();
    }
  }
  for (auto* ch : g->children()) layoutTree(ch);
}
}  // namespace

void runLayout(GameObject* root) { layoutTree(root); }

}  // namespace eng
