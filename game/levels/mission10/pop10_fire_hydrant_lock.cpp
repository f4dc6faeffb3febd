#include "engine/core/registry.h"
#include "game/levels/mission10/mission10.h"
#include "game/mission/level_steps.h"
#include "game/ui/extension.h"

// The cabinet opens: its door leaves the close-up and the room shows it open,
// with what it holds.
void Pop10_FireHydrantLock::Success() {
  Extension::HideImage(m_FireHydrantCloseImage, false);
  if (m_Mission) level::Show(m_Mission->m_FireHydrantCloseImage);
  m_IsOver = true;
}

namespace {
const bool kRegistered = [] {
  eng::TypeBuilder<Pop10_FireHydrantLock, PMBase>("Pop10_FireHydrantLock")
      LEVEL_REF(Pop10_FireHydrantLock, m_FireHydrantCloseImage)
      LEVEL_REF(Pop10_FireHydrantLock, m_Mission);
  return true;
}();
}  // namespace
