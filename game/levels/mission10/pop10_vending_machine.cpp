#include "engine/core/registry.h"
#include "engine/ui/ui_tween.h"
#include "game/levels/mission10/mission10.h"
#include "game/mission/level_steps.h"

// Up, right, right, down, left, down, up: the arrows on the tag inside the fire
// hydrant cabinet, as the machine's buttons pass them.
Pop10_VendingMachine::Pop10_VendingMachine() : m_Key("URRDLDU") {}

void Pop10_VendingMachine::Btn_SetCoin() {
  if (!level::Needs(m_Mission, "Coin")) return;
  level::Consume(m_Mission);
  level::SetTappable(m_CoinTrigger, false);
  for (eng::Image* button : m_DirectionTriggers) level::SetTappable(button, true);
}

// A wrong sequence is only known once it is as long as the right one: then
// every button flashes red twice and the entry starts over.
void Pop10_VendingMachine::Btn_DirectionClick(std::string index) {
  m_myKey += index;
  if (m_myKey == m_Key) {
    for (eng::Image* button : m_DirectionTriggers) level::SetTappable(button, false);
    if (m_Mission) {
      level::Show(m_Mission->m_MachineOpenImage);
      level::SetTappable(m_Mission->m_ColaImage, true);
    }
    m_IsOver = true;
    return;
  }
  if (m_myKey.size() < m_Key.size()) return;
  for (eng::Image* button : m_DirectionTriggers) {
    if (!button) continue;
    eng::ui::complete(button);  // a flash still running is back at the button's own colour
    eng::Color red{1, 0, 0, button->color().a};
    eng::ui::color(button, red, 0.1f)->setLoops(4, eng::LoopType::Yoyo);
  }
  m_myKey.clear();
}

const bool Pop10_VendingMachine::kRegistered = [] {
  eng::TypeBuilder<Pop10_VendingMachine, PopBase>("Pop10_VendingMachine")
      LEVEL_REF(Pop10_VendingMachine, m_CoinTrigger)
      LEVEL_REF(Pop10_VendingMachine, m_DirectionTriggers)
      LEVEL_REF(Pop10_VendingMachine, m_Mission)
      LEVEL_FIELD(Pop10_VendingMachine, m_myKey)
      LEVEL_METHOD(Pop10_VendingMachine, Btn_SetCoin)
      LEVEL_METHOD(Pop10_VendingMachine, Btn_DirectionClick);
  return true;
}();
