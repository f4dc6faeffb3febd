// Level 1: a music-and-study room. Break the computer, the guitar and the
// camera open with the hammer, lay the three scraps on the camera's card and
// type the code it shows on the door keypad.
#pragma once
#include <array>

#include "engine/ui/graphic.h"
#include "game/mission/mission.h"
#include "game/mission/views.h"
#include "game/puzzle/pm_base.h"

// Declares the first level's room, its two close-up panels and its pops, which share progress
// through pointers to one another. The room and the panels hold separate images of the same
// objects, so a handler changes its own image and then the room's counterpart through m_Mission.
// Progress lives mostly in which images are shown; the door has a flag of its own, set by the
// keypad and read by the room.
class Pop1_DoorLock;
class Panel1_Table;

class Mission1 : public MissionBase {
 public:
  eng::Image* m_TableOpenIamge = nullptr;
  eng::Image* m_HammerImage = nullptr;
  eng::Image* m_ComputerBrokenImage = nullptr;
  eng::Image* m_ComputerPaperImage = nullptr;
  eng::Image* m_CameraImage = nullptr;
  eng::Image* m_GuitarBrokenImage = nullptr;
  eng::Image* m_GuitarPaperImage = nullptr;
  eng::Image* m_DoorOpenImage = nullptr;
  eng::Image* m_WindowPaper = nullptr;
  Pop1_DoorLock* m_PopDoorLock = nullptr;
  // False until Pop1_DoorLock::Success sets it; Btn_DoorClick then finishes the level.
  bool m_IsOpenDoor = false;
  void Btn_DoorClick();
};

class Panel1_Table : public PanelBase {
 public:
  // Shown from outside, by Pop1_DoorLock::Success, so that the panel agrees with the room.
  eng::Image* m_DoorOpenImage = nullptr;
  eng::Image* m_TableOpenIamge = nullptr;
  eng::Image* m_HammerImage = nullptr;
  eng::Image* m_ComputerBrokenImage = nullptr;
  eng::Image* m_ComputerPaperImage = nullptr;
  eng::Image* m_CameraImage = nullptr;
  eng::SpritePtr m_HammerSprite;
  eng::SpritePtr m_ComputerPaperSprite;
  eng::SpritePtr m_CameraSprite;
  // The handlers use this without a null check, so it must be set before a tap arrives.
  Mission1* m_Mission = nullptr;
  void Btn_OpenTable();
  void Btn_GetHammer();
  void Btn_BrokenComputer();
  void Btn_GetPaper();
  void Btn_GetCamera();
};

class Panel1_Guitar : public PanelBase {
 public:
  eng::Image* m_GuitarBrokenImage = nullptr;
  eng::Image* m_GuitarPaperImage = nullptr;
  eng::Image* m_CameraTrigger = nullptr;
  eng::Image* m_WindowPaperImage = nullptr;
  eng::SpritePtr m_GuitarPaperSprite;
  eng::SpritePtr m_WindowPaperSprite;
  // The camera set on the tripod and its flash: shown for the moment of the shot.
  eng::Image* m_TripodCameraImage = nullptr;
  eng::Image* m_FlashImage = nullptr;
  Mission1* m_Mission = nullptr;

  // The shot: the camera goes onto the tripod, its flash fires and lights up the
  // scrap on the window, then the player takes the camera back.
  static constexpr float kMountSeconds = 0.3f;
  static constexpr float kFlashAt = 0.45f;
  static constexpr float kFlashSeconds = 0.7f;
  static constexpr float kUnmountAt = 1.6f;
  void Btn_BrokenPaper();
  void Btn_GetPaper();
  void Btn_Camera();
  void Btn_GetWindowPaper();

 private:
  void Shoot();
};

class Pop1_DoorLock : public PMBase {
 public:
  Mission1* m_Mission = nullptr;
  // Optional: Success skips the panel's door image when this is null.
  Panel1_Table* m_PanelTable = nullptr;
  void Success() override;
};

class BagPop1_Camera : public BagPopBase {
 public:
  eng::Image* m_CameraImage = nullptr;
  eng::Image* m_CameraBrokenImage = nullptr;
  eng::Image* m_PaperImage = nullptr;
  eng::SpritePtr m_CameraPaperSprite;
  eng::SpritePtr m_BrokenSprite;  // the camera's bag icon once it is smashed
  Mission1* m_Mission = nullptr;
  void Btn_BrokenCamera();
  void Btn_GetPaper();
};

class Pop1_PaperCombi : public BagPopBase {
 public:
  std::array<eng::Image*, 3> m_PaperImages{};
  // The card's bag icon for each set of scraps on it: bit i stands for m_PaperImages[i].
  std::array<eng::SpritePtr, 8> m_CardSprites{};
  // Asks for click events, which arrive in onPointerClick.
  unsigned pointerHandlers() const override { return eng::kHandlesClick; }
  void onPointerClick(const eng::PointerEvent&) override;
};
