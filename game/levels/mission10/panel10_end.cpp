#include "engine/core/registry.h"
#include "game/core/managers.h"
#include "game/levels/mission10/mission10.h"
#include "game/mission/level_steps.h"
#include "game/ui/ui_root.h"
#include "game/ui/window_manager.h"
#include "game/windows/window_chat.h"

// Runs once, the first time the ending view opens. The navigation buttons stay
// hidden from then on: the only way on is the view's own button, which waits
// for the closing dialogue to end (it would sit over the dialogue otherwise,
// and a tap on it would cut the dialogue short).
void Panel10_End::start() {
  if (WindowManager* windows = WindowManager::Instance()) windows->CloseWindow(WindowName::Window_Bag);
  if (UIRoot* root = UIRoot::Instance()) {
    for (eng::GameObject* go : {root->m_HomeBtnGo, root->m_HelpBtnGo, root->m_PanelCloseGo})
      if (go) go->setActive(false);
  }
  Window_Chat* chat = m_Mission ? m_Mission->m_Chat() : nullptr;
  if (!chat || m_Mission->m_ChatDatas.size() < 2) {
    ShowGo();
    return;
  }
  eng::Weak<Panel10_End> self = this;
  Action showGo = [self] {
    if (Panel10_End* view = self.get()) view->ShowGo();
  };
  const ChatDatas& closing = m_Mission->m_ChatDatas[1];
  if (!m_Ended) {
    m_Ended = true;
    chat->OpenWindow(closing, std::move(showGo));
    return;
  }
  // A resumed room: the closing dialogue came back where it was, without the
  // action its opening gave it (that did not outlive the process); or it had
  // ended, and the button is shown again (showing it twice does nothing).
  if (chat->Plays(closing)) chat->m_FinishedCallBack = std::move(showGo);
  else ShowGo();
}

void Panel10_End::ShowGo() { level::ShowTappable(m_GoImage); }

void Panel10_End::Btn_GoNext() { level::Finish(); }

namespace {
const bool kRegistered = [] {
  eng::TypeBuilder<Panel10_End, PanelBase>("Panel10_End")
      LEVEL_REF(Panel10_End, m_Mission)
      LEVEL_REF(Panel10_End, m_GoImage)
      LEVEL_FIELD(Panel10_End, m_Ended)
      LEVEL_METHOD(Panel10_End, Btn_GoNext);
  return true;
}();
}  // namespace
