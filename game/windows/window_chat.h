// The dialogue window: lines typed out with portraits and name plates.
#pragma once
#include <array>
#include <optional>

#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "game/core/action.h"
#include "game/mission/mission_data.h"
#include "game/ui/window_manager.h"

class Window_Chat : public WindowBase {
 public:
  std::array<eng::Image*, 2> m_ChacaterImages{};
  std::array<eng::Text*, 2> m_ChacaterNames{};
  eng::Text* m_ContentText = nullptr;
  eng::RectTransform* m_CursorTrans = nullptr;
  std::array<eng::RectTransform*, 2> m_ChacaterNameBgTrans{};
  std::optional<ChatDatas> m_datas;  // a copy: the script outlives a level closed while it plays
  float m_PerWordSpeed = 0.1f;
  float m_NameBgHeight = 0;
  int m_nowIndex = 0;
  int m_chacaterIndex = 1;
  bool m_isTypeWord = false;
  bool m_isBegin = false;
  bool m_WaitVoice = false;  // read aloud: a tap came while the line was still spoken
  Action m_FinishedCallBack;

  void Init(WindowManager* manager, WindowName name) override;
  void Close() override;
  void OpenWindow(const ChatDatas& datas, Action FinishedCallBack);
  void Btn_ContentClick();
  // The next line; read aloud when the player has that on, unless `speak` is false.
  void SetContentText(bool speak = true);
  // A resumed room's dialogue: `datas` with its first `nowIndex` lines said,
  // each at once, as taps would have left them; the last one types out again
  // when it was still typing.
  void ResumeAt(const ChatDatas& datas, int nowIndex, bool typing);
  // `datas` is the script playing (the same speakers and lines).
  bool Plays(const ChatDatas& datas) const;
  void update() override;
  // The rectangle banner lies over the dialogue: a line waits under it, and starts
  // or goes on typing when it closes.
  bool Covered() const;

 private:
  void NextLine();  // the next line, or the end of the script
  eng::Routine DelayStart();
  bool m_typingHeld = false;
  eng::TweenPtr m_CursorTween;
  eng::TweenPtr m_TypeTween;
};
