/*
 * On success, marks the mission's door open and shows it; the pop is over even when no mission is
 * linked.
 */
#include "engine/core/registry.h"
#include "game/levels/mission6/mission6.h"
#include "game/mission/level_steps.h"

void Pop6_DoorLock::Success() {
  if (m_Mission) {
    m_Mission->m_DoorOpen = true;
    level::Show(m_Mission->m_DoorOpenImage);
  }
  m_IsOver = true;
}

namespace {
const bool kRegistered = [] {
  eng::TypeBuilder<Pop6_DoorLock, PMBase>("Pop6_DoorLock") LEVEL_REF(Pop6_DoorLock, m_Mission);
  return true;
}();
}  // namespace
