/*
 * Registers Mission2 and its three room-view image references during static initialisation, as the
 * initialiser of a constant.
 */
#include "game/levels/mission2/mission2.h"

#include "engine/core/registry.h"
#include "game/mission/level_steps.h"

namespace {
const bool kRegistered = [] {
  eng::TypeBuilder<Mission2, MissionBase>("Mission2")
      LEVEL_REF(Mission2, m_LipStickIamge)
      LEVEL_REF(Mission2, m_DoorOpenImage)
      LEVEL_REF(Mission2, m_PiggyPaperImage);
  return true;
}();
}  // namespace
