// Level 8: a walled courtyard. Dig the dog's key out of the soil bed, open the
// shed and take the phone, unlock the share bicycle with it, log into the
// shed's computer and unlock the phone, read the gate code off the phone and
// ride out through the gate.
#pragma once
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "game/mission/mission.h"
#include "game/mission/views.h"
#include "game/puzzle/pm_base.h"

class Mission8 : public MissionBase {
 public:
  eng::Image* m_SoilTrigger = nullptr;
  eng::Image* m_SoilImage = nullptr;
  eng::Image* m_KeyImage = nullptr;
  eng::Image* m_RoomImage = nullptr;
  eng::Image* m_BicycleImage = nullptr;
  eng::Image* m_DoorImage = nullptr;
  eng::SpritePtr m_KeySprite;
  PanelBase* m_PanelRoom = nullptr;
  // The gate keypad by the gate, as the courtyard draws it: answered.
  eng::Image* m_KeypadOkImage = nullptr;
  // The shed computer's screen as glimpsed through the open door: past the login.
  eng::Image* m_ComputerScreenImage = nullptr;
  void Btn_ShovelSoil();
  void Btn_OpenRoom();
  void Btn_OpenDoor();
  bool ShovelSoil() const { return m_ShovelSoil; }
  bool OpenRoom() const { return m_OpenRoom; }

 private:
  static const bool kRegistered;  // registers the type, private state included
  bool m_ShovelSoil = false;
  bool m_OpenRoom = false;
};

class Panel8_Room : public PanelBase {
 public:
  eng::Image* m_PhoneImage = nullptr;
  eng::SpritePtr m_PhoneSPrite;
  Mission8* m_Mission = nullptr;
  // The computer on the workbench as this view draws it: the desktop after
  // the login, and over it the phone-unlock window until the phone's code.
  eng::Image* m_DesktopImage = nullptr;
  eng::Image* m_PhoneLockImage = nullptr;
  void Btn_GetPhone();
};

class Pop8_BicycleQRCode : public PopBase {
 public:
  eng::Image* m_QRImage = nullptr;
  eng::SpritePtr m_BicycleSprite;
  Mission8* m_Mission = nullptr;
  void Btn_ScanQR();
};

class BagPop8_Phone : public BagPopBase {
 public:
  eng::Image* m_TipImage = nullptr;
};

class Pop8_Computer : public PopBase {
 public:
  eng::Image* m_OpenImage = nullptr;
  eng::Image* m_OkTrigger = nullptr;
  eng::Image* m_OkTrigger2 = nullptr;
  eng::Image* m_PhoneLockImage = nullptr;
  eng::InputField* m_InputField2 = nullptr;
  eng::InputField* m_InputField = nullptr;
  eng::Text* m_ValueText = nullptr;
  eng::Text* m_PlaceHolderText = nullptr;
  eng::Text* m_ValueText2 = nullptr;
  eng::Text* m_PlaceHolderText2 = nullptr;
  BagPop8_Phone* m_BagPopPhone = nullptr;
  // The shed view behind this close-up, which draws the same screen.
  Panel8_Room* m_PanelRoom = nullptr;
  void TextChange();
  void Btn_PasswordEnter();
  void Btn_PasswordEnter2();
};

class Pop8_DoorLock : public PMBase {
 public:
  Mission8* m_Mission = nullptr;
  void Success() override;
};
