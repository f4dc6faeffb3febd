/*
 * Hands out the three items of the table: the glass, the key and the handle. The key and the
 * handle are made tappable by Pop5_TableLeft and Pop5_TableRight when their locks are solved. The
 * glass goes to Panel5_Paint::Btn_SetGlass, the other two to Mission5::Btn_OpenDoor.
 */
#include "engine/core/registry.h"
#include "game/levels/mission5/mission5.h"
#include "game/mission/level_steps.h"

void Panel5_Table::Btn_GetGlass() {
  level::Give(m_Mission, "Glass", ItemType::Normal, m_GlassSprite);
  level::Hide(m_GlassImage);
  // Of the three items, this is the one whose room-view copy is hidden on pick-up.
  if (m_Mission) level::MirrorHide(m_Mission->m_TableGlassImage);
}

void Panel5_Table::Btn_GetKey() {
  level::Give(m_Mission, "Key", ItemType::Normal, m_KeySprite);
  level::Hide(m_KeyImage);
}

void Panel5_Table::Btn_GetHandle() {
  // The name must match the one Mission5::Btn_OpenDoor asks for; the door takes this item before
  // the key.
  level::Give(m_Mission, "Handle", ItemType::Normal, m_HandleSprite);
  level::Hide(m_HandleImage);
}

namespace {
const bool kRegistered = [] {
  eng::TypeBuilder<Panel5_Table, PanelBase>("Panel5_Table")
      LEVEL_REF(Panel5_Table, m_TableLeftTrigger)
      LEVEL_REF(Panel5_Table, m_TableRightTrigger)
      LEVEL_REF(Panel5_Table, m_TableLeftOpenImage)
      LEVEL_REF(Panel5_Table, m_TableRightOpenImage)
      LEVEL_REF(Panel5_Table, m_KeyImage)
      LEVEL_REF(Panel5_Table, m_HandleImage)
      LEVEL_REF(Panel5_Table, m_GlassImage)
      LEVEL_FIELD(Panel5_Table, m_GlassSprite)
      LEVEL_FIELD(Panel5_Table, m_KeySprite)
      LEVEL_FIELD(Panel5_Table, m_HandleSprite)
      LEVEL_REF(Panel5_Table, m_Mission)
      LEVEL_METHOD(Panel5_Table, Btn_GetGlass)
      LEVEL_METHOD(Panel5_Table, Btn_GetKey)
      LEVEL_METHOD(Panel5_Table, Btn_GetHandle);
  return true;
}();
}  // namespace
