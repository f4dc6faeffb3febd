#include "engine/core/registry.h"
#include "game/core/managers.h"
#include "game/levels/mission10/mission10.h"
#include "game/mission/level_steps.h"
#include "game/ui/ui_root.h"
#include "game/ui/window_manager.h"
#include "game/windows/window_chat.h"

// Runs once, the first time the ending view opens. The navigation buttons stay
// hidden from then on: the only way on is the view's own button.
void Panel10_End::start() {
  if (WindowManager* windows = WindowManager::Instance()) windows->CloseWindow(WindowName::Window_Bag);
  if (UIRoot* root = UIRoot::Instance()) {
    for (eng::GameObject* go : {root->m_HomeBtnGo, root->m_HelpBtnGo, root->m_PanelCloseGo})
      if (go) go->setActive(false);
  }
  if (m_Ended) return;
  m_Ended = true;
  if (m_Mission && m_Mission->m_Chat() && m_Mission->m_ChatDatas.size() > 1)
    m_Mission->m_Chat()->OpenWindow(m_Mission->m_ChatDatas[1], nullptr);
}

void Panel10_End::Btn_GoNext() { level::Finish(); }

namespace {
const bool kRegistered = [] {
  eng::TypeBuilder<Panel10_End, PanelBase>("Panel10_End")
      LEVEL_REF(Panel10_End, m_Mission)
      LEVEL_FIELD(Panel10_End, m_Ended)
      LEVEL_METHOD(Panel10_End, Btn_GoNext);
  return true;
}();
}  // namespace
