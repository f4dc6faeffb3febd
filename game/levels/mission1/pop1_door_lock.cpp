/*
 * Opens the door when the keypad is solved: the flag set on Mission1 makes the next door tap
 * finish the level, and both room and table view show the door open.
 */
#include "engine/core/registry.h"
#include "game/levels/mission1/mission1.h"
#include "game/mission/level_steps.h"

void Pop1_DoorLock::Success() {
  m_IsOver = true;
  if (!m_Mission) return;
  m_Mission->m_IsOpenDoor = true;
  level::Show(m_Mission->m_DoorOpenImage);
  if (m_PanelTable) level::MirrorShow(m_PanelTable->m_DoorOpenImage);
}

namespace {
const bool kRegistered = [] {
  eng::TypeBuilder<Pop1_DoorLock, PMBase>("Pop1_DoorLock")
      LEVEL_REF(Pop1_DoorLock, m_Mission)
      LEVEL_REF(Pop1_DoorLock, m_PanelTable);
  return true;
}();
}  // namespace
