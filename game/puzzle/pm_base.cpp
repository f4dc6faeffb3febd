#include "game/puzzle/pm_base.h"

#include <cctype>

#include "engine/core/registry.h"
#include "game/core/managers.h"
#include "game/ui/extension.h"

using namespace eng;

namespace {
void Click() {
  if (SoundManager::Instance) SoundManager::Instance->PlayButtonEffect();
}

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The first text among the key's descendants: the label sits somewhere below
// the key image, not necessarily as its direct child.
Text* FirstChildText(GameObject* g) {
  for (GameObject* c : g->children()) {
    if (Text* t = c->getComponent<Text>()) return t;
    if (Text* t = FirstChildText(c)) return t;
  }
  return nullptr;
}
}  // namespace

bool PMBase::Matches() const { return Lower(m_myKye) == Lower(m_CorrectKeys); }

void PMBase::Btn_SetNum(std::string index) {
  // The key that completed the code was the last one accepted.
  if (Matches()) return;
  Click();
  m_myKye += index;
  if (m_ContentText) m_ContentText->setText(m_myKye);
  if (!Matches()) return;
  for (Image* key : m_ClickTriggers)
    if (key) key->setRaycastTarget(false);
  if (!m_IsAutoSuccess) return;
  PlayRight();
}

// Back and clear edit a code still being typed. Once it matches they hold still:
// the keys are frozen then, and a shortened code could never be completed again.
void PMBase::Btn_Back() {
  if (Matches()) return;
  Click();
  if (m_myKye.empty()) return;
  m_myKye.pop_back();
  if (m_ContentText) m_ContentText->setText(m_myKye);
}

void PMBase::Btn_Clear() {
  if (Matches()) return;
  Click();
  m_myKye.clear();
  if (m_ContentText) m_ContentText->setText(m_myKye);
}

void PMBase::Btn_Right() {
  // A wrong code must not even click: the confirm key gives nothing away. A solved
  // lock stays solved: its success ran once.
  if (!Matches() || m_IsSolved) return;
  Click();
  PlayRight();
}

void PMBase::PlayRight() {
  m_IsSolved = true;
  for (Image* img : m_SolvedImages)
    if (img) Extension::ShowImage(img);
  TweenPtr mark = Extension::PasswordRight(m_ContentText);
  Weak<PMBase> self(this);
  if (!mark) {
    Success();
    return;
  }
  mark->onComplete([self] {
    if (PMBase* p = self.get()) p->Success();
  });
}

void PMBase::Success() {
  for (Image* key : m_ClickTriggers) {
    if (!key) continue;
    Extension::HideImage(key, false);
    if (Text* label = FirstChildText(key->gameObject())) Extension::HideText(label);
  }
  Extension::HideText(m_ContentText);
}

const bool PMBase::kRegistered = [] {
  TypeBuilder<PMBase, BagPopBase>("PMBase")
      .field("m_ClickTriggers", &PMBase::m_ClickTriggers)
      .field("m_ContentText", &PMBase::m_ContentText)
      .field("m_CorrectKeys", &PMBase::m_CorrectKeys)
      .field("m_IsAutoSuccess", &PMBase::m_IsAutoSuccess)
      .field("m_SolvedImages", &PMBase::m_SolvedImages)
      // Fields, not read-only values: a saved room keeps what was typed and
      // whether the lock was solved.
      .field("m_myKye", &PMBase::m_myKye)
      .field("m_IsSolved", &PMBase::m_IsSolved)
      .method("Btn_SetNum", &PMBase::Btn_SetNum)
      .method("Btn_Back", &PMBase::Btn_Back)
      .method("Btn_Clear", &PMBase::Btn_Clear)
      .method("Btn_Right", &PMBase::Btn_Right);
  return true;
}();
