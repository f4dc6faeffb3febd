#include "game/levels/mission10/mission10.h"

#include "engine/core/registry.h"
#include "game/mission/level_steps.h"

// The cola in the machine's tray, taken in the room or in the machine's
// close-up: the room's empty tray fades in over it, the close-up's cola goes.
void Mission10::Btn_GetCola() {
  level::ShowUntappable(m_ColaImage);
  level::Hide(m_MachineColaImage);
  level::Give(this, "Cola", ItemType::BagPop, m_ColaSprite);
}

// Checks no lock state itself; Pop10_DoorLock::Success is what makes m_DoorOpenTrigger tappable.
void Mission10::Btn_DoorClick() {
  if (m_PanelEnd) m_PanelEnd->Open();
}

namespace {
const bool kRegistered = [] {
  eng::TypeBuilder<Mission10, MissionBase>("Mission10")
      LEVEL_REF(Mission10, m_FireHydrantCloseImage)
      LEVEL_REF(Mission10, m_MachineOpenImage)
      LEVEL_REF(Mission10, m_ColaImage)
      LEVEL_REF(Mission10, m_DoorOpenTrigger)
      LEVEL_REF(Mission10, m_DoorOpenImage)
      LEVEL_FIELD(Mission10, m_ColaSprite)
      LEVEL_REF(Mission10, m_PanelEnd)
      LEVEL_FIELD(Mission10, m_DoorLockOkImage)
      LEVEL_FIELD(Mission10, m_MachineColaImage)
      LEVEL_METHOD(Mission10, Btn_GetCola)
      LEVEL_METHOD(Mission10, Btn_DoorClick);
  return true;
}();
}  // namespace
