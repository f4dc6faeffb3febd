// Level 3: a living room. Find the remote under the pillow and switch the
// television on to see the forecast, soak the plate's note in the tea and hold
// it against the window to read which digit each weather sign stands for, open
// the coffee table drawer with that code and leave with the key it holds.
#pragma once
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/mission/mission.h"
#include "game/mission/views.h"
#include "game/puzzle/pm_base.h"

class Mission3 : public MissionBase {
 public:
  eng::Image* m_PlatePaperImage = nullptr;
  eng::Image* m_PillowImage = nullptr;
  eng::Image* m_RemoteControlImage = nullptr;
  eng::Image* m_TeaImage = nullptr;
  eng::Image* m_TVOpenImage = nullptr;
  eng::Image* m_WindowTipImage = nullptr;
  eng::Image* m_TableTrigger = nullptr;
  eng::Image* m_TableOpenImage = nullptr;
  eng::Image* m_TableKeyImage = nullptr;
  eng::Image* m_DoorOpenImage = nullptr;
  eng::SpritePtr m_RemoteControlSprite;
  eng::SpritePtr m_TeaSprite;
  eng::SpritePtr m_KeySprite;

  void start() override;
  void Btn_MovePillow();
  void Btn_GetRemoteControl();
  void Btn_GetTea();
  void Btn_GetKey();
  void Btn_OpenDoor();

  // Where the pillow slides to, in anchored x, and how long it takes.
  static constexpr float kPillowAsideX = -82.0f;
  static constexpr float kPillowSlideSeconds = 0.25f;

 private:
  static const bool kRegistered;  // registers the type, private state included
  eng::RectTransform* m_PillowTrans = nullptr;
  bool m_IsDoorOpen = false;
};

class Panel3_Window : public PanelBase {
 public:
  eng::Image* m_TipImage = nullptr;
  Mission3* m_Mission = nullptr;
  void Btn_SetTip();
};

class Pop3_Plate : public PopBase {
 public:
  eng::Image* m_PaperImage = nullptr;
  eng::SpritePtr m_PaperSprite;
  eng::SpritePtr m_PaperSpriteBig;
  Mission3* m_Mission = nullptr;
  void Btn_GetPaper();
};

class Pop3_TV : public PopBase {
 public:
  eng::Image* m_TVOpenImage = nullptr;
  Mission3* m_Mission = nullptr;
  void Btn_OpenTV();
};

class Pop3_TableLock : public PMBase {
 public:
  Mission3* m_Mission = nullptr;
  void Success() override;
};
