#include <algorithm>
#include <cctype>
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

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}

// Red for a wrong entry, white while typing. The alpha stays: a text that is
// still hidden must not appear because of a colour change.
void Tint(eng::Text* text, float r, float g, float b) {
  if (!text) return;
  text->setColor({r, g, b, text->alpha()});
}

}  // namespace

void Pop8_Computer::TextChange() {
  Tint(m_ValueText, 1, 1, 1);
  Tint(m_ValueText2, 1, 1, 1);
}

void Pop8_Computer::Btn_PasswordEnter() {
  if (!m_InputField || Lower(m_InputField->text()) != kLoginWord) {
    Tint(m_ValueText, 1, 0, 0);
    return;
  }
  level::SetTappable(m_OkTrigger, false);
  level::SetTappable(m_ValueText, false);
  level::SetTappable(m_OkTrigger2, true);
  Extension::ShowText(m_ValueText2, true);
  Extension::ShowText(m_PlaceHolderText2);
  Extension::ShowImage(m_OpenImage);
  Extension::ShowImage(m_PhoneLockImage);
}

void Pop8_Computer::Btn_PasswordEnter2() {
  if (!m_InputField2 || m_InputField2->text() != kPhoneCode) {
    Tint(m_ValueText2, 1, 0, 0);
    return;
  }
  Extension::HideText(m_ValueText2, false);
  Extension::HideText(m_PlaceHolderText2);
  level::SetTappable(m_OkTrigger2, false);
  // The phone's note is there at once the next time it is opened.
  if (m_BagPopPhone) Extension::Visiable(m_BagPopPhone->m_TipImage);
  Extension::HideImage(m_PhoneLockImage);
}

namespace {
const bool kRegistered = [] {
  eng::TypeBuilder<Pop8_Computer, PopBase>("Pop8_Computer")
      LEVEL_FIELD(Pop8_Computer, m_OpenImage)
      LEVEL_FIELD(Pop8_Computer, m_OkTrigger)
      LEVEL_FIELD(Pop8_Computer, m_OkTrigger2)
      LEVEL_FIELD(Pop8_Computer, m_PhoneLockImage)
      LEVEL_FIELD(Pop8_Computer, m_InputField2)
      LEVEL_FIELD(Pop8_Computer, m_InputField)
      LEVEL_FIELD(Pop8_Computer, m_ValueText)
      LEVEL_FIELD(Pop8_Computer, m_PlaceHolderText)
      LEVEL_FIELD(Pop8_Computer, m_ValueText2)
      LEVEL_FIELD(Pop8_Computer, m_PlaceHolderText2)
      LEVEL_FIELD(Pop8_Computer, m_BagPopPhone)
      LEVEL_METHOD(Pop8_Computer, TextChange)
      LEVEL_METHOD(Pop8_Computer, Btn_PasswordEnter)
      LEVEL_METHOD(Pop8_Computer, Btn_PasswordEnter2);
  return true;
}();
}  // namespace
