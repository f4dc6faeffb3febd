/*
 * Solving the lock sets the flag that lets the next tap in Mission4::Btn_OpenDoor finish the
 * level, and shows the door image.
 */
#include "engine/core/registry.h"
#include "game/levels/mission4/mission4.h"
#include "game/mission/level_steps.h"

void Pop4_DoorLock::Success() {
  if (m_Mission) {
    m_Mission->m_OpenDoor = true;
    level::Show(m_Mission->m_DoorImage);
  }
  m_IsOver = true;
}

namespace {
const bool kRegistered = [] {
  eng::TypeBuilder<Pop4_DoorLock, PMBase>("Pop4_DoorLock")
      LEVEL_REF(Pop4_DoorLock, m_Mission);
  return true;
}();
}  // namespace
