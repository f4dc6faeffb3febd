/*
 * Plays reward videos from two sources, the reward service first and the video network as
 * fallback, and manages one rectangular banner. ShowRewardAd stores the caller's action;
 * HandleShowResult or OnVideoNetFinished runs it when a video has been watched to the end.
 * m_NoPlayintVideoAd is false while a video plays, which keeps onApplicationPause from opening the
 * banner window. Init sets the shared instance and must run before the windows here can reach the
 * banner.
 */
#include "game/ads/ad_manager.h"

#include "engine/core/registry.h"
#include "engine/platform/system_language.h"
#include "game/core/app_const.h"
#include "game/core/managers.h"
#include "game/core/text_id.h"
#include "game/ui/ui_root.h"

using namespace eng;

std::string AdManager::SettingsUrl() { return isChineseSimplifiedOrPlain(systemLanguage()) ? AppConst::AdUrlCN : AppConst::AdUrl; }

AdManager::~AdManager() {
  // Cleared only if it still points here, so destroying an older manager does not unregister a
  // newer one.
  if (s_Instance == this) s_Instance = nullptr;
  if (videoSub_) ads::video::removeOnFinished(videoSub_);
}

void AdManager::Init() {
  s_Instance = this;
  m_RectBannerSize_ = {300, 250};
  ads::reward::initialize(AppConst::RewardServiceAppId, AppConst::AdTestMode);
  m_Request = std::make_unique<ads::display::AdRequest>(ads::display::AdRequest::Builder().addTestDevice(AppConst::DisplayTestDeviceId).build());
  m_DisplayRectBanner = std::make_unique<ads::display::Banner>(AppConst::DisplayRectBannerId, ads::display::AdSize{300, 250},
                                                              ads::display::AdPosition::Center);
  // Callbacks hold a weak reference, because an ad or a network reply may arrive after this object
  // is gone.
  Weak<AdManager> self(this);
  // Registered before load, so an early result is not missed; the video listener below is likewise
  // added before its network is initialised.
  m_DisplayRectBanner->onLoaded([self] {
    if (AdManager* a = self.get()) a->OnDisplayRectBannerLoaded();
  });
  m_DisplayRectBanner->load(*m_Request);
  videoSub_ = ads::video::onFinished([self](const std::string& id, bool completed) {
    if (AdManager* a = self.get()) a->OnVideoNetFinished(id, completed);
  });
  ads::video::initialize(AppConst::VideoNetAppId, {AppConst::VideoNetPlacementIds[0], AppConst::VideoNetPlacementIds[1]});
  ads::video::load(AppConst::VideoNetPlacementIds[0]);
  ads::video::load(AppConst::VideoNetPlacementIds[1]);
  GDTManager::Init(AppConst::GDTAppKey);
  // The stand-in video's card speaks the player's language (English where a text is missing).
  ads::VideoTexts card;
  // Leaves the field's default in place when there is no language manager or the translation is
  // empty.
  auto put = [](std::string& field, TextID id) {
    if (!LanguageManager::Instance()) return;
    std::string t = LanguageManager::Instance()->GetText(TextKey(id));
    if (!t.empty()) field = t;
  };
  put(card.title, TextID::VideoAd);
  put(card.rewardIn, TextID::VideoRewardIn);
  put(card.rewardEarned, TextID::VideoRewardEarned);
  put(card.skip, TextID::VideoSkip);
  put(card.close, TextID::VideoClose);
  ads::setVideoTexts(card);
  HttpRequestManager::Instance()->Request<AdInfo>(SettingsUrl(), [self](AdInfo info) {
    if (AdManager* a = self.get()) a->RequestInit(info);
  }, true);
  // Means the requests have been issued, not that any ad has loaded or the settings have arrived.
  m_IsInit_ = true;
}

void AdManager::RequestInit(AdInfo info) { AppConst::IsShowAd = info.showInters; }

bool AdManager::IsRewardAdReady() {
  if (ads::reward::isReady(AppConst::RewardPlaceId)) return true;
  return ads::video::isAvailable(AppConst::VideoNetPlacementIds[1]);
}

// A new call replaces an action still waiting from an earlier one.
void AdManager::ShowRewardAd(Action Finished) {
  handleFinished = std::move(Finished);
  handleFailed = nullptr;
  if (ads::reward::isReady(AppConst::RewardPlaceId)) {
    // Set only on the reward-service path; HandleShowResult tests it to decide whether a fallback
    // is still allowed.
    handleFailed = [this] { RewardServiceFailed(); };
    Weak<AdManager> self(this);
    ads::reward::show(AppConst::RewardPlaceId, [self](ads::ShowResult r) {
      if (AdManager* a = self.get()) a->HandleShowResult(r);
    });
  } else if (!RewardServiceFailed()) {
    // The notice is already up and the music playing, so the code below, which stops the music,
    // must not run.
    return;
  }
  m_NoPlayintVideoAd = false;
  SoundManager::Instance->Stop();
}

// Returns true if the network's video was started. On false it has shown the notice, set the flag
// and resumed the music itself.
bool AdManager::RewardServiceFailed() {
  if (ads::video::isAvailable(AppConst::VideoNetPlacementIds[1])) {
    ads::video::play(AppConst::VideoNetPlacementIds[1]);
    return true;
  }
  UIRoot::Instance()->ShowNoAdConfirm(nullptr);
  m_NoPlayintVideoAd = true;
  SoundManager::Instance->Play();
  return false;
}

void AdManager::HandleShowResult(ads::ShowResult result) {
  switch (result) {
    case ads::ShowResult::Failed:
      if (handleFailed) {
        // Cleared first, so one request falls back at most once.
        handleFailed = nullptr;
        // The fallback: the video network's video, or the no-video notice.
        if (RewardServiceFailed()) return;  // that video plays now: the music stays paused until it ends
      }
      break;
    case ads::ShowResult::Finished: {
      Action a = std::move(handleFinished);
      // Emptied before the action runs, so an action that calls ShowRewardAd again does not have
      // its new handler wiped.
      handleFinished = nullptr;
      if (a) a();
      break;
    }
    // No reward; the flag and the music are still restored below.
    case ads::ShowResult::Skipped: break;
  }
  m_NoPlayintVideoAd = true;
  SoundManager::Instance->Play();
}

void AdManager::OnVideoNetFinished(const std::string& placeId, bool completed) {
  // Only placement 1, watched to the end, earns the reward. Any other ending still restores the
  // music and the flag.
  if (placeId == AppConst::VideoNetPlacementIds[1] && completed) {
    Action a = std::move(handleFinished);
    handleFinished = nullptr;
    if (a) a();
  }
  SoundManager::Instance->Play();
  m_NoPlayintVideoAd = true;
}

void AdManager::OnDisplayRectBannerLoaded() {
  m_DisplayRectBannerLoaded = true;
  // A loaded banner stays hidden until ShowRectBanner asks for it.
  m_DisplayRectBanner->hide();
}

void AdManager::ShowRectBanner() {
  // A request made before the banner has loaded is dropped, not remembered.
  if (m_DisplayRectBannerLoaded) m_DisplayRectBanner->show();
}

void AdManager::RemoveRectBanner() {
  if (m_DisplayRectBanner) m_DisplayRectBanner->hide();
}

void AdManager::onApplicationPause(bool paused) {
  // Opens on the way into the pause, so the banner is already there when the player returns.
  if (paused && m_NoPlayintVideoAd && WindowManager::Instance()) WindowManager::Instance()->OpenRectBanner();
}

void GDTManager::Init(const std::string&) {
  GameObject* go = GameObject::create("GDTManager");
  Instance = go->addComponent<GDTManager>();
}

void Window_RectBanner::Open() {
  WindowBase::Open();
  if (AdManager::Instance()) AdManager::Instance()->ShowRectBanner();
}

void Window_RectBanner::Close() {
  WindowBase::Close();
  if (AdManager::Instance()) AdManager::Instance()->RemoveRectBanner();
}

namespace {
// Runs during static initialisation, so the types are registered without anyone calling this file.
const bool kRegistered = [] {
  TypeBuilder<AdManager>("AdManager")
      .field("m_DisplayRectBannerLoaded", &AdManager::m_DisplayRectBannerLoaded)
      .field("m_NoPlayintVideoAd", &AdManager::m_NoPlayintVideoAd)
      .readonly("m_IsInit", [](AdManager* a) { return a->m_IsInit(); });
  TypeBuilder<GDTManager>("GDTManager");
  TypeBuilder<Window_RectBanner, WindowBase>("Window_RectBanner");
  return true;
}();
}  // namespace
