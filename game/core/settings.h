// The player's reading aids, persisted next to the sound switch: how fast the
// dialogue types ("DialogueSpeed": 0 normal, 1 fast, 2 instant), whether lines
// and dialogs are read aloud ("ReadAloud": 0 or 1) and the size of the
// dialogue's and the hints' text ("TextSize": 100, 125 or 150 percent). The
// values live in AppConst while the game runs; a stored value the game does not
// know reads as the default.
#pragma once

namespace Settings {

inline constexpr const char* kDialogueSpeed = "DialogueSpeed";
inline constexpr const char* kReadAloud = "ReadAloud";
inline constexpr const char* kTextSize = "TextSize";

// Store -> AppConst; called by the start routine beside the sound switch.
void Load();
// AppConst and the store; an unknown value is ignored.
void SetDialogueSpeed(int speed);
void SetReadAloud(bool on);
void SetTextSize(int percent);

// Typing time of a dialogue line relative to the normal speed: 1, 1/3, or 0 (at once).
float TypingFactor();
// The text size as a factor: 1, 1.25 or 1.5.
float TextScale();

}  // namespace Settings
