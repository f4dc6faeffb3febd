/*
 * Turns wheel locks one notch per tap and compares the result with a stored key. Both lock types
 * hand the tap to wheel::Step, which updates m_myKey and starts the scroll; a null return ends the
 * tap there. On a match the triggers are frozen at once and the success handler is hung on that
 * last scroll. For the box lock, that handler sets m_IsPasswordOver, which Btn_PasswordOver needs
 * before it closes the panel.
 */
#include "game/puzzle/wheel_lock.h"

#include "engine/core/registry.h"
#include "engine/ui/ui_tween.h"
#include "game/core/managers.h"
#include "game/ui/extension.h"
#include "game/ui/ui_root.h"

using namespace eng;

namespace {
void Click() {
  if (SoundManager::Instance) SoundManager::Instance->PlayButtonEffect();
}
}  // namespace

namespace wheel {
// The index is checked against both arrays before anything is written, so a null result leaves the
// key untouched. An empty label list gives count 0 and also stops here, ahead of the modulo.
TweenPtr Step(std::vector<int>& key, const std::vector<RectTransform*>& strips, int index, int count, float space) {
  if (count <= 0 || index < 0 || size_t(index) >= key.size() || size_t(index) >= strips.size() || !strips[size_t(index)])
    return nullptr;
  // Modulo of a possibly negative template value still lands in [0, count).
  int k = ((key[size_t(index)] + 1) % count + count) % count;
  key[size_t(index)] = k;
  RectTransform* strip = strips[size_t(index)];
  // A second quick tap first lands the previous scroll, so the strip never
  // lags behind the index.
  tween::complete(strip, false);
  // With 10 choices, k = 0 rests at 10 * space, k = 4 at 2 * space and k = 9 at -8 * space, so one
  // notch is 2 * space. Wrapping from 9 to 0 scrolls the strip all the way back.
  return ui::anchorPosY(strip, space * float(count - 2 * k), 0.1f);
}

void Freeze(const std::vector<Image*>& triggers) {
  for (Image* t : triggers)
    if (t) t->setRaycastTarget(false);
}
}  // namespace wheel

// ---------------------------------------------------------------- SPMBase

void SPMBase::Btn_ItemClick(int index) {
  Click();
  TweenPtr scroll = wheel::Step(m_myKey, m_ContentTrans, index, int(m_ChooseNum.size()), m_ItemSpace);
  if (!scroll) return;
  // Labels are joined in wheel order: indices {0, 2} over labels A, B, C give "AC". An index
  // outside the labels adds nothing.
  std::string key;
  for (int k : m_myKey)
    if (k >= 0 && size_t(k) < m_ChooseNum.size()) key += m_ChooseNum[size_t(k)];
  if (key != m_CorrectKey) return;
  // Freezing comes first because another tap on this strip would complete the scroll without its
  // completion actions, and Success would be lost.
  wheel::Freeze(m_ItemTriggers);
  // Success waits until the wheel has come to rest.
  Weak<SPMBase> self(this);
  scroll->onComplete([self] {
    if (SPMBase* s = self.get()) s->Success();
  });
}

// ---------------------------------------------------------------- BoxLockBase

void BoxLockBase::Btn_OpenPasswords() {
  Click();
  if (!m_PasswordGo) return;
  // The callback holds the panel weakly and does nothing if the panel is gone by then. Without a
  // UIRoot the panel is still shown, just not through OpenPop.
  Weak<GameObject> panel(m_PasswordGo);
  if (UIRoot* root = UIRoot::Instance())
    root->OpenPop([panel] {
      if (GameObject* g = panel.get()) g->setActive(false);
    }, m_PasswordGo);
  m_PasswordGo->setActive(true);
}

void BoxLockBase::Btn_PasswordItemClick(int index) {
  Click();
  // The wheel wraps at m_NumCount, not at the number of labels, so k may have no label; the text
  // then stays as it was.
  TweenPtr scroll = wheel::Step(m_myKey, m_ContentTrans, index, m_NumCount, m_ItemSpace);
  if (!scroll) return;
  int k = m_myKey[size_t(index)];
  // Wheels beyond the labels take no part in the key and have no label.
  if (size_t(index) < m_BoxLockTexts.size() && m_BoxLockTexts[size_t(index)] && size_t(k) < m_ChooseNum.size())
    m_BoxLockTexts[size_t(index)]->setText(m_ChooseNum[size_t(k)]);
  // Index numbers form this key, whatever the labels say: m_myKey {1, 0, 4} with two label texts
  // gives "10".
  std::string key;
  for (size_t i = 0; i < m_BoxLockTexts.size() && i < m_myKey.size(); ++i) key += std::to_string(m_myKey[i]);
  if (key != m_CorrectKey) return;
  wheel::Freeze(m_ItemTriggers);
  Weak<BoxLockBase> self(this);
  scroll->onComplete([self] {
    if (BoxLockBase* b = self.get()) b->PasswordSuccess();
  });
}

void BoxLockBase::PasswordSuccess() {
  Extension::HideImage(m_BoxCloseImage);
  Extension::ShowImage(m_BoxOpenImage);
  // The lock goes inert at once so the password panel cannot be opened again.
  Extension::HideImage(m_BoxLockImage, false);
  for (Text* t : m_BoxLockTexts) Extension::HideText(t);
  // Set without waiting for the one-second fades started above, so Btn_PasswordOver works from
  // this moment.
  m_IsPasswordOver = true;
}

void BoxLockBase::Btn_PasswordOver() {
  if (!m_IsPasswordOver) return;
  Click();
  if (UIRoot* root = UIRoot::Instance()) root->ClosePop();
}

namespace {
const bool kRegistered = [] {
  TypeBuilder<SPMBase, BagPopBase>("SPMBase")
      .field("m_ItemTriggers", &SPMBase::m_ItemTriggers)
      .field("m_ContentTrans", &SPMBase::m_ContentTrans)
      .field("m_CorrectKey", &SPMBase::m_CorrectKey)
      .field("m_ChooseNum", &SPMBase::m_ChooseNum)
      .field("m_myKey", &SPMBase::m_myKey)
      .field("m_ItemSpace", &SPMBase::m_ItemSpace)
      .method("Btn_ItemClick", &SPMBase::Btn_ItemClick);
  TypeBuilder<BoxLockBase, BagPopBase>("BoxLockBase")
      .field("m_BoxCloseImage", &BoxLockBase::m_BoxCloseImage)
      .field("m_BoxOpenImage", &BoxLockBase::m_BoxOpenImage)
      .field("m_BoxLockImage", &BoxLockBase::m_BoxLockImage)
      .field("m_ItemTriggers", &BoxLockBase::m_ItemTriggers)
      .field("m_BoxLockTexts", &BoxLockBase::m_BoxLockTexts)
      .field("m_ContentTrans", &BoxLockBase::m_ContentTrans)
      .field("m_PasswordGo", &BoxLockBase::m_PasswordGo)
      .field("m_CorrectKey", &BoxLockBase::m_CorrectKey)
      .field("m_IsPasswordOver", &BoxLockBase::m_IsPasswordOver)
      .field("m_NumCount", &BoxLockBase::m_NumCount)
      .field("m_myKey", &BoxLockBase::m_myKey)
      .field("m_ItemSpace", &BoxLockBase::m_ItemSpace)
      .field("m_ChooseNum", &BoxLockBase::m_ChooseNum)
      .method("Btn_OpenPasswords", &BoxLockBase::Btn_OpenPasswords)
      .method("Btn_PasswordItemClick", &BoxLockBase::Btn_PasswordItemClick)
      .method("Btn_PasswordOver", &BoxLockBase::Btn_PasswordOver);
  return true;
}();
}  // namespace
