// The screen root's part of the hint flow: the help button and the prompts.
#include "engine/platform/store.h"
#include "game/ads/ad_manager.h"
#include "game/core/app_const.h"
#include "game/core/managers.h"
#include "game/mission/mission.h"
#include "game/ui/extension.h"
#include "game/ui/ui_root.h"
#include "game/windows/window_tips.h"

void UIRoot::Btn_ShowTip() {
  SoundManager::Instance->PlayButtonEffect();
  MissionBase* level = MissionManager::Instance() ? MissionManager::Instance()->m_MissionNow() : nullptr;
  if (!level) return;
  auto* tips = WindowManager::Instance()->OpenWindow<Window_Tips>(WindowName::Window_Tips);
  if (!tips) return;
  // Mission values 0 and 1 go straight to the free tip panel; from 2 on the player gets the
  // selection panel.
  if (int(level->m_MissionName()) < 2) tips->OpenFreeTipPanel();
  else tips->OpenSelectionPanel();
}

// Tries three outcomes in order and stops at the first that applies: the rating prompt, the ad
// prompt, then the tip itself.
void UIRoot::SelectFreeTip() {
  MissionBase* level = MissionManager::Instance()->m_MissionNow();
  if (!AppConst::IsApprise && AppConst::IsShowAd) {
    ShowAppraiseConfirm();
    return;
  }
  // With no rewarded ad ready the tip opens without one. ADConfirmYesCallback sets m_IsWatchAd, so
  // a later request in the same level skips this prompt.
  if (level && !level->m_IsWatchAd && AdManager::Instance() && AdManager::Instance()->IsRewardAdReady()) {
    ShowADConfirm();
    return;
  }
  auto* tips = WindowManager::Instance()->OpenWindow<Window_Tips>(WindowName::Window_Tips);
  if (tips) tips->OpenFreeTip(level);
}

void UIRoot::ShowAppraiseConfirm() {
  m_CWTitleText->setText("");
  Extension::SetText(m_CWContent, TextID::Appraise);
  m_YesCallback = [this] { AppraiseYesCallback(); };
  // The box is shared between prompts, so a cancel action left by an earlier one has to be
  // cleared.
  m_CancelCallback = nullptr;
  OpenCWYesNo();
}

void UIRoot::AppraiseYesCallback() {
  OpenUrlOrTell(AppConst::LikeUrl);
  // Stored and also set in memory: SelectFreeTip reads the memory flag, so the prompt stops at
  // once.
  eng::KeyValueStore::instance().setInt("IsApprise", 1);
  AppConst::IsApprise = true;
}

void UIRoot::ShowADConfirm() {
  Extension::SetText(m_CWTitleText, TextID::TrappedTitle);
  Extension::SetText(m_CWContent, TextID::Trapped);
  m_YesCallback = [this] { ADConfirmYesCallback(); };
  m_CancelCallback = nullptr;
  OpenCWYesNo();
  Extension::SetText(m_CWYesText, TextID::Watch);
}

void UIRoot::ADConfirmYesCallback() {
  if (MissionBase* level = MissionManager::Instance()->m_MissionNow()) level->m_IsWatchAd = true;
  AdManager::Instance()->ShowRewardAd([] {
    // Looked up again when the ad calls back, since the level may have changed after the yes.
    MissionBase* now = MissionManager::Instance()->m_MissionNow();
    auto* tips = WindowManager::Instance()->OpenWindow<Window_Tips>(WindowName::Window_Tips);
    if (tips) tips->OpenFreeTip(now);
  });
}
