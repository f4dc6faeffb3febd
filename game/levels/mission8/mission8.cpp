#include "game/levels/mission8/mission8.h"

#include "engine/core/registry.h"
#include "game/mission/level_steps.h"

// The soil bed: the first tap with the shovel digs the hole, the next tap
// (whatever is selected) takes the key lying in it.
void Mission8::Btn_ShovelSoil() {
  if (m_ShovelSoil) {
    level::SetTappable(m_SoilTrigger, false);
    level::Show(m_KeyImage);
    level::Give(this, "Key", ItemType::Normal, m_KeySprite);
    return;
  }
  if (!level::Needs(this, "Shovel")) return;
  level::Consume(this);
  level::Show(m_SoilImage);
  m_ShovelSoil = true;
}

// The shed door: unlocked once with the key, entered on every tap after that.
void Mission8::Btn_OpenRoom() {
  if (m_OpenRoom) {
    if (m_PanelRoom) m_PanelRoom->Open();
    return;
  }
  if (!level::Needs(this, "Key")) return;
  level::Consume(this);
  level::Show(m_RoomImage);
  m_OpenRoom = true;
}

// The open gate: only the bicycle gets the player down the long road; it is
// not used up.
void Mission8::Btn_OpenDoor() {
  if (!level::Needs(this, "Bicycle")) return;
  level::Finish();
}

const bool Mission8::kRegistered = [] {
  eng::TypeBuilder<Mission8, MissionBase>("Mission8")
      LEVEL_REF(Mission8, m_SoilTrigger)
      LEVEL_REF(Mission8, m_SoilImage)
      LEVEL_REF(Mission8, m_KeyImage)
      LEVEL_REF(Mission8, m_RoomImage)
      LEVEL_REF(Mission8, m_BicycleImage)
      LEVEL_REF(Mission8, m_DoorImage)
      LEVEL_FIELD(Mission8, m_KeySprite)
      LEVEL_REF(Mission8, m_PanelRoom)
      LEVEL_FIELD(Mission8, m_ShovelSoil)
      LEVEL_FIELD(Mission8, m_OpenRoom)
      LEVEL_FIELD(Mission8, m_KeypadOkImage)
      LEVEL_FIELD(Mission8, m_ComputerScreenImage)
      LEVEL_METHOD(Mission8, Btn_ShovelSoil)
      LEVEL_METHOD(Mission8, Btn_OpenRoom)
      LEVEL_METHOD(Mission8, Btn_OpenDoor);
  return true;
}();
