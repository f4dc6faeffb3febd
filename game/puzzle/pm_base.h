// The keypad lock: key buttons, a display, optional confirm, back and clear.
// Typing -> matched (the code is in: keys, back and clear stop) -> solved (the
// check mark; the lock's solved look shows and nothing on it acts any more).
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
  // Shown when the lock is solved: the lit lamp of the shared plate, an open
  // padlock, or whatever a level's template adds.
  std::vector<eng::Image*> m_SolvedImages;

  virtual void Success();
  virtual void Btn_SetNum(std::string index);
  void Btn_Back();
  void Btn_Clear();
  void Btn_Right();
  // What has been typed so far (read by automation and tests).
  const std::string& TypedText() const { return m_myKye; }
  bool IsSolved() const { return m_IsSolved; }

 protected:
  bool Matches() const;
  // The check mark on the display, then Success when it has finished.
  void PlayRight();
  std::string m_myKye;
  bool m_IsSolved = false;
  static const bool kRegistered;  // registers the type, the typed keys and the solved flag included
};
