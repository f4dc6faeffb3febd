// Level 2: a bedroom whose door has lost its handle. A coin for the piggy bank
// brings out a note; lipstick rubbed over the note shows the code of the
// bedside cabinet's wheels; the handle lies in the cabinet.
#pragma once
#include "engine/ui/graphic.h"
#include "game/mission/mission.h"
#include "game/mission/views.h"
#include "game/puzzle/wheel_lock.h"

class Panel2_Door;
class Panel2_Bed;

class Mission2 : public MissionBase {
 public:
  eng::Image* m_LipStickIamge = nullptr;
  // The room view's open door, kept in step with the bed view's.
  eng::Image* m_DoorOpenImage = nullptr;
  // The room view's note in the piggy bank, kept in step with the dressing table's.
  eng::Image* m_PiggyPaperImage = nullptr;
};

// The bed view, which holds the door.
class Panel2_Bed : public PanelBase {
 public:
  Panel2_Door* m_PanelDoor = nullptr;
  bool m_IsOpenDoor = false;
  void Btn_DoorClick();
};

// The door close-up, where the handle goes.
class Panel2_Door : public PanelBase {
 public:
  eng::Image* m_HandleImage = nullptr;
  eng::Image* m_DoorImage = nullptr;
  Panel2_Bed* m_PanelBed = nullptr;
  Mission2* m_Mission = nullptr;
  void Btn_SetHandle();
};

class Panel2_DressingTable : public PanelBase {
 public:
  eng::Image* m_LipStickImage = nullptr;
  eng::Image* m_PiggeyBankTrigger = nullptr;
  eng::Image* m_PaperImage = nullptr;
  eng::SpritePtr m_PaperSprite;
  eng::SpritePtr m_PaperBigSprite;
  eng::SpritePtr m_LipStickSprite;
  Mission2* m_Misison = nullptr;
  void Btn_GetLipStick();
  void Btn_SetCoin();
  void Btn_GetPaper();
};

// The bedside cabinet's digit wheels.
class Pop2_BedStandLock : public SPMBase {
 public:
  eng::Image* m_BedStandOpenImage = nullptr;
  eng::Image* m_BedStandCloseImage = nullptr;
  eng::Image* m_HandleImage = nullptr;
  eng::Image* m_HandleImage2 = nullptr;
  void start() override;
  void Success() override;
};
