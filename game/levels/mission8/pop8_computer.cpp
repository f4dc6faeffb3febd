/*
 * Runs the two prompts of the computer close-up in sequence, first the login word and then the
 * phone code. Accepting the first retires its button and enables the second; accepting the second
 * reveals the tip image in the phone's bag close-up. The shed view behind is updated at both
 * steps, the courtyard's screen only at the login.
 */
#include <string>

#include "engine/core/registry.h"
#include "game/levels/mission8/mission8.h"
#include "game/mission/level_steps.h"
#include "game/ui/extension.h"

namespace {

// The dog's name, on the kennel's plate in the courtyard (any letter case).
const char* const kLoginWord = "cookie";
// The pot digits in the order of the plant icons of the phone-unlock window.
const char* const kPhoneCode = "317582";

}  // namespace

// One handler covers both prompts, so each call treats both inputs, whichever of them changed.
void Pop8_Computer::TextChange() {
  level::Retype(m_InputField, m_ValueText, eng::Color::white());
  level::Retype(m_InputField2, m_ValueText2, eng::Color::white());
}

void Pop8_Computer::Btn_PasswordEnter() {
  // The typed text is lowered before the comparison, so "Cookie" and "COOKIE" both match.
  if (!m_InputField || level::Lower(m_InputField->text()) != kLoginWord) {
    level::Reject(m_InputField, m_ValueText, {1, 0, 0, 1});
    return;
  }
  // Taps pass from the first button to the second here, so an accepted login can't be confirmed
  // again.
  level::SetTappable(m_OkTrigger, false);
  level::SetTappable(m_ValueText, false);
  level::SetTappable(m_OkTrigger2, true);
  Extension::ShowText(m_ValueText2, true);
  Extension::ShowText(m_PlaceHolderText2);
  Extension::ShowImage(m_OpenImage);
  Extension::ShowImage(m_PhoneLockImage);
  if (m_PanelRoom) {
    level::Show(m_PanelRoom->m_DesktopImage);
    level::Show(m_PanelRoom->m_PhoneLockImage);
    if (m_PanelRoom->m_Mission) level::Show(m_PanelRoom->m_Mission->m_ComputerScreenImage);
  }
}

void Pop8_Computer::Btn_PasswordEnter2() {
  // Compared as typed, since the code holds only digits and has no letter case to level out.
  if (!m_InputField2 || m_InputField2->text() != kPhoneCode) {
    level::Reject(m_InputField2, m_ValueText2, {1, 0, 0, 1});
    return;
  }
  Extension::HideText(m_ValueText2, false);
  Extension::HideText(m_PlaceHolderText2);
  level::SetTappable(m_OkTrigger2, false);
  // The phone's note is there at once the next time it is opened.
  if (m_BagPopPhone) Extension::Visiable(m_BagPopPhone->m_TipImage);
  // Only the lock window goes, here and in the shed view; the desktop pictures shown at the login
  // stay up.
  Extension::HideImage(m_PhoneLockImage);
  if (m_PanelRoom) Extension::HideImage(m_PanelRoom->m_PhoneLockImage);
}

namespace {
const bool kRegistered = [] {
  eng::TypeBuilder<Pop8_Computer, PopBase>("Pop8_Computer")
      LEVEL_REF(Pop8_Computer, m_OpenImage)
      LEVEL_REF(Pop8_Computer, m_OkTrigger)
      LEVEL_REF(Pop8_Computer, m_OkTrigger2)
      LEVEL_REF(Pop8_Computer, m_PhoneLockImage)
      LEVEL_REF(Pop8_Computer, m_InputField2)
      LEVEL_REF(Pop8_Computer, m_InputField)
      LEVEL_REF(Pop8_Computer, m_ValueText)
      LEVEL_REF(Pop8_Computer, m_PlaceHolderText)
      LEVEL_REF(Pop8_Computer, m_ValueText2)
      LEVEL_REF(Pop8_Computer, m_PlaceHolderText2)
      LEVEL_REF(Pop8_Computer, m_BagPopPhone)
      LEVEL_FIELD(Pop8_Computer, m_PanelRoom)
      LEVEL_METHOD(Pop8_Computer, TextChange)
      LEVEL_METHOD(Pop8_Computer, Btn_PasswordEnter)
      LEVEL_METHOD(Pop8_Computer, Btn_PasswordEnter2);
  return true;
}();
}  // namespace
