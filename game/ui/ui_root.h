// The screen root: layers, the panel and pop stacks with their close buttons,
// the dark-mask flash and level fade, the tap effect, the confirmation box and
// the hint entry points.
#pragma once
#include <string>
#include <vector>

#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "game/core/action.h"
#include "game/mission/mission_name.h"

class EscapeBeat;
// Forward declarations are enough here, as this header holds only pointers to both types before
// PlayFrameBySprites is defined below.
class PanelBase;
class PlayFrameBySprites;

class UIRoot : public eng::Component {
 public:
  static UIRoot* Instance() { return s_Instance; }
  ~UIRoot() override;
  // Scene fields.
  eng::Image* m_ClickEffectImage = nullptr;
  eng::Image* m_DarkMaskImage = nullptr;
  eng::Image* m_CWMask = nullptr;
  eng::Text* m_CWTitleText = nullptr;
  eng::Text* m_CWContent = nullptr;
  eng::Text* m_CWOKText = nullptr;
  eng::Text* m_CWYesText = nullptr;
  eng::Text* m_CWNoText = nullptr;
  eng::RectTransform* m_MissionPanel = nullptr;
  eng::RectTransform* m_CommonPanel = nullptr;
  eng::RectTransform* m_WindowPanel = nullptr;
  eng::RectTransform* m_TopPanel = nullptr;
  eng::GameObject* m_CWGo = nullptr;
  eng::GameObject* m_CWYNGo = nullptr;
  eng::GameObject* m_CWOkGo = nullptr;
  eng::GameObject* m_PanelCloseGo = nullptr;
  eng::GameObject* m_OtherCloseGo = nullptr;
  eng::GameObject* m_HelpBtnGo = nullptr;
  eng::GameObject* m_HomeBtnGo = nullptr;
  eng::GameObject* m_SettingsBtnGo = nullptr;  // the settings, shown while a level is open
  eng::GraphicRaycaster* m_GraphicRaycast = nullptr;
  EscapeBeat* m_EscapeBeat = nullptr;  // the moment between a finished room and what follows
  eng::Canvas* m_Canvas() const { return m_Canvas_; }

  eng::TweenPtr m_PanelDarkFlash;
  eng::TweenPtr m_MissionDarkFade;
  Action m_YesCallback;
  Action m_CancelCallback;
  std::vector<PanelBase*> m_PanelCloseStacks;
  std::vector<Action> m_PopCloseStacks;
  // What each pop close action closes, in the same order: a saved room needs to
  // know which close-ups are open, and an action cannot say.
  enum class PopKind { Object, Pop, BagPop };
  struct PopOwner {
    eng::Weak<eng::GameObject> view;
    PopKind kind = PopKind::Object;
  };
  std::vector<PopOwner> m_PopCloseOwners;

  void Init();
  void OpenPanel(PanelBase* panel);
  void ClosePanel();
  void OpenPop(Action Close, eng::GameObject* view = nullptr, PopKind kind = PopKind::Object);
  // A panel a resumed room has open: on the stack and shown with its back
  // button, without the flash.
  void PushOpenPanel(PanelBase* panel);
  void ClosePop();
  void CloseAllPop();
  void Btn_PanelClose();
  void Btn_OtherClose();
  void ShowClickEffect();
  void NewMission(MissionName mission);
  void MissionStart();
  void BackToStart();
  // The escape beat for room `number`, then `done` (at once when the scene has no beat).
  void PlayEscape(int number, bool toBlack, Action done);
  bool EscapePlaying() const;

  // Confirmation box.
  void OpenCWYesNo();
  void OpenCWOk();
  void Btn_CWYes();
  void Btn_CWCancel();
  void Btn_ShowCloseConfirm();
  void CloseConfirmYesCallback();
  void ShowCongratulation();
  void CongratulationYesCallback();
  void CongratulationNoCallback();
  void ShowNoAdConfirm(Action callBack);
  // The system could not open an address: a short notice that gives it, to visit by hand.
  void ShowUrlNotice(const std::string& url);
  // Opens a store page; when the system cannot, the notice gives its address.
  static void OpenUrlOrTell(const std::string& url);

  // The settings window from a level's screen.
  void Btn_ShowSettings();

  // Hints.
  void Btn_ShowTip();
  // Passes up to two gates before the hint opens: the appraisal prompt, then the reward ad prompt.
  // Either one returns without a hint.
  void SelectFreeTip();
  void ShowAppraiseConfirm();
  void AppraiseYesCallback();
  void ShowADConfirm();
  void ADConfirmYesCallback();

 private:
  void flashMask();
  void SpeakBox();
  static inline UIRoot* s_Instance = nullptr;
  eng::Canvas* m_Canvas_ = nullptr;
  eng::RectTransform* m_ClickEffectTrans = nullptr;
  eng::GameObject* m_ClickEffectGo = nullptr;
  PlayFrameBySprites* m_ClickEffectAnim = nullptr;
  eng::TweenPtr m_ClickGrow;
};

// Explicit values: a name added in between does not shift the others.
enum class PlayFrameType { None = 0, Repeat = 1, PingPong = 2 };
enum class PlayFrameEndType { None = 0, Disable = 1, Destroy = 2 };

class PlayFrameBySprites : public eng::Component {
 public:
  eng::Image* m_MyImage = nullptr;
  std::vector<eng::SpritePtr> m_SpriteList;
  PlayFrameType m_PlayType = PlayFrameType::None;
  PlayFrameEndType m_EndType = PlayFrameEndType::None;
  float m_PlaySpd = 0;
  bool m_PlayOnEnable = true;
  int m_StartIndex = 0;
  int m_EndIndex = 0;
  float m_Delay = 0;
  bool m_IsSetNative = false;

  void onEnable() override;
  void Init();
  void Play();
  void Stop();

 private:
  eng::Routine Run();
  void ShowFrame(int i);
};
