// Level 7: a dusk flat with a flickering lamp. Power the old television (its
// plug and the electric box's adjuster), read its code off the adjuster, smash
// the man it shows with the broom, unlock the display machine with the code
// hidden in the set, and open the door with the resident's name from the
// machine's slides and the number on the tower seen through the telescope.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "game/mission/mission.h"
#include "game/mission/views.h"
#include "game/puzzle/pm_base.h"

namespace mission7 {
// The television's code: typed on the set, shown by the adjuster once solved.
inline constexpr const char* kTVCode = "860421";
// The resident's name the door asks for, compared in lower case.
inline constexpr const char* kDoorName = "leon";
// Text colours of the code inputs.
inline const eng::Color kWrong{0.89f, 0.22f, 0.2f, 1};
}  // namespace mission7

class Mission7 : public MissionBase {
 public:
  eng::Image* m_LightImage = nullptr;
  eng::Image* m_AdCloseImage = nullptr;
  eng::Image* m_DoorOpenImage = nullptr;
  eng::Image* m_DoorTrigger = nullptr;
  PanelBase* m_PanelOut = nullptr;
  // The television as the room sees it from behind: its light once it is on,
  // the smoke and the shards once it is smashed.
  eng::Image* m_TVOnImage = nullptr;
  eng::Image* m_TVBrokenImage = nullptr;
  // The display machine unlocked: its lit screen, and the slide shown on it,
  // the one the machine's close-up shows.
  eng::Image* m_AdOpenImage = nullptr;
  eng::Image* m_AdSlideImage = nullptr;

  void start() override;      // starts the endless flicker
  void onDestroy() override;  // and ends it with the level
  void Btn_OpenOut();
  void Btn_DoorClick();

  // The running flicker (automation and tests look at it).
  const eng::SequencePtr& Flicker() const { return m_Flicker; }

 private:
  eng::SequencePtr m_Flicker;
};

class Panel7_Main2 : public PanelBase {
 public:
  eng::Image* m_EBoxOpenImage = nullptr;
  eng::Image* m_TVRopeImage = nullptr;
  eng::Image* m_BroomImage = nullptr;
  eng::Image* m_TVImage = nullptr;
  eng::Image* m_TVManImage = nullptr;
  eng::Image* m_TVBrokenImage = nullptr;
  eng::Image* m_TVOkTrigger = nullptr;
  eng::SpritePtr m_BroomSprite;
  eng::InputField* m_InputField = nullptr;
  eng::Text* m_InputText = nullptr;
  eng::Text* m_PlaceHoderText = nullptr;
  Mission7* m_Mission = nullptr;
  bool m_SetRope = false;
  bool m_AdjustE = false;

  void Btn_GetBroom();
  void OpenTV();
  void InputFieldValueChanged();
  void Btn_PasswordOk();
  void Btn_BrokenTV();
};

class Panel7_Socket : public PanelBase {
 public:
  eng::Image* m_SocketOnImage = nullptr;
  eng::Image* m_Trigger = nullptr;
  Panel7_Main2* m_PanelMain2 = nullptr;
  void Btn_Set();
};

class Pop7_Ebox : public PopBase {
 public:
  eng::Image* m_EBoxCloseImage = nullptr;
  eng::Image* m_EBoxOpenImage = nullptr;
  Panel7_Main2* m_PanelMain2 = nullptr;
  // The pointers of the box's small dials, in this close-up and in the
  // television view: they show with the open box.
  std::vector<eng::Image*> m_DialImages;
  void Btn_OpenEBox();
};

class Pop7_EAdjust : public PopBase {
 public:
  std::array<eng::Image*, 3> m_ItemTriggers{};
  std::array<eng::Text*, 3> m_ItemTexts{};
  eng::Text* m_ValueText = nullptr;
  Panel7_Main2* m_PanelMain2 = nullptr;
  // The same dials and display as the electric box and the television view
  // draw them: pointer k turns with dial k % 3, each display shows the code.
  std::vector<eng::Image*> m_MirrorDials;
  std::vector<eng::Text*> m_MirrorDisplays;

  void start() override;  // gathers the dials' placements
  void Btn_ItemClick(int index);

  // Each dial's position 0-3 (automation reads it).
  const std::array<int, 3>& Positions() const { return m_myKey; }
  int Total() const;

 private:
  static const bool kRegistered;  // registers the type, private state included
  std::array<eng::RectTransform*, 3> m_ItemTrans{};
  std::array<int, 3> m_myKey{0, 0, 0};
  std::array<int, 4> m_keys{30, 50, 70, 140};
  int m_key = 220;  // the television's rating, printed on its plug's tag: 30 + 50 + 140
};

class Pop7_AdMachine : public PopBase {
 public:
  eng::Image* m_UDiskImage = nullptr;
  eng::Image* m_CloseImage = nullptr;
  eng::Image* m_OpenImage = nullptr;
  eng::Image* m_PreTrigger = nullptr;
  eng::Image* m_NextTrigger = nullptr;
  eng::Image* m_OkTrigger = nullptr;
  std::vector<eng::SpritePtr> m_AdSprites;
  eng::InputField* m_InputField = nullptr;
  eng::Text* m_PlaceHoderText = nullptr;
  eng::Text* m_InputText = nullptr;
  Mission7* m_Mission = nullptr;

  void Btn_SetDisk();
  void InputFieldValueChanged();
  void Btn_PasswordOk();
  void Btn_NextOrPre(int value);
  int NowIndex() const { return m_nowIndex; }

 private:
  static const bool kRegistered;  // registers the type, private state included
  std::string m_Key = "3715";  // written on the note inside the smashed television
  int m_nowIndex = 0;
};

class Pop7_DoorLock : public PMBase {
 public:
  eng::Image* m_OkImage = nullptr;
  eng::InputField* m_InputField = nullptr;
  eng::Text* m_NameText = nullptr;
  Mission7* m_Mission = nullptr;
  // The tick over the card once the name is accepted, so a name given before
  // the PIN shows that it counted.
  eng::Image* m_NameDoneImage = nullptr;

  void ValueChange();
  void Btn_OkClick();
  void Success() override;
  bool PinOk() const { return m_PinOk; }
  bool NameOk() const { return m_NameOk; }

 private:
  static const bool kRegistered;  // registers the type, private state included
  void OpenDoor();
  bool m_PinOk = false;
  bool m_NameOk = false;
};
