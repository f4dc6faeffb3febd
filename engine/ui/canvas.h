// The canvas: the reference resolution mapped onto the drawable with a uniform
// scale and letterbox bars. World space is the reference space with its origin
// at the centre; screen space is drawable pixels, origin bottom-left, y up.
#pragma once
#include <vector>

#include "engine/core/game_object.h"

namespace eng {

class Graphic;

struct Camera {
  float scale = 1;           // drawable pixels per reference unit
  Vec2 center{640, 360};     // screen position of the world origin
  Vec2 screen{1280, 720};    // drawable size in pixels
  Vec2 worldToScreen(Vec2 w) const { return center + w * scale; }
  Vec2 screenToWorld(Vec2 s) const { return (s - center) / scale; }
};

namespace view {
Vec2 referenceSize();
void setReferenceSize(Vec2 r);
// Called when the drawable size changes: recomputes scale and letterbox.
void setDrawableSize(int w, int h);
Camera& camera();
// The drawable rectangle covered by the canvas (outside are the letterbox bars), in screen pixels.
Rect canvasScreenRect();
}  // namespace view

class Canvas : public Component {
 public:
  const Camera* worldCamera() const { return &view::camera(); }
  float scaleFactor() const { return view::camera().scale; }
  void awake() override;
};

// Every graphic under the point that takes taps, topmost first (draw order
// reversed). Objects being destroyed, inactive objects and disabled graphics
// are skipped; rectangles clipped away by a RectMask2D ancestor do not hit.
std::vector<Graphic*> raycastAll(Vec2 screen);
// Does any tappable element lie under this point?
bool anyRaycastHit(Vec2 screen);

// The canvas's hit tester, a component on the canvas object.
class GraphicRaycaster : public Component {
 public:
  std::vector<Graphic*> raycast(Vec2 screen) const { return raycastAll(screen); }
};

}  // namespace eng
