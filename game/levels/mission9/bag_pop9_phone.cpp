#include "engine/core/registry.h"
#include "engine/ui/ui_tween.h"
#include "game/bag/window_bag.h"
#include "game/levels/mission9/mission9.h"
#include "game/mission/level_steps.h"
#include "game/ui/extension.h"

void BagPop9_Phone::Password() { level::Retype(m_InputField, m_ValueText, mission9::kWhite); }

// The Wi-Fi code: the prompt fades away, the connected picture fades in, and
// from now on the phone is an ingredient in the bag instead of a close-up.
void BagPop9_Phone::Btn_PasswordOk() {
  if (!m_InputField) return;
  if (m_InputField->text() != mission9::kWifiCode) {
    level::Reject(m_InputField, m_ValueText, mission9::kWrong);
    return;
  }
  m_InputField->blur();
  level::Fade(m_PasswordBg, 0, 1);
  Extension::HideText(m_ValueText, false);
  level::Fade(m_PlaceHolderText, 0, 1);
  level::Fade(m_WifiImage, 1, 1);
  m_WifiConnection_ = true;
  // The phone's own record, found by the name this pop was opened for: while
  // the pop is open the player may have selected another item in the bag, and
  // turning that one into an ingredient would leave the phone a close-up for
  // good, with no way to scan the receipt.
  Window_Bag* bag = level::Bag(m_Mission);
  BagItem* phone = nullptr;
  if (bag && bag->HasItem(m_BagItemName(), phone) && phone->m_Info()) phone->m_Info()->m_ItemType = ItemType::Combi;
}

const bool BagPop9_Phone::kRegistered = [] {
  eng::TypeBuilder<BagPop9_Phone, BagPopBase>("BagPop9_Phone")
      LEVEL_REF(BagPop9_Phone, m_PasswordBg)
      LEVEL_REF(BagPop9_Phone, m_WifiImage)
      LEVEL_REF(BagPop9_Phone, m_EnterTrigger)
      LEVEL_REF(BagPop9_Phone, m_InputField)
      LEVEL_REF(BagPop9_Phone, m_ValueText)
      LEVEL_REF(BagPop9_Phone, m_PlaceHolderText)
      LEVEL_REF(BagPop9_Phone, m_Mission)
      .field("m_WifiConnection", &BagPop9_Phone::m_WifiConnection_)
      LEVEL_METHOD(BagPop9_Phone, Password)
      LEVEL_METHOD(BagPop9_Phone, Btn_PasswordOk);
  return true;
}();
