/*
 * Decides what a tap on the door does: it ends the level once Pop1_DoorLock::Success has set
 * m_IsOpenDoor, and until then opens the keypad.
 */
#include "game/levels/mission1/mission1.h"

#include "engine/core/registry.h"
#include "game/mission/level_steps.h"

void Mission1::Btn_DoorClick() {
  if (m_IsOpenDoor) {
    level::Finish();
    return;
  }
  // The qualified name calls PopBase's own Open, bypassing any override in a derived class.
  if (m_PopDoorLock) m_PopDoorLock->PopBase::Open();
}

namespace {
const bool kRegistered = [] {
  eng::TypeBuilder<Mission1, MissionBase>("Mission1")
      LEVEL_REF(Mission1, m_TableOpenIamge)
      LEVEL_REF(Mission1, m_HammerImage)
      LEVEL_REF(Mission1, m_ComputerBrokenImage)
      LEVEL_REF(Mission1, m_ComputerPaperImage)
      LEVEL_REF(Mission1, m_CameraImage)
      LEVEL_REF(Mission1, m_GuitarBrokenImage)
      LEVEL_REF(Mission1, m_GuitarPaperImage)
      LEVEL_REF(Mission1, m_DoorOpenImage)
      LEVEL_REF(Mission1, m_WindowPaper)
      LEVEL_REF(Mission1, m_PopDoorLock)
      LEVEL_FIELD(Mission1, m_IsOpenDoor)
      LEVEL_METHOD(Mission1, Btn_DoorClick);
  return true;
}();
}  // namespace
