/*
 * Handles the dressing table's two pick-ups, the lipstick and the note, and the coin that brings
 * the note out. Btn_SetCoin has to succeed before it makes the note tappable for Btn_GetPaper.
 * Room-view copies are updated through m_Misison and skipped when it is null.
 */
#include "engine/core/registry.h"
#include "game/levels/mission2/mission2.h"
#include "game/mission/level_steps.h"

void Panel2_DressingTable::Btn_GetLipStick() {
  level::Give(m_Misison, "LipStick", ItemType::Combi, m_LipStickSprite);
  level::Hide(m_LipStickImage);
  // The room copy is shown when the lipstick is taken, the reverse of the note's copy, which
  // Btn_GetPaper hides.
  if (m_Misison) level::MirrorShow(m_Misison->m_LipStickIamge);
}

// The coin goes into the slot; the piggy bank pushes a note out.
void Panel2_DressingTable::Btn_SetCoin() {
  if (!level::Needs(m_Misison, "Coin")) return;
  level::Consume(m_Misison);
  // The slot stops taking taps once the coin is spent, so the note comes out once.
  level::SetTappable(m_PiggeyBankTrigger, false);
  level::ShowTappable(m_PaperImage);
  if (m_Misison) level::MirrorShow(m_Misison->m_PiggyPaperImage);
}

void Panel2_DressingTable::Btn_GetPaper() {
  level::Hide(m_PaperImage);
  if (m_Misison) level::MirrorHide(m_Misison->m_PiggyPaperImage);
  level::Give(m_Misison, "Paper", ItemType::Combi, m_PaperSprite, m_PaperBigSprite);
}

namespace {
const bool kRegistered = [] {
  eng::TypeBuilder<Panel2_DressingTable, PanelBase>("Panel2_DressingTable")
      LEVEL_REF(Panel2_DressingTable, m_LipStickImage)
      LEVEL_REF(Panel2_DressingTable, m_PiggeyBankTrigger)
      LEVEL_REF(Panel2_DressingTable, m_PaperImage)
      LEVEL_FIELD(Panel2_DressingTable, m_PaperSprite)
      LEVEL_FIELD(Panel2_DressingTable, m_PaperBigSprite)
      LEVEL_FIELD(Panel2_DressingTable, m_LipStickSprite)
      LEVEL_REF(Panel2_DressingTable, m_Misison)
      LEVEL_METHOD(Panel2_DressingTable, Btn_GetLipStick)
      LEVEL_METHOD(Panel2_DressingTable, Btn_SetCoin)
      LEVEL_METHOD(Panel2_DressingTable, Btn_GetPaper);
  return true;
}();
}  // namespace
