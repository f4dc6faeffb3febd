/*
 * Registers BagPop8_Phone with its one image reference, which Pop8_Computer makes visible once the
 * phone code matches.
 */
#include "engine/core/registry.h"
#include "game/levels/mission8/mission8.h"
#include "game/mission/level_steps.h"

namespace {
const bool kRegistered = [] {
  eng::TypeBuilder<BagPop8_Phone, BagPopBase>("BagPop8_Phone")
      LEVEL_REF(BagPop8_Phone, m_TipImage);
  return true;
}();
}  // namespace
