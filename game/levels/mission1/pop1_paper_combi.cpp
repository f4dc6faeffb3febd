#include "engine/core/registry.h"
#include "game/bag/window_bag.h"
#include "game/levels/mission1/mission1.h"
#include "game/mission/mission.h"
#include "game/ui/extension.h"

void Pop1_PaperCombi::onPointerClick(const eng::PointerEvent&) {
  Window_Bag* bag = m_MissionBase() ? m_MissionBase()->m_Bag() : MissionManager::Instance()->m_MissionNow()->m_Bag();
  if (!bag || !bag->m_SelectedItem()) return;
  if (bag->IsSelect("GuitarPaper")) Extension::ShowImage(m_PaperImages[0]);
  else if (bag->IsSelect("ComputerPaper")) Extension::ShowImage(m_PaperImages[1]);
  else if (bag->IsSelect("WindowPaper")) Extension::ShowImage(m_PaperImages[2]);
  else return;
  bag->UseItem(true);
}

namespace {
const bool kRegistered = [] {
  eng::TypeBuilder<Pop1_PaperCombi, BagPopBase>("Pop1_PaperCombi").field("m_PaperImages", &Pop1_PaperCombi::m_PaperImages);
  return true;
}();
}  // namespace
