/*
 * Moves the phone from the shed view into the bag, and registers the computer pictures that
 * Pop8_Computer switches.
 */
#include "engine/core/registry.h"
#include "game/levels/mission8/mission8.h"
#include "game/mission/level_steps.h"

void Panel8_Room::Btn_GetPhone() {
  // The phone starts as a Normal item; scanning the bicycle's code later changes its type to
  // BagPop.
  level::Give(m_Mission, "Phone", ItemType::Normal, m_PhoneSPrite);
  level::Hide(m_PhoneImage);
}

namespace {
const bool kRegistered = [] {
  eng::TypeBuilder<Panel8_Room, PanelBase>("Panel8_Room")
      LEVEL_REF(Panel8_Room, m_PhoneImage)
      LEVEL_FIELD(Panel8_Room, m_PhoneSPrite)
      LEVEL_REF(Panel8_Room, m_Mission)
      LEVEL_FIELD(Panel8_Room, m_DesktopImage)
      LEVEL_FIELD(Panel8_Room, m_PhoneLockImage)
      LEVEL_METHOD(Panel8_Room, Btn_GetPhone);
  return true;
}();
}  // namespace
