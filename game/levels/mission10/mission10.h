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

  void Btn_GetCola();
  void Btn_DoorClick();
};

class Panel10_End : public PanelBase {
 public:
  Mission10* m_Mission = nullptr;
  // The closing dialogue has been started. A room resumed with this view open
  // comes back with the dialogue where it was, so it must not start over.
  bool m_Ended = false;

  void start() override;  // the first opening: bag away, buttons hidden, closing dialogue
  void Btn_GoNext();
};

class Panel10_WaterPressure : public PanelBase {
 public:
  std::array<eng::RectTransform*, 4> m_SwitchTrans{};
  eng::Text* m_SwitchText = nullptr;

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

  Pop10_VendingMachine();
  void Btn_SetCoin();
  void Btn_DirectionClick(std::string index);
  const std::string& Typed() const { return m_myKey; }

 private:
  static const bool kRegistered;  // registers the type, private state included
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
  void Btn_OpenCap();
};
