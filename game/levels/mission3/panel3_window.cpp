#include "engine/core/registry.h"
#include "game/levels/mission3/mission3.h"
#include "game/mission/level_steps.h"

// Only the tea-soaked note sticks to the glass; the dry note or the tea alone do nothing.
void Panel3_Window::Btn_SetTip() {
  if (!level::Needs(m_Mission, "PaperTea")) return;
  level::ShowUntappable(m_TipImage);
  level::Consume(m_Mission);
  if (m_Mission) level::MirrorShow(m_Mission->m_WindowTipImage);
}

namespace {
const bool kRegistered = [] {
  eng::TypeBuilder<Panel3_Window, PanelBase>("Panel3_Window")
      LEVEL_REF(Panel3_Window, m_TipImage)
      LEVEL_REF(Panel3_Window, m_Mission)
      LEVEL_METHOD(Panel3_Window, Btn_SetTip);
  return true;
}();
}  // namespace
