#include "game/puzzle/rocker_base.h"

#include <algorithm>
#include <cmath>

#include "engine/core/registry.h"
#include "engine/ui/ui_tween.h"
#include "game/core/managers.h"

using namespace eng;

void RockerBase::start() {
  m_rockerImage = getComponent<Image>();
  m_trans = rectTransform();
  m_DefaultPos = m_trans->anchoredPosition();
  m_MoveSpeed = m_OffsetDis;
  // Single precision on purpose: 100 * 0.15f lies a hair above 15, so a pull of
  // exactly 15 units is not yet a move.
  m_MinMoveDis = float(m_OffsetDis) * 0.15f;
  // First set-up is not a button press: no click.
  Reset();
}

void RockerBase::Btn_Reset() {
  if (SoundManager::Instance) SoundManager::Instance->PlayButtonEffect();
  Reset();
}

void RockerBase::Reset() {
  if (!m_trans) return;  // not set up yet: start() resets anyway
  // Stopped where it is: a reset during a slide never lands the move.
  tween::kill(m_trans, false);
  if (m_rockerImage) m_rockerImage->setRaycastTarget(true);
  m_NowRowIndex = m_DefaultRowIndex;
  m_NowColIndex = m_DefaultColIndex;
  m_trans->setAnchoredPosition(m_DefaultPos);
  m_RegionPos = m_DefaultPos;
  m_myKey.clear();
  CalculateMinMax();
}

void RockerBase::CalculateMinMax() {
  m_MinPos = m_MaxPos = m_RegionPos;
  float d = float(m_OffsetDis);
  if (m_NowColIndex < m_ColCount - 1) m_MaxPos.x = m_RegionPos.x + d;
  if (m_NowColIndex > 0) m_MinPos.x = m_RegionPos.x - d;
  if (m_NowRowIndex < m_RowCount - 1) m_MinPos.y = m_RegionPos.y - d;
  if (m_NowRowIndex > 0) m_MaxPos.y = m_RegionPos.y + d;
}

void RockerBase::onDrag(const PointerEvent& e) {
  if (!m_trans) return;
  if (m_rockerImage) m_rockerImage->setRaycastTarget(false);
  Vec2 pos = m_trans->anchoredPosition();
  Vec2 off = pos - m_RegionPos;
  // Screen pixels straight into anchored units: the gate feel is tuned in pixels.
  Vec2 d = e.delta;
  if (std::fabs(d.x) > std::fabs(d.y)) {
    // Already pulled along the vertical gate: the lever cannot turn sideways here.
    if (std::fabs(off.y) - std::fabs(off.x) > m_MinMoveDis) return;
    m_trans->setAnchoredPosition({std::clamp(pos.x + d.x, m_MinPos.x, m_MaxPos.x), m_RegionPos.y});
  } else {
    if (std::fabs(off.x) - std::fabs(off.y) > m_MinMoveDis) return;
    m_trans->setAnchoredPosition({m_RegionPos.x, std::clamp(pos.y + d.y, m_MinPos.y, m_MaxPos.y)});
  }
}

void RockerBase::SlideHome(float seconds) {
  Weak<RockerBase> self(this);
  ui::anchorPos(m_trans, m_RegionPos, seconds)->onComplete([self] {
    RockerBase* r = self.get();
    if (r && !r->m_IsOver && r->m_rockerImage) r->m_rockerImage->setRaycastTarget(true);
  });
}

void RockerBase::onEndDrag(const PointerEvent&) {
  if (!m_trans) return;
  Vec2 off = m_trans->anchoredPosition() - m_RegionPos;
  float dx = std::fabs(off.x), dy = std::fabs(off.y);
  float speed = float(m_MoveSpeed > 0 ? m_MoveSpeed : 1);
  float pulled;
  if (dx > dy) {
    if (dx < m_MinMoveDis) {
      SlideHome(dx / speed);
      return;
    }
    if (off.x > 0) {
      ++m_NowColIndex;
      m_RegionPos.x += float(m_OffsetDis);
    } else {
      --m_NowColIndex;
      m_RegionPos.x -= float(m_OffsetDis);
    }
    pulled = dx;
  } else {
    if (dy < m_MinMoveDis) {
      SlideHome(dy / speed);
      return;
    }
    if (off.y > 0) {
      --m_NowRowIndex;
      m_RegionPos.y += float(m_OffsetDis);
    } else {
      ++m_NowRowIndex;
      m_RegionPos.y -= float(m_OffsetDis);
    }
    pulled = dy;
  }
  m_myKey += std::to_string(m_NowRowIndex * m_RowCount + m_NowColIndex);
  CalculateMinMax();
  SlideHome((float(m_OffsetDis) - pulled) / speed);
  if (m_myKey != m_CorrectKey) return;
  // Solved at once, not when the lever has come to rest.
  if (m_TipLightImage) m_TipLightImage->setColor({0, 1, 0, 1});
  if (m_ResetTrigger) m_ResetTrigger->setRaycastTarget(false);
  m_IsOver = true;
  Success();
}

namespace {
const bool kRegistered = [] {
  TypeBuilder<RockerBase>("RockerBase")
      .field("m_TipLightImage", &RockerBase::m_TipLightImage)
      .field("m_ResetTrigger", &RockerBase::m_ResetTrigger)
      .field("m_RowCount", &RockerBase::m_RowCount)
      .field("m_ColCount", &RockerBase::m_ColCount)
      .field("m_OffsetDis", &RockerBase::m_OffsetDis)
      .field("m_DefaultRowIndex", &RockerBase::m_DefaultRowIndex)
      .field("m_DefaultColIndex", &RockerBase::m_DefaultColIndex)
      .field("m_CorrectKey", &RockerBase::m_CorrectKey)
      .readonly("m_myKey", [](RockerBase* r) { return r->EnteredKey(); })
      .readonly("m_IsOver", [](RockerBase* r) { return r->IsOver(); })
      .readonly("m_NowRowIndex", [](RockerBase* r) { return r->NowRowIndex(); })
      .readonly("m_NowColIndex", [](RockerBase* r) { return r->NowColIndex(); })
      .method("Btn_Reset", &RockerBase::Btn_Reset);
  return true;
}();
}  // namespace
