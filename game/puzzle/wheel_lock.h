// Digit-wheel locks: wheels turned one step forward per tap.
//   SPMBase      a close-up that is itself the lock; the labels make the key.
//   BoxLockBase  a box whose password panel holds the wheels; the index numbers
//                of the first wheels make the key, and solving it opens the box.
#pragma once
#include <string>
#include <vector>

#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/mission/views.h"

class SPMBase : public BagPopBase {
 public:
  std::vector<eng::Image*> m_ItemTriggers;
  std::vector<eng::RectTransform*> m_ContentTrans;
  std::string m_CorrectKey;
  std::vector<std::string> m_ChooseNum;
  std::vector<int> m_myKey;
  float m_ItemSpace = 0;

  virtual void Success() {}
  void Btn_ItemClick(int index);
};

class BoxLockBase : public BagPopBase {
 public:
  eng::Image* m_BoxCloseImage = nullptr;
  eng::Image* m_BoxOpenImage = nullptr;
  eng::Image* m_BoxLockImage = nullptr;
  std::vector<eng::Image*> m_ItemTriggers;
  std::vector<eng::Text*> m_BoxLockTexts;
  std::vector<eng::RectTransform*> m_ContentTrans;
  eng::GameObject* m_PasswordGo = nullptr;
  std::string m_CorrectKey;
  bool m_IsPasswordOver = false;
  int m_NumCount = 0;
  std::vector<int> m_myKey;
  float m_ItemSpace = 0;
  std::vector<std::string> m_ChooseNum;

  virtual void PasswordSuccess();
  void Btn_OpenPasswords();
  void Btn_PasswordItemClick(int index);
  void Btn_PasswordOver();
};

namespace wheel {
// One forward step of wheel `index` among `count` choices: stores the new index
// in key[index], snaps any scroll still running on the strip to its end and
// starts the 0.1 s scroll to space * (count - 2k). Returns that scroll, or null
// when the wheel does not exist (the index is outside the arrays).
eng::TweenPtr Step(std::vector<int>& key, const std::vector<eng::RectTransform*>& strips, int index, int count, float space);
// Makes every wheel's tap area inert.
void Freeze(const std::vector<eng::Image*>& triggers);
}  // namespace wheel
