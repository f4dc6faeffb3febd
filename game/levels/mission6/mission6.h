// Level 6: the kitchen. Wash the dirty plate to read the oven settings on it,
// cook the frozen meat in the microwave, cut it open with the closet's knife
// for a key, unlock the box from the bag, set the cupboard's two dials to what
// the box shows and type the code found in the cupboard on the door keypad.
#pragma once
#include <array>
#include <functional>
#include <string>

#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/mission/mission.h"
#include "game/mission/views.h"
#include "game/puzzle/pm_base.h"

class Mission6 : public MissionBase {
 public:
  eng::Image* m_DishImage = nullptr;  // the empty counter where the plate lay: fades in when it is taken
  eng::Image* m_DoorOpenImage = nullptr;
  // What the room shows of the sink and the oven, kept in step with their close-ups.
  eng::Image* m_SinkDishImage = nullptr;      // the washed plate in the sink
  eng::Image* m_OvenInsideImage = nullptr;    // the oven's cavity, once its door was opened
  eng::Image* m_OvenDoorOpenImage = nullptr;  // the door swung open
  eng::Image* m_OvenMeatImage = nullptr;      // the roast on the turntable (raw, then cooked)
  eng::Image* m_OvenGlassImage = nullptr;     // the door shut, see-through
  eng::SpritePtr m_OvenMeatCookedSprite;
  std::array<eng::RectTransform*, 2> m_OvenKnobs{};  // the room's small power and timer pointers
  eng::SpritePtr m_DishSprite;
  PopBase* m_PopDoor = nullptr;
  bool m_DoorOpen = false;
  void Btn_GetDish();
  void Btn_DoorClick();
};

class Panel6_Sink : public PanelBase {
 public:
  eng::Image* m_WashTrigger = nullptr;
  eng::Image* m_DishImage = nullptr;
  eng::SpritePtr m_DishSprite;     // bag icon of the clean plate
  eng::SpritePtr m_DishBigSprite;  // the washed plate: shown in the sink and as the item's big picture
  Mission6* m_Mission = nullptr;
  void Btn_WashDish();

  static constexpr float kWashDelay = 0.25f;
  static constexpr float kWashSeconds = 1.0f;
  static constexpr float kWashDegrees = 180.0f;

 private:
  bool m_setDish = false;  // the plate lies in the sink
  static const bool kRegistered;  // registers the type, private state included
};

class Pop6_Refrigerator : public PopBase {
 public:
  eng::Image* m_CloseImage = nullptr;  // the hotspot over the closed doors
  eng::Image* m_OpenImage = nullptr;
  eng::Image* m_MeatImage = nullptr;
  eng::SpritePtr m_MeatSprite;
  Mission6* m_Mission = nullptr;
  void Open() override;
  void Btn_OpenRefrigerator();
  void Btn_GetMeast();

 private:
  bool m_GetMeat = false;
  static const bool kRegistered;  // registers the type, private state included
};

class Pop6_MicrowaveOven : public PopBase {
 public:
  std::array<eng::Image*, 2> m_ItemImages{};  // 0: power knob, 1: time knob
  eng::Image* m_CloseImage = nullptr;
  eng::Image* m_MeatImage = nullptr;  // the meat on the turntable, and the spot to put it there
  eng::SpritePtr m_MeatSprite;
  eng::SpritePtr m_MeatBigSprite;  // the cooked meat
  Mission6* m_Mission = nullptr;

  void start() override;
  void Btn_Open();
  void Btn_GetMeat();
  void Btn_FireClick();
  void Btn_TimeClick();

  // The settings that cook the meat, as the washed plate shows them.
  static constexpr int kPowerAnswer = 3;  // four bars of five
  static constexpr int kTimeAnswer = 5;   // the "6" on the timer
  static constexpr int kPowerSettings = 5;
  static constexpr int kTimeSettings = 9;
  static constexpr float kTurnSeconds = 0.1f;
  // How long the timer stays on a setting after its turn before it starts to run
  // back: longer than the pause of a player who taps about once a second.
  static constexpr float kHoldSeconds = 1.1f;
  static constexpr float kRestAngle = 359.9f;
  static float PowerAngle(int setting) { return 90.0f - 45.0f * float(setting); }
  static constexpr std::array<float, kTimeSettings> kTimeAngles{kRestAngle, -30, -45, -80, -110, -140, -185, -210, -270};
  static constexpr std::array<int, kTimeSettings> kRunBackSeconds{0, 1, 2, 3, 5, 6, 9, 10, 15};
  // Read by automation and tests.
  int PowerSetting() const { return m_myKey[0]; }
  int TimeSetting() const { return m_myKey[1]; }
  bool Right() const { return m_right; }

 private:
  void RunBack(int setting);
  void Cooked();
  // The knob and the room's small copy of it take the same turn.
  void Turn(size_t knob, float degrees, float seconds, eng::RotateMode mode, float delay, std::function<void()> done);

  std::array<eng::RectTransform*, 2> m_ItemTrans{};
  std::array<float, kTimeSettings> m_rotate = kTimeAngles;
  std::array<int, kTimeSettings> m_time = kRunBackSeconds;
  std::array<int, 2> m_myKey{0, 0};
  bool m_right = false;
  bool m_setMeat = false;
  static const bool kRegistered;  // registers the type, private state included
};

class Pop6_Closet : public PopBase {
 public:
  eng::Image* m_ClosetOpenImage = nullptr;
  eng::Image* m_KnifeImage = nullptr;
  eng::SpritePtr m_KnifeSprite;
  Mission6* m_Mission = nullptr;
  void Open() override;
  void Btn_OpenCloset();
  void Btn_GetKnife();

 private:
  bool m_getKnife = false;
  static const bool kRegistered;  // registers the type, private state included
};

class Pop6_CupboardLock : public PopBase {
 public:
  eng::Image* m_LockTrigger = nullptr;  // the room view's hotspot that opens this pop
  eng::Image* m_CupboardOpenImage = nullptr;
  std::array<eng::Image*, 2> m_CircleImages{};
  std::array<eng::RectTransform*, 2> m_RoomDials{};  // the lock's two dials as the room shows them

  static constexpr int kPositions = 12;
  static constexpr float kStepDegrees = -30.0f;
  static constexpr float kTurnSeconds = 0.1f;

  Pop6_CupboardLock() : m_key("74") {}  // left dial at 7, right dial at 4
  void start() override;
  void Btn_CircleClick(int index);
  int Position(int index) const { return index >= 0 && index < 2 ? m_myKey[size_t(index)] : -1; }

 private:
  std::array<eng::RectTransform*, 2> m_CircleTrans{};
  std::array<int, 2> m_myKey{0, 0};
  std::string m_key;
  static const bool kRegistered;  // registers the type, private state included
};

class Pop6_DoorLock : public PMBase {
 public:
  Mission6* m_Mission = nullptr;
  void Success() override;
};

class BagPop6_Meat : public BagPopBase {
 public:
  eng::Image* m_MeatImage = nullptr;
  eng::Image* m_MeatSplitImage = nullptr;
  eng::Image* m_KeyImage = nullptr;
  eng::SpritePtr m_keySprite;
  eng::SpritePtr m_CutSprite;  // the roast's bag icon once it is cut open
  Mission6* m_Mission = nullptr;
  void Btn_CutMeat();
  void Btn_GetKey();
};

class BagPop6_Box : public BagPopBase {
 public:
  eng::Image* m_CloseImage = nullptr;
  eng::Image* m_OpenImage = nullptr;
  eng::SpritePtr m_OpenSprite;  // the chest's bag icon once it is open
  Mission6* m_Mission = nullptr;
  void Btn_OpenBox();
};
