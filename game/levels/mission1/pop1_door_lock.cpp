#include "engine/core/registry.h"
#include "game/levels/mission1/mission1.h"
#include "game/ui/extension.h"

void Pop1_DoorLock::Success() {
  m_IsOver = true;
  m_Mission->m_IsOpenDoor = true;
  Extension::ShowImage(m_Mission->m_DoorOpenImage);
  if (m_PanelTable) Extension::Visiable(m_PanelTable->m_DoorOpenImage);
}

namespace {
const bool kRegistered = [] {
  eng::TypeBuilder<Pop1_DoorLock, PMBase>("Pop1_DoorLock")
      .field("m_Mission", &Pop1_DoorLock::m_Mission)
      .field("m_PanelTable", &Pop1_DoorLock::m_PanelTable);
  return true;
}();
}  // namespace
