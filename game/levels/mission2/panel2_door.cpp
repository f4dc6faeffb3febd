/*
 * Fitting the handle spends the item, sets the flag that Panel2_Bed::Btn_DoorClick tests before it
 * finishes the level, and updates the door images here and in the room view.
 */
#include "engine/core/registry.h"
#include "game/levels/mission2/mission2.h"
#include "game/mission/level_steps.h"

void Panel2_Door::Btn_SetHandle() {
  // Without the handle nothing below runs, so m_IsOver stays unset.
  if (!level::Needs(m_Mission, "Handle")) return;
  level::Consume(m_Mission);
  level::ShowUntappable(m_HandleImage);
  if (m_PanelBed) m_PanelBed->m_IsOpenDoor = true;
  level::MirrorShow(m_DoorImage);
  if (m_Mission) level::MirrorShow(m_Mission->m_DoorOpenImage);
  m_IsOver = true;
}

namespace {
const bool kRegistered = [] {
  eng::TypeBuilder<Panel2_Door, PanelBase>("Panel2_Door")
      LEVEL_REF(Panel2_Door, m_HandleImage)
      LEVEL_REF(Panel2_Door, m_DoorImage)
      LEVEL_REF(Panel2_Door, m_PanelBed)
      LEVEL_REF(Panel2_Door, m_Mission)
      LEVEL_METHOD(Panel2_Door, Btn_SetHandle);
  return true;
}();
}  // namespace
