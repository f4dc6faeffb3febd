// Level 4: a bedroom-study. The drawing under the pillow gives the computer's
// password; after login the screen's music picture gives the door code.
#pragma once
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "game/mission/mission.h"
#include "game/mission/views.h"
#include "game/puzzle/pm_base.h"

class Pop4_DoorLock;
class Mission4;

class Mission4 : public MissionBase {
 public:
  eng::Image* m_BedImage = nullptr;
  eng::Image* m_DoorImage = nullptr;
  // The computer as the room shows it: switched on (the login screen), then logged in (the music).
  eng::Image* m_ComputerOnImage = nullptr;
  eng::Image* m_ComputerMusicImage = nullptr;
  Pop4_DoorLock* m_PopDoorLock = nullptr;
  bool m_OpenDoor = false;
  void Btn_BedClick();
  void Btn_OpenDoor();
};

class Panel4_Computer : public PanelBase {
 public:
  // The login password, compared with the lower-cased input as a whole word.
  static constexpr const char* kPassword = "dream";

  eng::Image* m_LightImage = nullptr;
  eng::Image* m_OpenTrigger = nullptr;
  eng::Image* m_LoginTrigger = nullptr;
  eng::Image* m_LoginImage = nullptr;
  eng::Image* m_MusicImage = nullptr;
  eng::InputField* m_LoginInput = nullptr;
  eng::Text* m_LoginText = nullptr;
  eng::Text* m_PlaceHolderText = nullptr;
  Mission4* m_Mission = nullptr;
  void Btn_OpenComputer();
  void Btn_ValueChanged();
  void Btn_Login();
};

class Pop4_DoorLock : public PMBase {
 public:
  Mission4* m_Mission = nullptr;
  void Success() override;
};
