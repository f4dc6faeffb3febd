#pragma once
#include <string>

enum class MissionName { Mission1 = 0, Mission2, Mission3, Mission4, Mission5, Mission6, Mission7, Mission8, Mission9, Mission10 };
constexpr int kMissionCount = 10;
// "Mission1" ... "Mission10": template name, persisted unlock key, log text.
std::string MissionNameText(MissionName m);
inline bool IsMissionName(int v) { return v >= 0 && v < kMissionCount; }
