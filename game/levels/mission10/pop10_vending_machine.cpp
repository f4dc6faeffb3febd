#include "engine/core/registry.h"
#include "engine/ui/ui_tween.h"
#include "game/levels/mission10/mission10.h"
#include "game/mission/level_steps.h"
#include "game/ui/extension.h"

namespace {

// How long the screen shows its cross after a wrong sequence, before the empty
// entry comes back: longer than the buttons' red flash, so it is seen.
constexpr float kCrossSeconds = 0.6f;
constexpr float kCrossFade = 0.2f;

// The screen's mark for a press: the arrow of its button.
const char* Arrow(char code) {
  switch (code) {
    case 'U': return "\u2B06";
    case 'D': return "\u2B07";
    case 'L': return "\u2B05";
    case 'R': return "\u27A1";
    default: return "?";
  }
}

}  // namespace

// Up, right, right, down, left, down, up: the arrows on the tag inside the fire
// hydrant cabinet, as the machine's buttons pass them.
Pop10_VendingMachine::Pop10_VendingMachine() : m_Key("URRDLDU") {}

void Pop10_VendingMachine::Btn_SetCoin() {
  if (!level::Needs(m_Mission, "Coin")) return;
  level::Consume(m_Mission);
  level::SetTappable(m_CoinTrigger, false);
  for (eng::Image* button : m_DirectionTriggers) level::SetTappable(button, true);
  // The screen stops asking for a coin and shows the places of the sequence.
  level::Hide(m_CoinPromptImage);
  ShowPresses();
}

// An arrow for every press so far, a ring for every press still to come; four
// places on the first line, the rest on the second.
void Pop10_VendingMachine::ShowPresses() {
  if (!m_PressText) return;
  std::string s;
  for (size_t i = 0; i < m_Key.size(); ++i) {
    if (i == 4) s += "\n";
    else if (i > 0) s += " ";
    s += i < m_myKey.size() ? Arrow(m_myKey[i]) : "\u25CB";
  }
  m_PressText->setText(s);
}

// A wrong sequence is only known once it is as long as the right one: then
// every button flashes red twice and the entry starts over. The screen says so
// without the colour: a cross over the places, which then empty.
void Pop10_VendingMachine::Btn_DirectionClick(std::string index) {
  // A press while the cross is up ends it at once: this press starts the new entry.
  if (m_ResultText) eng::ui::complete(m_ResultText);
  if (m_PressText) eng::ui::complete(m_PressText);
  m_myKey += index;
  if (m_myKey == m_Key) {
    for (eng::Image* button : m_DirectionTriggers) level::SetTappable(button, false);
    level::Show(m_TrayOpenImage);
    if (m_Mission) {
      level::Show(m_Mission->m_MachineOpenImage);
      level::SetTappable(m_Mission->m_ColaImage, true);
      level::ShowTappable(m_Mission->m_MachineColaImage);
    }
    ShowPresses();
    if (m_ResultText) m_ResultText->setText("\u2714");
    Extension::InVisiable(m_PressText);
    Extension::Visiable(m_ResultText);
    m_IsOver = true;
    return;
  }
  if (m_myKey.size() < m_Key.size()) {
    ShowPresses();
    return;
  }
  for (eng::Image* button : m_DirectionTriggers) {
    if (!button) continue;
    eng::ui::complete(button);  // a flash still running is back at the button's own colour
    eng::Color red{1, 0, 0, button->color().a};
    eng::ui::color(button, red, 0.1f)->setLoops(4, eng::LoopType::Yoyo);
  }
  m_myKey.clear();
  ShowPresses();
  if (m_ResultText) {
    m_ResultText->setText("\u2718");
    Extension::Visiable(m_ResultText);
    eng::ui::fade(m_ResultText, 0, kCrossFade)->setDelay(kCrossSeconds);
  }
  if (m_PressText) {
    Extension::InVisiable(m_PressText);
    eng::ui::fade(m_PressText, 1, kCrossFade)->setDelay(kCrossSeconds);
  }
}

const bool Pop10_VendingMachine::kRegistered = [] {
  eng::TypeBuilder<Pop10_VendingMachine, PopBase>("Pop10_VendingMachine")
      LEVEL_REF(Pop10_VendingMachine, m_CoinTrigger)
      LEVEL_REF(Pop10_VendingMachine, m_DirectionTriggers)
      LEVEL_REF(Pop10_VendingMachine, m_Mission)
      LEVEL_FIELD(Pop10_VendingMachine, m_myKey)
      LEVEL_FIELD(Pop10_VendingMachine, m_CoinPromptImage)
      LEVEL_FIELD(Pop10_VendingMachine, m_PressText)
      LEVEL_FIELD(Pop10_VendingMachine, m_ResultText)
      LEVEL_FIELD(Pop10_VendingMachine, m_TrayOpenImage)
      LEVEL_METHOD(Pop10_VendingMachine, Btn_SetCoin)
      LEVEL_METHOD(Pop10_VendingMachine, Btn_DirectionClick);
  return true;
}();
