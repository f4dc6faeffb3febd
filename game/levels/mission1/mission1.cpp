#include "game/levels/mission1/mission1.h"

#include "engine/core/registry.h"
#include "game/bag/window_bag.h"
#include "game/core/managers.h"

void mission1::Give(MissionBase* mission, const std::string& name, ItemType type, const eng::SpritePtr& sprite) {
  if (!mission || !mission->m_Bag()) return;
  mission->m_Bag()->GetItem(std::make_shared<ItemInfo>(name, sprite, type, nullptr), true);
}

void Mission1::Btn_DoorClick() {
  if (m_IsOpenDoor) {
    GameManager::Instance()->GoNext();
    return;
  }
  if (m_PopDoorLock) m_PopDoorLock->PopBase::Open();
}

namespace {
const bool kRegistered = [] {
  eng::TypeBuilder<Mission1, MissionBase>("Mission1")
      .field("m_TableOpenIamge", &Mission1::m_TableOpenIamge)
      .field("m_HammerImage", &Mission1::m_HammerImage)
      .field("m_ComputerBrokenImage", &Mission1::m_ComputerBrokenImage)
      .field("m_ComputerPaperImage", &Mission1::m_ComputerPaperImage)
      .field("m_CameraImage", &Mission1::m_CameraImage)
      .field("m_GuitarBrokenImage", &Mission1::m_GuitarBrokenImage)
      .field("m_GuitarPaperImage", &Mission1::m_GuitarPaperImage)
      .field("m_DoorOpenImage", &Mission1::m_DoorOpenImage)
      .field("m_WindowPaper", &Mission1::m_WindowPaper)
      .field("m_PopDoorLock", &Mission1::m_PopDoorLock)
      .field("m_IsOpenDoor", &Mission1::m_IsOpenDoor)
      .method("Btn_DoorClick", &Mission1::Btn_DoorClick);
  return true;
}();
}  // namespace
