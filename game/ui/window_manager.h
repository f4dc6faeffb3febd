// Windows created from templates by name, kept for the whole run.
#pragma once
#include <map>
#include <string>

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

// A new window needs a value here, a case in WindowNameText and an entry in the enum registration.
enum class WindowName { None = 0, Window_Start = 1, Window_Bag = 2, Window_Tips = 3, Window_Chat = 4, Window_RectBanner = 6, Window_Settings = 7 };
std::string WindowNameText(WindowName n);

class WindowManager;

class WindowBase : public eng::Component {
 public:
  virtual void Open();
  // An override has to call this one, or Btn_CloseWindow finds no manager to close the window
  // through.
  virtual void Init(WindowManager* manager, WindowName name);
  virtual void Close();
  void Btn_CloseWindow();
  WindowName m_WindowName() const { return m_WindowName_; }
  WindowManager* m_manager() const { return m_manager_; }

 protected:
  WindowName m_WindowName_ = WindowName::None;
  WindowManager* m_manager_ = nullptr;
};

class WindowManager : public eng::Component {
 public:
  static WindowManager* Instance() { return s_Instance; }
  // Only the current instance clears the pointer, so destroying an old manager after a new one's
  // Init does no harm.
  ~WindowManager() override { if (s_Instance == this) s_Instance = nullptr; }
  void Init();
  // Null if the window could not be created, but also if it is not a T; in that case it has still
  // been opened.
  template <class T> T* OpenWindow(WindowName name) { return dynamic_cast<T*>(OpenWindowBase(name)); }
  void CloseWindow(WindowName name);
  template <class T> T* GetWindow(WindowName name) { return dynamic_cast<T*>(GetWindowBase(name)); }
  void OpenRectBanner();
  // Created and shown at the moment (no log when it was never created).
  bool IsShown(WindowName name) const;
  eng::RectTransform* m_Root() const { return m_Root_; }
  // Plain pointers, filled by OpenWindowBase after a successful creation; closing a window does
  // not remove its entry.
  std::map<WindowName, WindowBase*> m_windowDic;

  WindowBase* OpenWindowBase(WindowName name);
  WindowBase* GetWindowBase(WindowName name);

 private:
  static inline WindowManager* s_Instance = nullptr;
  eng::RectTransform* m_Root_ = nullptr;
};
