/*
 * Sets up the right drawer's wheels with the ten digits and, once solved, opens the drawer in the
 * close-up and the room, leaving the handle tappable for Panel5_Table::Btn_GetHandle.
 */
#include "engine/core/registry.h"
#include "game/levels/mission5/mission5.h"
#include "game/mission/level_steps.h"

void Pop5_TableRight::start() {
  // Clearing first keeps the choices at exactly "0" to "9".
  m_ChooseNum.clear();
  for (char d = '0'; d <= '9'; ++d) m_ChooseNum.emplace_back(1, d);
}

void Pop5_TableRight::Success() {
  if (m_PanelTable) {
    level::SetTappable(m_PanelTable->m_TableRightTrigger, false);
    level::Show(m_PanelTable->m_TableRightOpenImage);
    level::ShowTappable(m_PanelTable->m_HandleImage);
    if (m_PanelTable->m_Mission) level::MirrorShow(m_PanelTable->m_Mission->m_RightTableImage);
  }
  m_IsOver = true;
}

namespace {
const bool kRegistered = [] {
  eng::TypeBuilder<Pop5_TableRight, SPMBase>("Pop5_TableRight")
      LEVEL_REF(Pop5_TableRight, m_PanelTable);
  return true;
}();
}  // namespace
