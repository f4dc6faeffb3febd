/*
 * Gives each interface string a fixed number and turns that number into the key its text is looked
 * up by. The values are written out with gaps between groups, so a new entry can be added without
 * shifting another's key.
 */
#pragma once
#include <string>

enum class TextID {
  Start = 100, Levels = 102, Continue = 103,
  CloseMissionText = 200, Yes = 201, Cancel = 202, Ok = 203,
  Appraise = 300, TrappedTitle = 301, Watch = 302, Trapped = 308, FreeTip = 310, FullTip = 311,
  Congratulations = 400, OverMission = 401, NoAd = 402,
  RoomEscaped = 403, UrlNotOpened = 404,
  VideoAd = 405, VideoRewardIn = 406, VideoRewardEarned = 407, VideoSkip = 408, VideoClose = 409,
  SaveDiskFull = 500, SaveCannotWrite = 501, SaveUnreadable = 502,
  // The settings window.
  Settings = 600, SettingSound = 601, SettingSpeed = 602, SettingReadAloud = 603, SettingTextSize = 604,
  On = 605, Off = 606, SpeedNormal = 607, SpeedFast = 608, SpeedInstant = 609,
};
// The key looked up: the value's decimal number ("201" for Yes).
inline std::string TextKey(TextID id) { return std::to_string(int(id)); }
