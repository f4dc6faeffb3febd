// Rectangle transform of the canvas model: anchors, pivot, anchored position,
// size delta, scale and rotation. Local coordinates have their origin at the
// pivot, y up; a parent's rectangle in its own local space is
// [-pivot*size, (1-pivot)*size].
#pragma once
#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace eng {

class RectTransform : public Component {
 public:
  Vec2 anchorMin() const { return anchorMin_; }
  Vec2 anchorMax() const { return anchorMax_; }
  Vec2 pivot() const { return pivot_; }
  Vec2 anchoredPosition() const { return anchoredPos_; }
  Vec2 sizeDelta() const { return sizeDelta_; }
  Vec2 localScale() const { return scale_; }
  // Rotation about the viewing axis, degrees counter-clockwise, read back in [0, 360).
  float rotation() const { return wrapDegrees(rotation_); }

  void setAnchorMin(Vec2 v) { anchorMin_ = v; touch(); }
  void setAnchorMax(Vec2 v) { anchorMax_ = v; touch(); }
  void setAnchors(Vec2 mn, Vec2 mx) { anchorMin_ = mn; anchorMax_ = mx; touch(); }
  void setPivot(Vec2 v) { pivot_ = v; touch(); }
  void setAnchoredPosition(Vec2 v) { anchoredPos_ = v; touch(); }
  void setSizeDelta(Vec2 v) { sizeDelta_ = v; touch(); }
  void setLocalScale(Vec2 v) { scale_ = v; touch(); }
  void setRotation(float deg) { rotation_ = deg; touch(); }
  // Sets the size along one axis for point anchors (changes sizeDelta so the rect has that size).
  void setSizeWithCurrentAnchors(int axis, float size);

  // The rectangle in local coordinates (origin at the pivot).
  Rect rect() const;
  Vec2 size() const { Rect r = rect(); return {r.w, r.h}; }
  // Position of the pivot in the parent's local coordinates.
  Vec2 localPosition() const;
  void setLocalPosition(Vec2 p);  // adjusts the anchored position

  Affine localToParent() const;
  Affine localToWorld() const;  // world = canvas reference units, origin at the root canvas centre
  Vec2 worldToLocal(Vec2 world, bool* ok = nullptr) const;
  // World-space corners (lower-left, upper-left, upper-right, lower-right).
  void worldCorners(Vec2 out[4]) const;
  // Axis-aligned world bounds of the rectangle.
  Rect worldBounds() const;

 private:
  void touch();
  Vec2 anchorMin_{0.5f, 0.5f}, anchorMax_{0.5f, 0.5f}, pivot_{0.5f, 0.5f};
  Vec2 anchoredPos_{0, 0}, sizeDelta_{100, 100}, scale_{1, 1};
  float rotation_ = 0;
};

// Screen <-> canvas conversion. The canvas maps its reference resolution onto
// the drawable with a uniform scale and letterbox bars.
struct Camera;  // defined in canvas.h
bool screenPointToLocalPointInRectangle(const RectTransform* rect, Vec2 screen, const Camera* cam, Vec2& local);
Vec2 worldToScreenPoint(const Camera* cam, Vec2 world);

}  // namespace eng
