/*
 * Opens the box with the key that BagPop6_Meat gives, spending it and changing the box's look both
 * in the bag and in this pop. The closed image then stops taking taps, so it opens once.
 */
#include "engine/core/registry.h"
#include "game/levels/mission6/mission6.h"
#include "game/mission/level_steps.h"

void BagPop6_Box::Btn_OpenBox() {
  if (!level::Needs(m_Mission, "Key")) return;
  level::Consume(m_Mission);
  level::SetItemSprite(m_Mission, m_BagItemName(), m_OpenSprite);
  level::Show(m_OpenImage);
  level::SetTappable(m_CloseImage, false);
}

namespace {
const bool kRegistered = [] {
  eng::TypeBuilder<BagPop6_Box, BagPopBase>("BagPop6_Box")
      LEVEL_REF(BagPop6_Box, m_CloseImage)
      LEVEL_REF(BagPop6_Box, m_OpenImage)
      LEVEL_FIELD(BagPop6_Box, m_OpenSprite)
      LEVEL_REF(BagPop6_Box, m_Mission)
      LEVEL_METHOD(BagPop6_Box, Btn_OpenBox);
  return true;
}();
}  // namespace
