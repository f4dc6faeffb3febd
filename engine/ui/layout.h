// Layout helpers: vertical layout group, aspect-ratio fitter, scroll view and
// rectangular mask. Layout runs once per frame before drawing.
#pragma once
#include "engine/core/game_object.h"

namespace eng {

class VerticalLayoutGroup : public Component {
 public:
  float spacing_ = 0;
  float paddingLeft_ = 0, paddingRight_ = 0, paddingTop_ = 0, paddingBottom_ = 0;
  bool controlChildWidth_ = false;  // children take the content width
  bool fitHeight_ = false;          // this rectangle's height follows its children
  float spacing() const { return spacing_; }
  // Positions the active children top to bottom.
  void apply();
};

class AspectRatioFitter : public Component {
 public:
  enum class Mode { None, WidthControlsHeight, HeightControlsWidth, FitInParent, EnvelopeParent };
  Mode mode_ = Mode::WidthControlsHeight;
  float aspectRatio_ = 1;  // width / height
  float aspectRatio() const { return aspectRatio_; }
  void setAspectRatio(float r) { aspectRatio_ = r; }
  void apply();
};

// Drag to scroll a content rectangle inside this (viewport) rectangle.
class ScrollRect : public Component {
 public:
  RectTransform* content_ = nullptr;
  bool vertical_ = true;
  bool horizontal_ = false;
  float restY_ = 0;  // the content's anchored y when scrolled to the top
  unsigned pointerHandlers() const override { return kHandlesBeginDrag | kHandlesDrag | kHandlesEndDrag; }
  void onBeginDrag(const PointerEvent&) override;
  void onDrag(const PointerEvent& e) override;
  void onEndDrag(const PointerEvent&) override;
  // Keeps the content inside its scroll range.
  void clampContent();
  bool dragging() const { return dragging_; }

 private:
  bool dragging_ = false;
};

// Clips the drawing and the hit testing of its children to its rectangle.
class RectMask2D : public Component {};

// Runs every layout component under root (top-down).
void runLayout(GameObject* root);

}  // namespace eng
