#include "engine/core/registry.h"
#include "game/levels/mission2/mission2.h"
#include "game/mission/level_steps.h"

// Until the handle is fitted the door only opens its close-up.
void Panel2_Bed::Btn_DoorClick() {
  if (m_IsOpenDoor) {
    level::Finish();
    return;
  }
  if (m_PanelDoor) m_PanelDoor->Open();
}

namespace {
const bool kRegistered = [] {
  eng::TypeBuilder<Panel2_Bed, PanelBase>("Panel2_Bed")
      LEVEL_REF(Panel2_Bed, m_PanelDoor)
      LEVEL_FIELD(Panel2_Bed, m_IsOpenDoor)
      LEVEL_METHOD(Panel2_Bed, Btn_DoorClick);
  return true;
}();
}  // namespace
