/*
 * Uncovers the bed and routes door taps: to the lock pop until Pop4_DoorLock::Success sets
 * m_OpenDoor, then to the end of the level.
 */
#include "game/levels/mission4/mission4.h"

#include "engine/core/registry.h"
#include "game/mission/level_steps.h"

void Mission4::Btn_BedClick() { level::ShowUntappable(m_BedImage); }

void Mission4::Btn_OpenDoor() {
  if (m_OpenDoor) {
    level::Finish();
    return;
  }
  // The qualified name calls PopBase's own Open, bypassing any override in a derived class.
  if (m_PopDoorLock) m_PopDoorLock->PopBase::Open();
}

namespace {
const bool kRegistered = [] {
  eng::TypeBuilder<Mission4, MissionBase>("Mission4")
      LEVEL_REF(Mission4, m_BedImage)
      LEVEL_REF(Mission4, m_DoorImage)
      LEVEL_REF(Mission4, m_ComputerOnImage)
      LEVEL_REF(Mission4, m_ComputerMusicImage)
      LEVEL_REF(Mission4, m_PopDoorLock)
      LEVEL_FIELD(Mission4, m_OpenDoor)
      LEVEL_METHOD(Mission4, Btn_BedClick)
      LEVEL_METHOD(Mission4, Btn_OpenDoor);
  return true;
}();
}  // namespace
