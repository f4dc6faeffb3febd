#include "engine/core/registry.h"
#include "game/bag/window_bag.h"
#include "game/levels/mission1/mission1.h"
#include "game/mission/level_steps.h"

void Pop1_PaperCombi::onPointerClick(const eng::PointerEvent&) {
  Window_Bag* bag = level::Bag(m_MissionBase());
  if (!bag || !bag->m_SelectedItem()) return;
  static const char* const kScraps[] = {"GuitarPaper", "ComputerPaper", "WindowPaper"};  // m_PaperImages order
  size_t laid = m_PaperImages.size();
  for (size_t i = 0; i < m_PaperImages.size(); ++i)
    if (bag->IsSelect(kScraps[i])) laid = i;
  if (laid == m_PaperImages.size()) return;
  level::Show(m_PaperImages[laid]);
  bag->UseItem(true);
  // The card in the bag shows the scraps laid on it so far (the new one is only starting to fade in).
  size_t mask = size_t(1) << laid;
  for (size_t i = 0; i < m_PaperImages.size(); ++i)
    if (level::Shown(m_PaperImages[i])) mask |= size_t(1) << i;
  level::SetItemSprite(m_MissionBase(), m_BagItemName(), m_CardSprites[mask]);
}

namespace {
const bool kRegistered = [] {
  eng::TypeBuilder<Pop1_PaperCombi, BagPopBase>("Pop1_PaperCombi")
      LEVEL_REF(Pop1_PaperCombi, m_PaperImages)
      LEVEL_FIELD(Pop1_PaperCombi, m_CardSprites);
  return true;
}();
}  // namespace
