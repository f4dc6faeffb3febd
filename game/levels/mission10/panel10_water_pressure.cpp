#include <string>

#include "engine/core/registry.h"
#include "engine/ui/ui_tween.h"
#include "game/levels/mission10/mission10.h"
#include "game/mission/level_steps.h"

// A tap turns the switch half a turn clockwise, on and off alike: the turn is
// the difference between the target (-180 on, 0 off) and the angle it shows,
// which reads 0 or 180. The display reads the summed pressure of exactly two
// switches, or of all four; with one or three on it stays blank.
void Panel10_WaterPressure::Btn_SwitchClick(int index) {
  if (index < 0 || index >= int(m_Switchs.size())) return;
  int& state = m_Switchs[index];
  state = (state + 1) % 2;
  if (eng::RectTransform* knob = m_SwitchTrans[index]) {
    eng::ui::complete(knob);  // a turn still running ends first, so the angle read is a resting one
    float target = -180.0f * float(state);
    eng::ui::rotate(knob, target - knob->rotation(), 0.1f, eng::RotateMode::Relative);
  }
  // The room's picture of the board lies behind this view: it takes the new
  // position at once.
  if (eng::RectTransform* copy = m_MirrorSwitchTrans[index]) copy->setRotation(-180.0f * float(state));
  int on = 0, sum = 0;
  for (size_t i = 0; i < m_Switchs.size(); ++i) {
    if (!m_Switchs[i]) continue;
    ++on;
    sum += m_SwitchKeys[i];
  }
  const std::string reading = on == 2 || on == 4 ? std::to_string(sum) : std::string();
  if (m_SwitchText) m_SwitchText->setText(reading);
  if (m_MirrorText) m_MirrorText->setText(reading);
}

const bool Panel10_WaterPressure::kRegistered = [] {
  eng::TypeBuilder<Panel10_WaterPressure, PanelBase>("Panel10_WaterPressure")
      LEVEL_REF(Panel10_WaterPressure, m_SwitchTrans)
      LEVEL_REF(Panel10_WaterPressure, m_SwitchText)
      LEVEL_FIELD(Panel10_WaterPressure, m_Switchs)
      LEVEL_FIELD(Panel10_WaterPressure, m_MirrorSwitchTrans)
      LEVEL_FIELD(Panel10_WaterPressure, m_MirrorText)
      .readonly("m_SwitchsOn",
                [](Panel10_WaterPressure* p) {
                  std::string s;
                  for (int v : p->Switches()) s += char('0' + v);
                  return s;
                })
      LEVEL_METHOD(Panel10_WaterPressure, Btn_SwitchClick);
  return true;
}();
