#include "engine/core/registry.h"
#include "engine/ui/ui_tween.h"
#include "game/bag/window_bag.h"
#include "game/levels/mission9/mission9.h"
#include "game/mission/level_steps.h"
#include "game/ui/extension.h"

void BagPop9_Phone::Password() { mission9::Tint(m_ValueText, mission9::kWhite); }

// The Wi-Fi code: the prompt fades away, the connected picture fades in, and
// from now on the phone is an ingredient in the bag instead of a close-up.
void BagPop9_Phone::Btn_PasswordOk() {
  if (!m_InputField) return;
  if (m_InputField->text() != mission9::kWifiCode) {
    mission9::Tint(m_ValueText, mission9::kWrong);
    return;
  }
  m_InputField->blur();
  level::Fade(m_PasswordBg, 0, 1);
  Extension::HideText(m_ValueText, false);
  level::Fade(m_PlaceHolderText, 0, 1);
  level::Fade(m_WifiImage, 1, 1);
  m_WifiConnection_ = true;
  Window_Bag* bag = level::Bag(m_Mission);
  if (bag && bag->m_SelectedItem() && bag->m_SelectedItem()->m_Info()) {
    bag->m_SelectedItem()->m_Info()->m_ItemType = ItemType::Combi;
  }
}

namespace {
const bool kRegistered = [] {
  eng::TypeBuilder<BagPop9_Phone, BagPopBase>("BagPop9_Phone")
      LEVEL_FIELD(BagPop9_Phone, m_PasswordBg)
      LEVEL_FIELD(BagPop9_Phone, m_WifiImage)
      LEVEL_FIELD(BagPop9_Phone, m_EnterTrigger)
      LEVEL_FIELD(BagPop9_Phone, m_InputField)
      LEVEL_FIELD(BagPop9_Phone, m_ValueText)
      LEVEL_FIELD(BagPop9_Phone, m_PlaceHolderText)
      LEVEL_FIELD(BagPop9_Phone, m_Mission)
      .readonly("m_WifiConnection", [](BagPop9_Phone* p) { return p->m_WifiConnection(); })
      LEVEL_METHOD(BagPop9_Phone, Password)
      LEVEL_METHOD(BagPop9_Phone, Btn_PasswordOk);
  return true;
}();
}  // namespace
