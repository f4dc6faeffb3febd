#include "engine/core/registry.h"
#include "game/bag/window_bag.h"
#include "game/levels/mission1/mission1.h"
#include "game/mission/level_steps.h"

void Pop1_PaperCombi::onPointerClick(const eng::PointerEvent&) {
  Window_Bag* bag = level::Bag(m_MissionBase());
  if (!bag || !bag->m_SelectedItem()) return;
  if (bag->IsSelect("GuitarPaper")) level::Show(m_PaperImages[0]);
  else if (bag->IsSelect("ComputerPaper")) level::Show(m_PaperImages[1]);
  else if (bag->IsSelect("WindowPaper")) level::Show(m_PaperImages[2]);
  else return;
  bag->UseItem(true);
}

namespace {
const bool kRegistered = [] {
  eng::TypeBuilder<Pop1_PaperCombi, BagPopBase>("Pop1_PaperCombi")
      LEVEL_REF(Pop1_PaperCombi, m_PaperImages);
  return true;
}();
}  // namespace
