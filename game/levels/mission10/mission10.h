// Level 10, the last room: a service corridor. The water-pressure board's
// readings open the fire hydrant cabinet, which holds a coin and the vending
// machine's button sequence; the machine gives a cola whose cap hides the door
// code; behind the door the ending view closes the game.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/mission/mission.h"
#include "game/mission/views.h"
#include "game/puzzle/pm_base.h"

class Mission10 : public MissionBase {
 public:
  eng::Image* m_FireHydrantCloseImage = nullptr;
  eng::Image* m_MachineOpenImage = nullptr;
  eng::Image* m_ColaImage = nullptr;
  eng::Image* m_DoorOpenTrigger = nullptr;
  eng::Image* m_DoorOpenImage = nullptr;
  eng::SpritePtr m_ColaSprite;
  PanelBase* m_PanelEnd = nullptr;
  // The door keypad beside the door, as the room draws it: answered.
  eng::Image* m_DoorLockOkImage = nullptr;
  // The same cola as the vending machine's close-up shows it in its tray: a
  // tap on it takes the cola too.
  eng::Image* m_MachineColaImage = nullptr;

  void Btn_GetCola();
  void Btn_DoorClick();
};

class Panel10_End : public PanelBase {
 public:
  Mission10* m_Mission = nullptr;
  // The closing dialogue has been started. A room resumed with this view open
  // comes back with the dialogue where it was, so it must not start over.
  bool m_Ended = false;
  // The view's button: it shows, and takes taps, once the closing dialogue ends.
  eng::Image* m_GoImage = nullptr;

  void start() override;  // the first opening: bag away, buttons hidden, closing dialogue
  void Btn_GoNext();

 private:
  void ShowGo();
};

class Panel10_WaterPressure : public PanelBase {
 public:
  std::array<eng::RectTransform*, 4> m_SwitchTrans{};
  eng::Text* m_SwitchText = nullptr;
  // The same board as the room draws it: its four switches and its display.
  std::array<eng::RectTransform*, 4> m_MirrorSwitchTrans{};
  eng::Text* m_MirrorText = nullptr;

  void Btn_SwitchClick(int index);
  // Each switch's state, 0 off or 1 on (automation reads it).
  const std::array<int, 4>& Switches() const { return m_Switchs; }

 private:
  static const bool kRegistered;  // registers the type, private state included
  std::array<int, 4> m_Switchs{0, 0, 0, 0};
  // The pressure each switch adds; the cabinet's inspection card asks for the
  // readings of four pairs: 0+1, 2+3, 0+3, 1+2 = 7, 4, 5, 6.
  std::array<int, 4> m_SwitchKeys{2, 5, 1, 3};
};

class Pop10_FireHydrantLock : public PMBase {
 public:
  eng::Image* m_FireHydrantCloseImage = nullptr;
  Mission10* m_Mission = nullptr;
  void Success() override;
};

class Pop10_VendingMachine : public PopBase {
 public:
  eng::Image* m_CoinTrigger = nullptr;
  std::vector<eng::Image*> m_DirectionTriggers;
  Mission10* m_Mission = nullptr;
  // The machine's screen: the coin it asks for; then one place per press of
  // the sequence, an arrow for each press so far and a ring for each to come;
  // and a cross over them while a wrong sequence is turned away, a tick once
  // the right one is in.
  eng::Image* m_CoinPromptImage = nullptr;
  eng::Text* m_PressText = nullptr;
  eng::Text* m_ResultText = nullptr;
  // The tray's flap, open once the right sequence is in (the room's tray opens with it).
  eng::Image* m_TrayOpenImage = nullptr;

  Pop10_VendingMachine();
  void Btn_SetCoin();
  void Btn_DirectionClick(std::string index);
  const std::string& Typed() const { return m_myKey; }

 private:
  static const bool kRegistered;  // registers the type, private state included
  void ShowPresses();
  std::string m_myKey;
  std::string m_Key;
};

class Pop10_DoorLock : public PMBase {
 public:
  Mission10* m_Mission = nullptr;
  void Success() override;
};

// The cola from the bag: its cap comes off and shows the door code inside.
class BagPop10_Cola : public BagPopBase {
 public:
  eng::Image* m_CapImage = nullptr;
  eng::Image* m_CapInsideImage = nullptr;
  // The bottle's bag icon once the cap is off.
  eng::SpritePtr m_OpenSprite;
  void Btn_OpenCap();
};
