#include <string>

#include "engine/core/registry.h"
#include "game/levels/mission4/mission4.h"
#include "game/mission/level_steps.h"

void Panel4_Computer::Btn_OpenComputer() {
  level::SetTappable(m_OpenTrigger, false);  // the computer switches on once
  level::Fade(m_LightImage, 1, 1);
  level::Fade(m_LoginImage, 1, 1);
  level::Fade(m_PlaceHolderText, 0.5f, 0.5f, false);
  level::SetTappable(m_LoginText, true);
  level::SetTappable(m_LoginTrigger, true);
  if (m_Mission) level::MirrorShow(m_Mission->m_ComputerOnImage);
}

// Any change of the typed text takes back the red (and the cross) of a wrong attempt.
void Panel4_Computer::Btn_ValueChanged() { level::Retype(m_LoginInput, m_LoginText, eng::Color::white()); }

void Panel4_Computer::Btn_Login() {
  std::string typed = level::Lower(m_LoginInput ? m_LoginInput->text() : std::string());
  if (typed != kPassword) {
    // The text stays as typed, in red and crossed out, until the player changes it.
    level::Reject(m_LoginInput, m_LoginText, {1, 0, 0, 1});
    return;
  }
  level::Fade(m_LoginText, 0, 1);
  level::Fade(m_LoginImage, 0, 1);
  level::ShowTappable(m_MusicImage);
  level::SetTappable(m_LoginText, false);
  level::SetTappable(m_LoginTrigger, false);
  if (m_Mission) level::MirrorShow(m_Mission->m_ComputerMusicImage);
}

namespace {
const bool kRegistered = [] {
  eng::TypeBuilder<Panel4_Computer, PanelBase>("Panel4_Computer")
      LEVEL_REF(Panel4_Computer, m_LightImage)
      LEVEL_REF(Panel4_Computer, m_OpenTrigger)
      LEVEL_REF(Panel4_Computer, m_LoginTrigger)
      LEVEL_REF(Panel4_Computer, m_LoginImage)
      LEVEL_REF(Panel4_Computer, m_MusicImage)
      LEVEL_REF(Panel4_Computer, m_LoginInput)
      LEVEL_REF(Panel4_Computer, m_LoginText)
      LEVEL_REF(Panel4_Computer, m_PlaceHolderText)
      LEVEL_REF(Panel4_Computer, m_Mission)
      LEVEL_METHOD(Panel4_Computer, Btn_OpenComputer)
      LEVEL_METHOD(Panel4_Computer, Btn_ValueChanged)
      LEVEL_METHOD(Panel4_Computer, Btn_Login);
  return true;
}();
}  // namespace
