// The settings window: the sound switch, the dialogue's typing speed, read
// aloud and the text size, each a row of choices with the chosen one golden and
// ticked. Opened from the start window and from the buttons of a level's screen.
#pragma once
#include <array>
#include <vector>

#include "engine/ui/graphic.h"
#include "game/ui/window_manager.h"

class Window_Settings : public WindowBase {
 public:
  eng::RectTransform* m_Panel = nullptr;
  std::vector<eng::Image*> m_SoundChoices;  // on, off
  std::vector<eng::Image*> m_SpeedChoices;  // normal, fast, instant
  std::vector<eng::Image*> m_ReadChoices;   // off, on
  std::vector<eng::Image*> m_SizeChoices;   // 100 %, 125 %, 150 %
  std::array<eng::SpritePtr, 2> m_ChoiceSprites;  // not chosen, chosen

  // Opens the window through the window manager (the start window's and the screen's button).
  static void Show();
  void Open() override;
  void Btn_Sound(int on);
  void Btn_Speed(int speed);
  void Btn_ReadAloud(int on);
  void Btn_TextSize(int percent);
  // Every row as the settings stand.
  void Refresh();
};

// A text shown in the player's language, from the localisation key it names.
class LocalText : public eng::Component {
 public:
  std::string m_ID;
  void start() override;
};
