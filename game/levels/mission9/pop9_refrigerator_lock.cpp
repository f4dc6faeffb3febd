#include "engine/core/registry.h"
#include "game/levels/mission9/mission9.h"
#include "game/mission/level_steps.h"

// The keypad's code was confirmed: the door swings open and the cream can be taken.
void Pop9_RefrigeratorLock::Success() {
  if (m_PanelRefrigerator) {
    level::Show(m_PanelRefrigerator->m_RefrigeratorOpenImage);
    level::SetTappable(m_PanelRefrigerator->m_LockTrigger, false);
    level::SetTappable(m_PanelRefrigerator->m_CreamImage, true);
    if (m_PanelRefrigerator->m_Mission) level::Show(m_PanelRefrigerator->m_Mission->m_FridgeOpenImage);
  }
  m_IsOver = true;
}

namespace {
const bool kRegistered = [] {
  eng::TypeBuilder<Pop9_RefrigeratorLock, PMBase>("Pop9_RefrigeratorLock")
      LEVEL_REF(Pop9_RefrigeratorLock, m_PanelRefrigerator);
  return true;
}();
}  // namespace
