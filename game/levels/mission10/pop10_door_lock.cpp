/*
 * When the keypad is solved, shows the door open and the lock answered in the room, and lets the
 * door's trigger take taps.
 */
#include "engine/core/registry.h"
#include "game/levels/mission10/mission10.h"
#include "game/mission/level_steps.h"

void Pop10_DoorLock::Success() {
  if (m_Mission) {
    level::Show(m_Mission->m_DoorOpenImage);
    level::SetTappable(m_Mission->m_DoorOpenTrigger, true);
    level::Show(m_Mission->m_DoorLockOkImage);
  }
  m_IsOver = true;
}

namespace {
const bool kRegistered = [] {
  eng::TypeBuilder<Pop10_DoorLock, PMBase>("Pop10_DoorLock")
      LEVEL_REF(Pop10_DoorLock, m_Mission);
  return true;
}();
}  // namespace
