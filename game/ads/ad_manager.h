// The only component that talks to the ad services.
#pragma once
#include <memory>
#include <string>

#include "engine/platform/ads.h"
#include "game/core/action.h"
#include "game/ui/window_manager.h"

// A component with one published instance: Instance() is null until Init runs and again after that
// object is destroyed. Other code asks IsRewardAdReady, then calls ShowRewardAd with the action to
// run as the reward.
class AdManager : public eng::Component {
 public:
  struct AdInfo {
    bool showInters = true;
    std::string chinaView;
    std::string moregame;
    // Passes each member to a visitor under its key, which lets generic code fill the record from
    // the settings reply.
    template <class V> void fields(V& v) { v("showInters", showInters); v("chinaView", chinaView); v("moregame", moregame); }
  };
  struct BannerSize { int width = 300, height = 250; };

  static AdManager* Instance() { return s_Instance; }
  bool m_IsInit() const { return m_IsInit_; }
  BannerSize m_RectBannerSize() const { return m_RectBannerSize_; }
  // The pending reward; it is emptied just before it runs.
  Action handleFinished;
  // Set only while the reward service shows an ad, and marks that the fallback may still be tried.
  Action handleFailed;
  std::unique_ptr<eng::ads::display::Banner> m_DisplayRectBanner;
  bool m_DisplayRectBannerLoaded = false;
  std::unique_ptr<eng::ads::display::AdRequest> m_Request;
  // True while no reward video is on screen; the pause handler reads it.
  bool m_NoPlayintVideoAd = true;

  void Init();
  bool IsRewardAdReady();
  void ShowRewardAd(Action Finished);
  void ShowRectBanner();
  void RemoveRectBanner();
  void RequestInit(AdInfo info);
  void HandleShowResult(eng::ads::ShowResult result);
  bool RewardServiceFailed();
  void OnDisplayRectBannerLoaded();
  void OnVideoNetFinished(const std::string& placeId, bool completed);
  void onApplicationPause(bool paused) override;
  // The settings address for the system language.
  static std::string SettingsUrl();
  ~AdManager() override;

 private:
  static inline AdManager* s_Instance = nullptr;
  bool m_IsInit_ = false;
  BannerSize m_RectBannerSize_;
  // Zero means there is no subscription to remove.
  int videoSub_ = 0;
};

// Placeholder for one further ad network: every operation does nothing.
class GDTManager : public eng::Component {
 public:
  static inline GDTManager* Instance = nullptr;
  ~GDTManager() override { if (Instance == this) Instance = nullptr; }
  bool m_InterInit = false;
  static void Init(const std::string& appKey);
  void InitGDT(const std::string&) {}
  void InitBanner(const std::string&, int, int, int, bool) {}
  void InitInter(const std::string&) {}
  void ShowBanner(bool) {}
  void HideBanner(bool) {}
  void ShowInter() {}
  bool IsBannerReady(bool) { return false; }
  bool IsInterReady() { return false; }
};

// Opening and closing this window shows and hides the banner, which the ad service draws itself.
class Window_RectBanner : public WindowBase {
 public:
  void Open() override;
  void Close() override;
};
