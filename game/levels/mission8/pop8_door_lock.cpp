/*
 * Ends the keypad puzzle and makes the courtyard's gate picture tappable.
 */
#include "engine/core/registry.h"
#include "game/levels/mission8/mission8.h"
#include "game/mission/level_steps.h"

void Pop8_DoorLock::Success() {
  // Set ahead of the mission check, so the puzzle counts as over either way.
  m_IsOver = true;
  if (!m_Mission) return;
  level::ShowTappable(m_Mission->m_DoorImage);
  level::Show(m_Mission->m_KeypadOkImage);
}

namespace {
const bool kRegistered = [] {
  eng::TypeBuilder<Pop8_DoorLock, PMBase>("Pop8_DoorLock")
      LEVEL_REF(Pop8_DoorLock, m_Mission);
  return true;
}();
}  // namespace
