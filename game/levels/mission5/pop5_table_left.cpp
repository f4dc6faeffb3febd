/*
 * Steps the left drawer's four colour blocks and opens the drawer when their indices spell m_key.
 * Each tap updates the index first, then the colour and symbol, then tests the whole code, so
 * there is no confirm step.
 */
#include "engine/core/registry.h"
#include "engine/platform/log.h"
#include "game/levels/mission5/mission5.h"
#include "game/mission/level_steps.h"

// A block steps through four colours, whatever the length of m_BlockColors.
void Pop5_TableLeft::Btn_ColorClick(int index) {
  if (index < 0 || index >= kBlockCount) return;
  int& k = m_mykey[size_t(index)];
  // Wraps from 3 back to 0. From all zeros, "2031" takes two taps on the first block, none on the
  // second, three on the third and one on the fourth.
  k = (k + 1) % kColourCount;
  eng::Image* blockImage = size_t(index) < m_BlockImages.size() ? m_BlockImages[size_t(index)] : nullptr;
  // A missing colour is logged and leaves the block's old colour, though its index has already
  // moved on; a missing symbol below is skipped silently.
  if (blockImage && size_t(k) < m_BlockColors.size()) blockImage->setColor(m_BlockColors[size_t(k)]);
  else if (blockImage) eng::log::warning("Pop5_TableLeft: m_BlockColors has no colour " + std::to_string(k));
  eng::Image* symbol = size_t(index) < m_BlockSymbols.size() ? m_BlockSymbols[size_t(index)] : nullptr;
  if (symbol && size_t(k) < m_SymbolSprites.size()) symbol->setSprite(m_SymbolSprites[size_t(k)]);
  std::string key;
  for (int v : m_mykey) key += char('0' + v);
  if (key != m_key) return;
  // Freezes the blocks, so the solved code cannot be changed.
  for (eng::Image* b : m_BlockImages) level::SetTappable(b, false);
  if (m_PanelTable) {
    level::SetTappable(m_PanelTable->m_TableLeftTrigger, false);
    level::Show(m_PanelTable->m_TableLeftOpenImage);
    level::ShowTappable(m_PanelTable->m_KeyImage);
    if (m_PanelTable->m_Mission) level::MirrorShow(m_PanelTable->m_Mission->m_LeftTableImage);
  }
  m_IsOver = true;
}

const bool Pop5_TableLeft::kRegistered = [] {
  eng::TypeBuilder<Pop5_TableLeft, PopBase>("Pop5_TableLeft")
      LEVEL_REF(Pop5_TableLeft, m_BlockImages)
      LEVEL_FIELD(Pop5_TableLeft, m_mykey)
      LEVEL_FIELD(Pop5_TableLeft, m_BlockColors)
      LEVEL_REF(Pop5_TableLeft, m_BlockSymbols)
      LEVEL_FIELD(Pop5_TableLeft, m_SymbolSprites)
      LEVEL_REF(Pop5_TableLeft, m_PanelTable)
      LEVEL_METHOD(Pop5_TableLeft, Btn_ColorClick);
  return true;
}();
