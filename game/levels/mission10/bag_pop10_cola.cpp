#include "engine/core/registry.h"
#include "game/levels/mission10/mission10.h"
#include "game/mission/level_steps.h"

// The cap comes off once; the bottle stays in the bag, so the code under the
// cap can be looked at again, and its bag icon is the open bottle from now on.
void BagPop10_Cola::Btn_OpenCap() {
  level::Hide(m_CapImage);
  level::Show(m_CapInsideImage);
  level::SetItemSprite(m_MissionBase(), m_BagItemName(), m_OpenSprite);
}

namespace {
const bool kRegistered = [] {
  eng::TypeBuilder<BagPop10_Cola, BagPopBase>("BagPop10_Cola")
      LEVEL_REF(BagPop10_Cola, m_CapImage)
      LEVEL_REF(BagPop10_Cola, m_CapInsideImage)
      LEVEL_FIELD(BagPop10_Cola, m_OpenSprite)
      LEVEL_METHOD(BagPop10_Cola, Btn_OpenCap);
  return true;
}();
}  // namespace
