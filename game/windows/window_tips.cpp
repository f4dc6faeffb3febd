/*
 * Fills and shows the hint window from the pictures held by a mission. OpenFreeTip and OpenFullTip
 * add one child per picture under m_ContentTrans through AddTip and then show the tips panel,
 * while Close destroys those children and hides the three panels. The pictures pile up until Close
 * runs, so it has to come between two fillings. The last block registers the fields and button
 * methods by name with the engine's type registry.
 */
#include "game/windows/window_tips.h"

#include "engine/assets/prefab.h"
#include "engine/assets/resources.h"
#include "engine/core/registry.h"
#include "engine/ui/layout.h"
#include "game/core/managers.h"
#include "game/mission/mission.h"
#include "game/ui/extension.h"
#include "game/ui/ui_root.h"

using namespace eng;

void Window_Tips::Init(WindowManager* manager, WindowName name) {
  WindowBase::Init(manager, name);
  Extension::SetText(m_FreeTipText, TextID::FreeTip);
  Extension::SetText(m_FreeTipText2, TextID::FreeTip);
  Extension::SetText(m_FullTipText, TextID::FullTip);
}

void Window_Tips::Open() {
  WindowBase::Open();
  // Back to the top: the content's top is anchored to the viewport's top.
  if (m_ContentTrans) m_ContentTrans->setAnchoredPosition({m_ContentTrans->anchoredPosition().x, 0});
}

void Window_Tips::Close() {
  if (m_ContentTrans) {
    // The list is held in a local copy, so destroying the children can't disturb the loop that
    // walks it.
    auto kids = m_ContentTrans->gameObject()->children();
    for (GameObject* k : kids) k->destroy();
  }
  if (m_TipsPanel) m_TipsPanel->setActive(false);
  if (m_SelectionPanel) m_SelectionPanel->setActive(false);
  if (m_FreeTipPanel) m_FreeTipPanel->setActive(false);
  WindowBase::Close();
}

void Window_Tips::OpenFreeTipPanel() {
  if (m_FreeTipPanel) m_FreeTipPanel->setActive(true);
}
void Window_Tips::OpenSelectionPanel() {
  if (m_SelectionPanel) m_SelectionPanel->setActive(true);
}

void Window_Tips::AddTip(const SpritePtr& sprite) {
  // Without a content transform the picture is parented to the window itself, where Close won't
  // find it.
  GameObject* go = prefab::instantiate(m_TipPrefab, m_ContentTrans ? m_ContentTrans->gameObject() : gameObject());
  if (!go) return;
  if (auto* img = go->getComponent<Image>()) img->setSprite(sprite);
  // An 800 x 600 sprite gives 1.33; the float casts avoid an integer result of 1. A null sprite or
  // zero height keeps the template's ratio.
  if (auto* fit = go->getComponent<AspectRatioFitter>())
    if (sprite && sprite->height > 0) fit->setAspectRatio(float(sprite->width) / float(sprite->height));
}

void Window_Tips::OpenFreeTip(MissionBase* mission) {
  // Just the first picture is given here. A null mission or an empty list still opens the panel,
  // with nothing added.
  if (mission && !mission->m_TipSprites.empty()) AddTip(mission->m_TipSprites[0]);
  if (m_TipsPanel) m_TipsPanel->setActive(true);
}

void Window_Tips::OpenFullTip(MissionBase* mission) {
  if (mission)
    for (auto& s : mission->m_TipSprites) AddTip(s);
  if (m_TipsPanel) m_TipsPanel->setActive(true);
}

void Window_Tips::Btn_FreeTip() {
  SoundManager::Instance->PlayButtonEffect();
  Close();
  UIRoot::Instance()->SelectFreeTip();
}

void Window_Tips::Btn_FullTip() {
  SoundManager::Instance->PlayButtonEffect();
  // Closing first clears the old pictures, so the full set is not added behind a free hint already
  // on show.
  Close();
  auto* w = m_manager_->OpenWindow<Window_Tips>(WindowName::Window_Tips);
  if (w) w->OpenFullTip(MissionManager::Instance()->m_MissionNow());
}

namespace {
// The initializer runs during static initialization, so registration needs no explicit call.
const bool kRegistered = [] {
  TypeBuilder<Window_Tips, WindowBase>("Window_Tips")
      .field("m_FreeTipText", &Window_Tips::m_FreeTipText)
      .field("m_FreeTipText2", &Window_Tips::m_FreeTipText2)
      .field("m_FullTipText", &Window_Tips::m_FullTipText)
      .field("m_ContentTrans", &Window_Tips::m_ContentTrans)
      .field("m_TipsPanel", &Window_Tips::m_TipsPanel)
      .field("m_SelectionPanel", &Window_Tips::m_SelectionPanel)
      .field("m_FreeTipPanel", &Window_Tips::m_FreeTipPanel)
      .field("m_TipPrefab", &Window_Tips::m_TipPrefab)
      .readonly("m_TipCount", [](Window_Tips* t) { return t->m_ContentTrans ? t->m_ContentTrans->gameObject()->childCount() : 0; })
      .method("Btn_FreeTip", &Window_Tips::Btn_FreeTip)
      .method("Btn_FullTip", &Window_Tips::Btn_FullTip);
  return true;
}();
}  // namespace
