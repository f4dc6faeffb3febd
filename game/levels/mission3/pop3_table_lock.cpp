/*
 * Solving the lock retires the table's trigger and shows the open drawer with a tappable key for
 * Mission3::Btn_GetKey; m_IsOver is set even without a mission.
 */
#include "engine/core/registry.h"
#include "game/levels/mission3/mission3.h"
#include "game/mission/level_steps.h"

void Pop3_TableLock::Success() {
  if (m_Mission) {
    level::SetTappable(m_Mission->m_TableTrigger, false);
    level::Show(m_Mission->m_TableOpenImage);
    level::ShowTappable(m_Mission->m_TableKeyImage);
  }
  m_IsOver = true;
}

namespace {
const bool kRegistered = [] {
  eng::TypeBuilder<Pop3_TableLock, PMBase>("Pop3_TableLock")
      LEVEL_REF(Pop3_TableLock, m_Mission);
  return true;
}();
}  // namespace
