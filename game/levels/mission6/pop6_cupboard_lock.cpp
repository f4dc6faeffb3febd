/*
 * Turns the cupboard's two dials and opens it when their counts match m_key. Each tap moves one
 * dial in the close-up and its copy in the room together, then checks both counts.
 */
#include "engine/core/registry.h"
#include "engine/ui/ui_tween.h"
#include "game/levels/mission6/mission6.h"
#include "game/mission/level_steps.h"

void Pop6_CupboardLock::start() {
  for (size_t i = 0; i < m_CircleImages.size(); ++i) m_CircleTrans[i] = m_CircleImages[i] ? m_CircleImages[i]->rectTransform() : nullptr;
}

void Pop6_CupboardLock::Btn_CircleClick(int index) {
  if (index < 0 || index >= int(m_myKey.size())) return;
  size_t i = size_t(index);
  // Twelve steps of -30 degrees make a full circle, so the count wraps from 11 to 0 just as the
  // dial is back at its start.
  m_myKey[i] = (m_myKey[i] + 1) % kPositions;
  for (eng::RectTransform* ring : {m_CircleTrans[i], m_RoomDials[i]}) {
    if (!ring) continue;
    // A quick tap finishes the turn still running first, so the dial never lags behind its count.
    eng::ui::complete(ring);
    eng::ui::rotate(ring, kStepDegrees, kTurnSeconds, eng::RotateMode::Relative);
  }
  // The counts are joined left to right without a separator: 7 and 4 give "74" and match, while 4
  // and 7 give "47".
  std::string now;
  for (int p : m_myKey) now += std::to_string(p);
  if (now != m_key) return;
  for (eng::Image* ring : m_CircleImages) level::SetTappable(ring, false);
  level::SetTappable(m_LockTrigger, false);
  m_IsOver = true;
  level::Show(m_CupboardOpenImage);
}

const bool Pop6_CupboardLock::kRegistered = [] {
  eng::TypeBuilder<Pop6_CupboardLock, PopBase>("Pop6_CupboardLock")
      LEVEL_REF(Pop6_CupboardLock, m_LockTrigger)
      LEVEL_REF(Pop6_CupboardLock, m_CupboardOpenImage)
      LEVEL_REF(Pop6_CupboardLock, m_CircleImages)
      LEVEL_REF(Pop6_CupboardLock, m_RoomDials)
      LEVEL_FIELD(Pop6_CupboardLock, m_CircleTrans)
      LEVEL_FIELD(Pop6_CupboardLock, m_myKey)
      LEVEL_FIELD(Pop6_CupboardLock, m_key)
      LEVEL_METHOD(Pop6_CupboardLock, Btn_CircleClick);
  return true;
}();
