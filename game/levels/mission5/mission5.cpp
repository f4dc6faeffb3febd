#include "game/levels/mission5/mission5.h"

#include "engine/core/registry.h"
#include "engine/ui/ui_tween.h"
#include "game/mission/level_steps.h"

// The door moves one way only: it waits for the handle, then for the key, then
// it is open. Each stage ignores the other item.
void Mission5::Btn_OpenDoor() {
  if (m_openDoor) {
    level::Finish();
    return;
  }
  if (m_setHandle) {
    if (!level::Needs(this, "Key")) return;
    level::Consume(this);
    level::Show(m_DoorImage);
    if (m_HandleImage) {
      // The handle goes with the opening door. Its own fade-in may still be
      // running after a quick key: stop it where it is (no jump to full), or
      // it would bring the handle back over the open door.
      eng::ui::kill(m_HandleImage);
      eng::ui::fade(m_HandleImage, 0, 0.25f);
    }
    m_openDoor = true;
    return;
  }
  if (!level::Needs(this, "Handle")) return;
  level::Consume(this);
  level::Show(m_HandleImage);
  m_setHandle = true;
}

const bool Mission5::kRegistered = [] {
  eng::TypeBuilder<Mission5, MissionBase>("Mission5")
      LEVEL_REF(Mission5, m_BookImage)
      LEVEL_REF(Mission5, m_PaintImage)
      LEVEL_REF(Mission5, m_PaintGlassImage)
      LEVEL_REF(Mission5, m_TableGlassImage)
      LEVEL_REF(Mission5, m_LeftTableImage)
      LEVEL_REF(Mission5, m_RightTableImage)
      LEVEL_REF(Mission5, m_DoorImage)
      LEVEL_REF(Mission5, m_HandleImage)
      LEVEL_FIELD(Mission5, m_openDoor)
      LEVEL_FIELD(Mission5, m_setHandle)
      LEVEL_REF(Mission5, m_RoomFlagImages)
      LEVEL_METHOD(Mission5, Btn_OpenDoor);
  return true;
}();
