// The game's compiled-in settings and the flags that mirror persisted values.
#pragma once
#include <array>
#include <string>

#include "game/core/app_settings.h"

struct AppConst {
  AppConst() = delete;
  static inline const std::string WindowPath = "Prefabs/Windows/";
  static inline const std::string MissionPath = "Prefabs/Missions/";
  static inline const std::string TextsPath = "Texts/";
  static inline const std::string SoundPath = "Sounds/";
  static inline bool AdTestMode = false;
  static inline const std::string AdUrlCN = ESCAPE_AD_URL_CN;
  static inline const std::string AdUrl = ESCAPE_AD_URL;
  static inline const std::string RewardPlaceId = ESCAPE_REWARD_PLACE_ID;
  static inline bool IsShowAd = true;
  static inline bool IsApprise = false;
  static inline bool IsOpenSound = true;
  // The settings window's reading aids, loaded at start from "DialogueSpeed",
  // "ReadAloud" and "TextSize" (Settings::Load).
  static inline int DialogueSpeed = 0;  // 0 normal, 1 fast, 2 instant
  static inline bool IsReadAloud = false;
  static inline int TextSize = 100;     // percent of the dialogue's and the hints' text: 100, 125 or 150
  static inline const std::string LikeUrl = ESCAPE_LIKE_URL;
  static inline const std::string MoreGameUrl = ESCAPE_MORE_GAME_URL;
  static inline const std::string RewardServiceAppId = ESCAPE_REWARD_SERVICE_APP_ID;
  static inline const std::string DisplayRectBannerId = ESCAPE_DISPLAY_RECT_BANNER_ID;
  static inline const std::string VideoNetAppId = ESCAPE_VIDEO_NET_APP_ID;
  static inline const std::array<std::string, 2> VideoNetPlacementIds = {ESCAPE_VIDEO_NET_PLACEMENT_0, ESCAPE_VIDEO_NET_PLACEMENT_1};
  // Not in the store's settings table but deployment values all the same.
  static inline const std::string DisplayTestDeviceId = ESCAPE_DISPLAY_TEST_DEVICE_ID;
  static inline const std::string GDTAppKey = ESCAPE_GDT_APP_KEY;
};
