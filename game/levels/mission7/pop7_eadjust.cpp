#include <string>

#include "engine/core/registry.h"
#include "engine/ui/ui_tween.h"
#include "game/levels/mission7/mission7.h"
#include "game/mission/level_steps.h"

void Pop7_EAdjust::start() {
  // m_ItemTrans follows the order of m_ItemTriggers, and a missing trigger leaves a null that
  // Btn_ItemClick() skips.
  for (size_t i = 0; i < m_ItemTriggers.size(); ++i)
    m_ItemTrans[i] = m_ItemTriggers[i] ? m_ItemTriggers[i]->gameObject()->rect() : nullptr;
}

int Pop7_EAdjust::Total() const {
  int total = 0;
  // m_myKey holds positions in m_keys, not the values themselves.
  for (int p : m_myKey) total += m_keys[p];
  return total;
}

// A tap moves the dial on to its next value and turns it a quarter turn
// clockwise; the total of the three values is checked after every tap.
void Pop7_EAdjust::Btn_ItemClick(int index) {
  if (index < 0 || index >= int(m_myKey.size())) return;
  int& position = m_myKey[index];
  position = (position + 1) % int(m_keys.size());
  if (m_ItemTexts[index]) m_ItemTexts[index]->setText(std::to_string(m_keys[position]));
  if (eng::RectTransform* dial = m_ItemTrans[index]) {
    eng::ui::complete(dial);
    eng::ui::rotate(dial, -90.0f, 0.1f, eng::RotateMode::Relative);
  }
  // The box's own small dials lie behind this close-up: they take the new
  // position at once.
  for (size_t k = index; k < m_MirrorDials.size(); k += m_myKey.size())
    if (m_MirrorDials[k]) m_MirrorDials[k]->gameObject()->rect()->setRotation(-90.0f * float(position));
  if (Total() != m_key) return;
  for (eng::Image* trigger : m_ItemTriggers) level::SetTappable(trigger, false);
  if (m_ValueText) m_ValueText->setText(mission7::kTVCode);
  for (eng::Text* display : m_MirrorDisplays)
    if (display) display->setText(mission7::kTVCode);
  if (!m_PanelMain2) return;
  m_PanelMain2->m_AdjustE = true;
  m_PanelMain2->OpenTV();
}

const bool Pop7_EAdjust::kRegistered = [] {
  eng::TypeBuilder<Pop7_EAdjust, PopBase>("Pop7_EAdjust")
      LEVEL_REF(Pop7_EAdjust, m_ItemTriggers)
      LEVEL_REF(Pop7_EAdjust, m_ItemTexts)
      LEVEL_REF(Pop7_EAdjust, m_ValueText)
      LEVEL_REF(Pop7_EAdjust, m_PanelMain2)
      LEVEL_FIELD(Pop7_EAdjust, m_myKey)
      LEVEL_FIELD(Pop7_EAdjust, m_MirrorDials)
      LEVEL_FIELD(Pop7_EAdjust, m_MirrorDisplays)
      .readonly("m_Total", [](Pop7_EAdjust* p) { return p->Total(); })
      LEVEL_METHOD(Pop7_EAdjust, Btn_ItemClick);
  return true;
}();
