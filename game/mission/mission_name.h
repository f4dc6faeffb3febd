#pragma once
#include <string>

enum class MissionName { Mission1 = 0, Mission2, Mission3, Mission4, Mission5, Mission6, Mission7, Mission8, Mission9, Mission10 };
constexpr int kMissionCount = 10;
// "Mission1" ... "Mission10": template name, persisted unlock key, log text.
std::string MissionNameText(MissionName m);
inline bool IsMissionName(int v) { return v >= 0 && v < kMissionCount; }
// The rooms before the last show that they were finished by the next room's unlock
// key; the last room sets this key when its exit is taken.
inline const std::string kGameFinishedKey = "GameFinished";
// Whether the room's exit has been taken: the start window marks it.
bool IsMissionFinished(MissionName m);
