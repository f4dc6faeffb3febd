#include "engine/core/registry.h"
#include "game/levels/mission7/mission7.h"
#include "game/mission/level_steps.h"

// The box swings open; the open box then leads on to the adjuster (wired in the template).
void Pop7_Ebox::Btn_OpenEBox() {
  level::SetTappable(m_EBoxCloseImage, false);
  level::ShowTappable(m_EBoxOpenImage);
  if (m_PanelMain2) level::Show(m_PanelMain2->m_EBoxOpenImage);
  for (eng::Image* pointer : m_DialImages) level::Show(pointer);
}

namespace {
const bool kRegistered = [] {
  eng::TypeBuilder<Pop7_Ebox, PopBase>("Pop7_Ebox")
      LEVEL_REF(Pop7_Ebox, m_EBoxCloseImage)
      LEVEL_REF(Pop7_Ebox, m_EBoxOpenImage)
      LEVEL_REF(Pop7_Ebox, m_PanelMain2)
      LEVEL_FIELD(Pop7_Ebox, m_DialImages)
      LEVEL_METHOD(Pop7_Ebox, Btn_OpenEBox);
  return true;
}();
}  // namespace
