/*
 * Gives the cream to the bag and marks it as taken in both the refrigerator view and the room.
 * Mission9::Btn_SetCake asks for this item once the cake is on the table.
 */
#include "engine/core/registry.h"
#include "game/levels/mission9/mission9.h"
#include "game/mission/level_steps.h"

// The cream's overlay paints the empty shelf over it once it is taken.
void Panel9_Refrigerator::Btn_GetCream() {
  level::Give(m_Mission, "Cream", ItemType::Normal, m_CreamSprite);
  // Shown untappable, so this picture can't take another tap and give a second cream.
  level::ShowUntappable(m_CreamImage);
  if (m_Mission) level::Show(m_Mission->m_CreamGoneImage);
}

namespace {
const bool kRegistered = [] {
  eng::TypeBuilder<Panel9_Refrigerator, PanelBase>("Panel9_Refrigerator")
      LEVEL_REF(Panel9_Refrigerator, m_RefrigeratorOpenImage)
      LEVEL_REF(Panel9_Refrigerator, m_CreamImage)
      LEVEL_REF(Panel9_Refrigerator, m_LockTrigger)
      LEVEL_FIELD(Panel9_Refrigerator, m_CreamSprite)
      LEVEL_REF(Panel9_Refrigerator, m_Mission)
      LEVEL_METHOD(Panel9_Refrigerator, Btn_GetCream);
  return true;
}();
}  // namespace
