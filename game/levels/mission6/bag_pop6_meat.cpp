/*
 * Cuts the meat with the knife to bring out a key, then hands that key over for BagPop6_Box.
 * Taking the key also marks the meat for removal from the bag.
 */
#include "engine/core/registry.h"
#include "game/levels/mission6/mission6.h"
#include "game/mission/level_steps.h"

void BagPop6_Meat::Btn_CutMeat() {
  if (!level::Needs(m_Mission, "Knife")) return;
  level::Consume(m_Mission);
  level::SetItemSprite(m_Mission, m_BagItemName(), m_CutSprite);
  // The whole meat stops taking taps, so the cut happens once and the key is not brought back
  // after it is taken.
  level::SetTappable(m_MeatImage, false);
  level::Show(m_MeatSplitImage);
  level::ShowTappable(m_KeyImage);
}

void BagPop6_Meat::Btn_GetKey() {
  level::Hide(m_KeyImage);
  level::Give(m_Mission, "Key", ItemType::Normal, m_keySprite);
  m_IsDelete = true;  // the emptied meat leaves the bag when this pop closes
  m_IsOver = true;
}

namespace {
const bool kRegistered = [] {
  eng::TypeBuilder<BagPop6_Meat, BagPopBase>("BagPop6_Meat")
      LEVEL_REF(BagPop6_Meat, m_MeatImage)
      LEVEL_REF(BagPop6_Meat, m_MeatSplitImage)
      LEVEL_REF(BagPop6_Meat, m_KeyImage)
      LEVEL_FIELD(BagPop6_Meat, m_keySprite)
      LEVEL_FIELD(BagPop6_Meat, m_CutSprite)
      LEVEL_REF(BagPop6_Meat, m_Mission)
      LEVEL_METHOD(BagPop6_Meat, Btn_CutMeat)
      LEVEL_METHOD(BagPop6_Meat, Btn_GetKey);
  return true;
}();
}  // namespace
