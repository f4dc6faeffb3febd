/*
 * Creates windows from prefabs on first use and keeps them for later. OpenWindowBase looks in
 * m_windowDic, instantiates the prefab if the name is new, calls Init once and Open every time.
 * The base Close only deactivates the object, so a window stays registered between openings.
 * WindowManager::Init has to follow UIRoot's, which publishes the instance that supplies the
 * parent panel.
 */
#include "game/ui/window_manager.h"

#include "engine/assets/prefab.h"
#include "engine/core/registry.h"
#include "engine/platform/log.h"
#include "game/ads/ad_manager.h"
#include "game/core/app_const.h"
#include "game/core/managers.h"
#include "game/ui/ui_root.h"

// The text is also the last part of the prefab's path, so it has to match the prefab. A value
// without a case, such as 5, gives its number.
std::string WindowNameText(WindowName n) {
  switch (n) {
    case WindowName::None: return "None";
    case WindowName::Window_Start: return "Window_Start";
    case WindowName::Window_Bag: return "Window_Bag";
    case WindowName::Window_Tips: return "Window_Tips";
    case WindowName::Window_Chat: return "Window_Chat";
    case WindowName::Window_RectBanner: return "Window_RectBanner";
    case WindowName::Window_Settings: return "Window_Settings";
  }
  return std::to_string(int(n));
}

void WindowBase::Open() {
  eng::GameObject* go = gameObject();
  if (!go->activeSelf()) go->setActive(true);
  // Moved to the end on every opening, so a reopened window comes in front of its siblings.
  go->setAsLastSibling();
}

void WindowBase::Init(WindowManager* manager, WindowName name) {
  m_manager_ = manager;
  m_WindowName_ = name;
}

void WindowBase::Close() {
  if (gameObject()->activeSelf()) gameObject()->setActive(false);
}

void WindowBase::Btn_CloseWindow() {
  if (SoundManager::Instance) SoundManager::Instance->PlayButtonEffect();
  if (m_manager_) m_manager_->CloseWindow(m_WindowName_);
}

void WindowManager::Init() {
  s_Instance = this;
  UIRoot* root = UIRoot::Instance();
  m_Root_ = root ? root->m_WindowPanel : nullptr;
}

WindowBase* WindowManager::OpenWindowBase(WindowName name) {
  WindowBase* w = nullptr;
  auto it = m_windowDic.find(name);
  if (it != m_windowDic.end()) {
    w = it->second;
  } else {
    std::string path = AppConst::WindowPath + WindowNameText(name);
    eng::GameObject* go = eng::prefab::instantiate(path, m_Root_ ? m_Root_->gameObject() : nullptr);
    w = go ? go->getComponent<WindowBase>() : nullptr;
    if (!w) {
      // An object without a WindowBase is of no use and is destroyed. Nothing is registered, so
      // the next call tries again.
      if (go) go->destroy();
      eng::log::error(AppConst::WindowPath + "下不存在窗口预制体" + WindowNameText(name));
      return nullptr;
    }
    m_windowDic[name] = w;
    // Comes before Open, so an override of Open can already use the manager and the name.
    w->Init(this, name);
  }
  w->Open();
  return w;
}

void WindowManager::CloseWindow(WindowName name) {
  auto it = m_windowDic.find(name);
  if (it == m_windowDic.end()) {
    eng::log::error("不存在可关闭窗口：" + WindowNameText(name));
    return;
  }
  it->second->Close();
}

// Never creates a window, but does return one that has been closed, since closing keeps the entry.
WindowBase* WindowManager::GetWindowBase(WindowName name) {
  auto it = m_windowDic.find(name);
  if (it == m_windowDic.end()) {
    eng::log::warning("不存在已打开窗口：" + WindowNameText(name));
    return nullptr;
  }
  return it->second;
}

void WindowManager::OpenRectBanner() {
  bool loaded = AdManager::Instance() && AdManager::Instance()->m_DisplayRectBannerLoaded;
  bool extra = GDTManager::Instance && GDTManager::Instance->IsBannerReady(false);
  // One ready source is enough; with neither, no window is opened.
  if (loaded || extra) OpenWindow<Window_RectBanner>(WindowName::Window_RectBanner);
}

bool WindowManager::IsShown(WindowName name) const {
  // Uses find, as operator[] would add a null entry for a window never created.
  auto it = m_windowDic.find(name);
  return it != m_windowDic.end() && it->second && it->second->gameObject()->activeSelf();
}

namespace {
const bool kRegistered = [] {
  // Repeats the header's values, including the gap at 5.
  eng::registerEnum<WindowName>("WindowName", {{"None", 0}, {"Window_Start", 1}, {"Window_Bag", 2}, {"Window_Tips", 3}, {"Window_Chat", 4}, {"Window_RectBanner", 6}, {"Window_Settings", 7}});
  eng::TypeBuilder<WindowBase>("WindowBase")
      .method("Btn_CloseWindow", &WindowBase::Btn_CloseWindow)
      .readonly("m_WindowName", [](WindowBase* w) { return w->m_WindowName(); });
  eng::TypeBuilder<WindowManager>("WindowManager");
  return true;
}();
}  // namespace
