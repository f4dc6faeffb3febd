// The keypad lock: key buttons, a display, optional confirm, back and clear.
#pragma once
#include <string>
#include <vector>

#include "engine/ui/graphic.h"
#include "game/mission/views.h"

class PMBase : public BagPopBase {
 public:
  std::vector<eng::Image*> m_ClickTriggers;
  eng::Text* m_ContentText = nullptr;
  std::string m_CorrectKeys;
  bool m_IsAutoSuccess = false;

  virtual void Success();
  virtual void Btn_SetNum(std::string index);
  void Btn_Back();
  void Btn_Clear();
  void Btn_Right();
  // What has been typed so far (read by automation and tests).
  const std::string& TypedText() const { return m_myKye; }

 protected:
  bool Matches() const;
  // The check mark on the display, then Success when it has finished.
  void PlayRight();
  std::string m_myKye;
  static const bool kRegistered;  // registers the type, the typed keys included
};
