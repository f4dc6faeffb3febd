#include "game/puzzle/drag_base.h"

#include <algorithm>

#include "engine/core/registry.h"
#include "game/ui/ui_root.h"

using namespace eng;

void DragBase::start() {
  m_trans = rectTransform();
  GameObject* p = gameObject()->parent();
  m_parent = p ? p->rect() : nullptr;
  UIRoot* root = UIRoot::Instance();
  m_camera = root && root->m_Canvas() ? root->m_Canvas()->worldCamera() : &view::camera();
}

void DragBase::onBeginDrag(const PointerEvent& e) {
  if (!m_trans) return;
  screenPointToLocalPointInRectangle(m_parent, e.pressPosition, m_camera, m_offset);
  // Keeps the grab point under the finger instead of jumping the centre to it.
  m_offset = m_trans->anchoredPosition() - m_offset;
}

void DragBase::onDrag(const PointerEvent& e) {
  if (!m_trans) return;
  Vec2 p;
  if (screenPointToLocalPointInRectangle(m_parent, e.position, m_camera, p)) p += m_offset;
  // std::clamp wants lo <= hi; a box given upside down in a template still
  // clamps instead of misbehaving.
  float x = std::max(m_Min.x, std::min(p.x, m_Max.x));
  float y = std::max(m_Min.y, std::min(p.y, m_Max.y));
  m_trans->setAnchoredPosition({x, y});
}

void MagnifierBase::start() {
  DragBase::start();
  m_MagnifierRegionPos = m_trans->anchoredPosition();
  if (!m_BigPicTrans || !m_MaskTrans) return;
  Vec2 half = (m_BigPicTrans->size() - m_MaskTrans->size()) * 0.5f;
  // No magnification on an axis: the big picture cannot follow, so the lens stays put there.
  Vec2 reach{m_PixelRate.x != 0 ? half.x / m_PixelRate.x : 0, m_PixelRate.y != 0 ? half.y / m_PixelRate.y : 0};
  m_Max = m_MagnifierRegionPos + reach;
  m_Min = m_MagnifierRegionPos - reach;
}

void MagnifierBase::onDrag(const PointerEvent& e) {
  DragBase::onDrag(e);
  if (!m_trans) return;
  Vec2 lens = m_trans->anchoredPosition();
  if (m_MaskTrans) m_MaskTrans->setAnchoredPosition(lens);
  // The big picture runs against the lens, scaled by the magnification.
  if (m_BigPicTrans) m_BigPicTrans->setAnchoredPosition(m_PixelRate * (m_MagnifierRegionPos - lens));
}

namespace {
const bool kRegistered = [] {
  TypeBuilder<DragBase>("DragBase").field("m_Max", &DragBase::m_Max).field("m_Min", &DragBase::m_Min);
  TypeBuilder<MagnifierBase, DragBase>("MagnifierBase")
      .field("m_MaskTrans", &MagnifierBase::m_MaskTrans)
      .field("m_BigPicTrans", &MagnifierBase::m_BigPicTrans)
      .field("m_PixelRate", &MagnifierBase::m_PixelRate);
  return true;
}();
}  // namespace
