// Pieces that follow the finger inside a box, and the magnifier: a lens dragged
// over a small picture while a masked window on it shows the big picture.
#pragma once
#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

class DragBase : public eng::Component {
 public:
  eng::Vec2 m_Max;
  eng::Vec2 m_Min;

  void start() override;
  unsigned pointerHandlers() const override { return eng::kHandlesBeginDrag | eng::kHandlesDrag; }
  void onDrag(const eng::PointerEvent& e) override;
  void onBeginDrag(const eng::PointerEvent& e) override;

  eng::Vec2 Offset() const { return m_offset; }

 protected:
  eng::RectTransform* m_trans = nullptr;
  eng::RectTransform* m_parent = nullptr;
  const eng::Camera* m_camera = nullptr;
  eng::Vec2 m_offset;
};

class MagnifierBase : public DragBase {
 public:
  eng::RectTransform* m_MaskTrans = nullptr;
  eng::RectTransform* m_BigPicTrans = nullptr;
  eng::Vec2 m_PixelRate{1, 1};

  void start() override;
  void onDrag(const eng::PointerEvent& e) override;

  eng::Vec2 MagnifierRegionPos() const { return m_MagnifierRegionPos; }

 protected:
  eng::Vec2 m_MagnifierRegionPos;
};
