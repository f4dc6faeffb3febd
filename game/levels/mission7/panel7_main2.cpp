/*
 * Takes the television from dark to smashed: OpenTV lights it, the right code replaces the code
 * screen with the man, and the broom breaks it. The room's view of the set is updated through
 * m_Mission.
 */
#include "engine/core/registry.h"
#include "engine/ui/ui_tween.h"
#include "game/levels/mission7/mission7.h"
#include "game/mission/level_steps.h"
#include "game/ui/extension.h"

void Panel7_Main2::Btn_GetBroom() {
  level::Give(m_Mission, "Broom", ItemType::Normal, m_BroomSprite);
  level::Hide(m_BroomImage);
}

// Called by the socket and by the adjuster; the set lights when the second of
// the two has been done, whichever it is.
void Panel7_Main2::OpenTV() {
  // A caller has to set its own flag before calling: with m_SetRope true and m_AdjustE still
  // false, this returns and the set stays dark.
  if (!m_SetRope || !m_AdjustE) return;
  Extension::ShowImage(m_TVImage);
  if (m_PlaceHoderText) {
    // Ends a fade still running on this text, so that two do not work on it at once.
    eng::ui::complete(m_PlaceHoderText);
    eng::ui::fade(m_PlaceHoderText, 0.8f, 1.0f);
  }
  Extension::ShowText(m_InputText, true);
  level::SetTappable(m_TVOkTrigger, true);
  if (m_Mission) level::Show(m_Mission->m_TVOnImage);
}

void Panel7_Main2::InputFieldValueChanged() { level::Retype(m_InputField, m_InputText, eng::Color::white()); }

void Panel7_Main2::Btn_PasswordOk() {
  if (!m_InputField) return;
  // The text is compared whole, as a string: "86042" is rejected, and the code screen stays up for
  // another try.
  if (m_InputField->text() != mission7::kTVCode) {
    level::Reject(m_InputField, m_InputText, mission7::kWrong);
    return;
  }
  m_InputField->blur();
  Extension::HideImage(m_TVImage);
  Extension::HideText(m_PlaceHoderText);
  Extension::HideText(m_InputText, false);
  level::SetTappable(m_TVOkTrigger, false);
  // The man becomes tappable only after the code is accepted, which puts the broom step after the
  // code step.
  level::ShowTappable(m_TVManImage);
}

// The broom on the man: the screen breaks, and what was inside the set shows.
void Panel7_Main2::Btn_BrokenTV() {
  // This check comes before any change: without the broom, nothing is consumed and the man stays.
  if (!level::Needs(m_Mission, "Broom")) return;
  level::Consume(m_Mission);
  level::Hide(m_TVManImage);
  level::Show(m_TVBrokenImage);
  // The close-up is already broken at this point; only the room's light and shards need the
  // mission.
  if (!m_Mission) return;
  level::Hide(m_Mission->m_TVOnImage);
  level::Show(m_Mission->m_TVBrokenImage);
}

namespace {
const bool kRegistered = [] {
  eng::TypeBuilder<Panel7_Main2, PanelBase>("Panel7_Main2")
      LEVEL_REF(Panel7_Main2, m_EBoxOpenImage)
      LEVEL_REF(Panel7_Main2, m_TVRopeImage)
      LEVEL_REF(Panel7_Main2, m_BroomImage)
      LEVEL_REF(Panel7_Main2, m_TVImage)
      LEVEL_REF(Panel7_Main2, m_TVManImage)
      LEVEL_REF(Panel7_Main2, m_TVBrokenImage)
      LEVEL_REF(Panel7_Main2, m_TVOkTrigger)
      LEVEL_FIELD(Panel7_Main2, m_BroomSprite)
      LEVEL_REF(Panel7_Main2, m_InputField)
      LEVEL_REF(Panel7_Main2, m_InputText)
      LEVEL_REF(Panel7_Main2, m_PlaceHoderText)
      LEVEL_REF(Panel7_Main2, m_Mission)
      LEVEL_FIELD(Panel7_Main2, m_SetRope)
      LEVEL_FIELD(Panel7_Main2, m_AdjustE)
      LEVEL_METHOD(Panel7_Main2, Btn_GetBroom)
      LEVEL_METHOD(Panel7_Main2, OpenTV)
      LEVEL_METHOD(Panel7_Main2, InputFieldValueChanged)
      LEVEL_METHOD(Panel7_Main2, Btn_PasswordOk)
      LEVEL_METHOD(Panel7_Main2, Btn_BrokenTV);
  return true;
}();
}  // namespace
