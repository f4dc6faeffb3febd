#include "game/levels/mission9/mission9.h"

#include <memory>

#include "engine/core/registry.h"
#include "engine/ui/ui_tween.h"
#include "game/bag/window_bag.h"
#include "game/core/managers.h"
#include "game/mission/level_steps.h"
#include "game/ui/extension.h"

// The phone is already in the bag when the room opens: no flying picture and
// no pick-up chime for it, and the chime is back for the next item.
void Mission9::Open() {
  MissionBase::Open();
  SoundManager* sound = SoundManager::Instance;
  if (sound) sound->m_PlayItemSound = false;
  if (Window_Bag* bag = level::Bag(this)) {
    bag->GetItem(std::make_shared<ItemInfo>("Phone", m_PhoneSprite, ItemType::BagPop, nullptr), false);
  }
  if (sound) sound->m_PlayItemSound = true;
}

// A resumed room brings the finished cake back as it was, but not its glow: an
// endless loop is an animation, not state a saved room holds.
void Mission9::start() {
  if (m_SetCandle && !m_GetCake) GlowCake();
}

// The finished cake asks to be taken: it glows and sparkles, on and off, until
// the next tap on the table hands it over. From dark, so a resumed room (which
// kept the glow's alpha of the moment) pulses as fully as a fresh one.
void Mission9::GlowCake() {
  if (!m_CakeReadyImage) return;
  Extension::InVisiable(m_CakeReadyImage);
  eng::ui::fade(m_CakeReadyImage, 1, 0.7f)->setLoops(-1, eng::LoopType::Yoyo);
}

void Mission9::Btn_GetCake() {
  level::Give(this, "Cake", ItemType::Normal, m_CakeSprite);
  level::ShowUntappable(m_CakeImage);
}

void Mission9::Btn_GetCandle() {
  level::Give(this, "Candle", ItemType::Normal, m_CandleSprite);
  level::ShowUntappable(m_CandleImage);
}

// The party table takes the cake, then the cream, then the candle, each only
// in its turn; the tap after the candle hands back the finished cake. The
// receipt prints once both the cake and the login are done.
void Mission9::Btn_SetCake() {
  if (!m_SetCake) {
    if (!level::Needs(this, "Cake")) return;
    level::Consume(this);
    level::Show(m_TableCakeImage);
    m_SetCake = true;
    return;
  }
  if (!m_SetCream) {
    if (!level::Needs(this, "Cream")) return;
    level::Consume(this);
    level::Show(m_TableCreamImage);
    m_SetCream = true;
    return;
  }
  if (!m_SetCandle) {
    if (!level::Needs(this, "Candle")) return;
    level::Consume(this);
    level::Show(m_TableCandleImage);
    m_SetCandle = true;
    GlowCake();
    return;
  }
  level::Give(this, "Cake", ItemType::Normal, m_FullCakeSprite);
  level::SetTappable(m_TableTrigger, false);
  level::Hide(m_TableCakeImage);
  level::Hide(m_TableCreamImage);
  level::Hide(m_TableCandleImage);
  if (m_CakeReadyImage) eng::ui::kill(m_CakeReadyImage);
  level::Hide(m_CakeReadyImage);
  m_GetCake = true;
  if (PanelComputerTable && PanelComputerTable->m_PasswordOk) PanelComputerTable->PrintReceipt();
}

void Mission9::Btn_DoorClick() { level::Finish(); }

const bool Mission9::kRegistered = [] {
  eng::TypeBuilder<Mission9, MissionBase>("Mission9")
      LEVEL_REF(Mission9, m_CakeImage)
      LEVEL_REF(Mission9, m_CandleImage)
      LEVEL_REF(Mission9, m_TableTrigger)
      LEVEL_REF(Mission9, m_TableCakeImage)
      LEVEL_REF(Mission9, m_TableCreamImage)
      LEVEL_REF(Mission9, m_TableCandleImage)
      LEVEL_REF(Mission9, m_DoorOpenImage)
      LEVEL_FIELD(Mission9, m_PhoneSprite)
      LEVEL_FIELD(Mission9, m_CakeSprite)
      LEVEL_FIELD(Mission9, m_CandleSprite)
      LEVEL_FIELD(Mission9, m_FullCakeSprite)
      LEVEL_FIELD(Mission9, m_SetCake)
      LEVEL_FIELD(Mission9, m_SetCream)
      LEVEL_FIELD(Mission9, m_SetCandle)
      LEVEL_FIELD(Mission9, m_GetCake)
      LEVEL_REF(Mission9, PanelComputerTable)
      LEVEL_FIELD(Mission9, m_FridgeOpenImage)
      LEVEL_FIELD(Mission9, m_CreamGoneImage)
      LEVEL_FIELD(Mission9, m_ReaderOkImage)
      LEVEL_FIELD(Mission9, m_ScreenPayImage)
      LEVEL_FIELD(Mission9, m_ScreenPaidImage)
      LEVEL_FIELD(Mission9, m_DrawerOpenImage)
      LEVEL_FIELD(Mission9, m_CardGoneImage)
      LEVEL_FIELD(Mission9, m_ReceiptOutImage)
      LEVEL_FIELD(Mission9, m_CakeReadyImage)
      LEVEL_METHOD(Mission9, Btn_GetCake)
      LEVEL_METHOD(Mission9, Btn_GetCandle)
      LEVEL_METHOD(Mission9, Btn_SetCake)
      LEVEL_METHOD(Mission9, Btn_DoorClick);
  return true;
}();
