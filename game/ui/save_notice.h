// A small notice at the top of the screen, shown once a start when the player's
// progress stops reaching the data folder (a full disk, a folder that cannot
// be written, a saved file that cannot be read). It says why in the player's
// language, takes no taps and fades by itself: play goes on, and the store
// keeps trying to write at every change.
#pragma once
#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"

class SaveNotice : public eng::Component {
 public:
  eng::Image* m_Panel = nullptr;  // the notice's backing; inactive until shown
  eng::Text* m_Text = nullptr;
  float m_ShowSeconds = 7;        // held, then faded out over 1 s

  void update() override;

 private:
  bool m_Told = false;
  float m_Left = 0;  // seconds until the fade
};
