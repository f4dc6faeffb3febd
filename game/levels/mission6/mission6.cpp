/*
 * Handles the kitchen's dish pick-up and its door. The door opens the m_PopDoor pop while
 * m_DoorOpen is false and finishes the level once it is true; the flag is only read here.
 */
#include "game/levels/mission6/mission6.h"

#include "engine/core/registry.h"
#include "game/mission/level_steps.h"

void Mission6::Btn_GetDish() {
  // Taking the dish shows this image rather than hiding it, and leaves it untappable.
  level::ShowUntappable(m_DishImage);
  level::Give(this, "Dish", ItemType::Normal, m_DishSprite);
}

void Mission6::Btn_DoorClick() {
  if (m_DoorOpen) {
    level::Finish();
    return;
  }
  // With no pop set, a tap on the closed door does nothing.
  if (m_PopDoor) m_PopDoor->Open();
}

namespace {
const bool kRegistered = [] {
  eng::TypeBuilder<Mission6, MissionBase>("Mission6")
      LEVEL_REF(Mission6, m_DishImage)
      LEVEL_REF(Mission6, m_DoorOpenImage)
      LEVEL_REF(Mission6, m_SinkDishImage)
      LEVEL_REF(Mission6, m_OvenInsideImage)
      LEVEL_REF(Mission6, m_OvenDoorOpenImage)
      LEVEL_REF(Mission6, m_OvenMeatImage)
      LEVEL_REF(Mission6, m_OvenGlassImage)
      LEVEL_FIELD(Mission6, m_OvenMeatCookedSprite)
      LEVEL_REF(Mission6, m_OvenKnobs)
      LEVEL_FIELD(Mission6, m_DishSprite)
      LEVEL_REF(Mission6, m_PopDoor)
      LEVEL_FIELD(Mission6, m_DoorOpen)
      LEVEL_METHOD(Mission6, Btn_GetDish)
      LEVEL_METHOD(Mission6, Btn_DoorClick);
  return true;
}();
}  // namespace
