// Level 9: a birthday room. Connect the phone to the Wi-Fi, open the
// refrigerator for the cream, decorate the cake on the table, log into the
// computer so that the order's receipt prints, work out the payment code from
// the receipt and the old note, pay, and take the key card to the door.
#pragma once
#include <string>

#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "game/mission/mission.h"
#include "game/mission/views.h"
#include "game/puzzle/pm_base.h"

namespace mission9 {
// The code printed on the router's sticker, typed into the phone.
inline constexpr const char* kWifiCode = "3916";
// The word the garland spells, typed at the computer's login, in any case.
inline constexpr const char* kLoginWord = "birthday";
// The payment code: the phone's payment page in symbols, the erased note's key.
inline constexpr const char* kPayCode = "8426";
// Text colours of the code inputs.
inline const eng::Color kWrong{0.89f, 0.22f, 0.2f, 1};
inline const eng::Color kWhite{1, 1, 1, 1};
}  // namespace mission9

class Panel9_ComputerTable;

class Mission9 : public MissionBase {
 public:
  eng::Image* m_CakeImage = nullptr;
  eng::Image* m_CandleImage = nullptr;
  eng::Image* m_TableTrigger = nullptr;
  eng::Image* m_TableCakeImage = nullptr;
  eng::Image* m_TableCreamImage = nullptr;
  eng::Image* m_TableCandleImage = nullptr;
  eng::Image* m_DoorOpenImage = nullptr;
  eng::SpritePtr m_PhoneSprite;
  eng::SpritePtr m_CakeSprite;
  eng::SpritePtr m_CandleSprite;
  eng::SpritePtr m_FullCakeSprite;
  bool m_GetCake = false;
  Panel9_ComputerTable* PanelComputerTable = nullptr;
  // The room's own pictures of what was done in the views: the refrigerator
  // open and its cream taken, the card reader answered, and on the computer
  // desk the screen asking to pay and then paid, the drawer open and emptied,
  // the receipt standing out of the printer.
  eng::Image* m_FridgeOpenImage = nullptr;
  eng::Image* m_CreamGoneImage = nullptr;
  eng::Image* m_ReaderOkImage = nullptr;
  eng::Image* m_ScreenPayImage = nullptr;
  eng::Image* m_ScreenPaidImage = nullptr;
  eng::Image* m_DrawerOpenImage = nullptr;
  eng::Image* m_CardGoneImage = nullptr;
  eng::Image* m_ReceiptOutImage = nullptr;
  // Glows and sparkles round the finished cake until it is taken.
  eng::Image* m_CakeReadyImage = nullptr;

  void Open() override;
  void start() override;  // a resumed room's finished cake glows again
  void Btn_GetCake();
  void Btn_GetCandle();
  void Btn_SetCake();
  void Btn_DoorClick();

  bool SetCake() const { return m_SetCake; }
  bool SetCream() const { return m_SetCream; }
  bool SetCandle() const { return m_SetCandle; }

 private:
  void GlowCake();
  static const bool kRegistered;  // registers the type, private state included
  bool m_SetCake = false;
  bool m_SetCream = false;
  bool m_SetCandle = false;
};

class Panel9_ComputerTable : public PanelBase {
 public:
  eng::Image* m_PaperImage = nullptr;
  eng::Image* m_EraserImage = nullptr;
  eng::Image* m_ReceiptImage = nullptr;
  eng::Image* m_EnterTrigger = nullptr;
  eng::Image* m_TableOpenImage = nullptr;
  eng::Image* m_TableCardImage = nullptr;
  eng::Image* m_PaySuccessImage = nullptr;
  eng::SpritePtr m_CardSprite;
  eng::SpritePtr m_PaperSprite;
  eng::SpritePtr m_PaperSpriteBig;
  eng::SpritePtr m_EraserSprite;
  eng::SpritePtr m_ReceiptSprite;
  eng::SpritePtr m_ReceiptSpriteBig;
  eng::InputField* m_InputField = nullptr;
  eng::Text* m_ComputerText = nullptr;
  eng::Text* m_ValueText = nullptr;
  Mission9* m_Mission = nullptr;
  bool m_PasswordOk = false;

  void Password();
  void Btn_GetPaper();
  void Btn_GetEraser();
  void Btn_GetReceipt();
  void Btn_Enter();
  void Btn_GetCard();
  // The receipt comes out of the printer, here and in the room.
  void PrintReceipt();
};

class Panel9_Refrigerator : public PanelBase {
 public:
  eng::Image* m_RefrigeratorOpenImage = nullptr;
  eng::Image* m_CreamImage = nullptr;
  eng::Image* m_LockTrigger = nullptr;
  eng::SpritePtr m_CreamSprite;
  Mission9* m_Mission = nullptr;

  void Btn_GetCream();
};

class Pop9_DoorLock : public PopBase {
 public:
  eng::Image* m_Trigger = nullptr;
  Mission9* m_Mission = nullptr;
  // The reader's light, green with a tick once the card went through.
  eng::Image* m_OkImage = nullptr;

  void Btn_FlashCard();
};

class Pop9_RefrigeratorLock : public PMBase {
 public:
  Panel9_Refrigerator* m_PanelRefrigerator = nullptr;

  void Success() override;
};

class BagPop9_Phone : public BagPopBase {
 public:
  eng::Image* m_PasswordBg = nullptr;
  eng::Image* m_WifiImage = nullptr;
  eng::Image* m_EnterTrigger = nullptr;
  eng::InputField* m_InputField = nullptr;
  eng::Text* m_ValueText = nullptr;
  eng::Text* m_PlaceHolderText = nullptr;
  Mission9* m_Mission = nullptr;

  bool m_WifiConnection() const { return m_WifiConnection_; }
  void Password();
  void Btn_PasswordOk();

 private:
  static const bool kRegistered;  // registers the type, private state included
  bool m_WifiConnection_ = false;
};
