// The start window: one level at a time, paging, lock state, start, store
// buttons and the sound switch.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "game/mission/mission_name.h"
#include "game/ui/window_manager.h"

class Window_Start : public WindowBase {
 public:
  eng::Image* m_MissionImage = nullptr;
  eng::Image* m_StartImage = nullptr;
  eng::Image* m_SoundBtnImage = nullptr;
  eng::Image* m_LockImage = nullptr;
  eng::Image* m_FinishedImage = nullptr;  // the stamp on the picture of a room already escaped
  eng::Text* m_MissionIndexText = nullptr;
  std::vector<eng::SpritePtr> m_MissionSprites;
  std::array<eng::SpritePtr, 2> m_SoundBtnSprites;
  int m_index = 0;
  std::vector<std::string> m_names;
  eng::SequencePtr m_MissionUnLockDrak;
  eng::SequencePtr m_MissionLockDrak;
  // The "continue" cue over the picture of the level whose room is saved.
  eng::GameObject* m_ContinueGo = nullptr;
  eng::Text* m_ContinueText = nullptr;

  void Open() override;
  void Init(WindowManager* manager, WindowName name) override;
  void Close() override;
  void RefreshMission();
  // The stamp of the room shown: on when its exit has been taken.
  void ShowFinished();
  void UnLockMission(int MissionIndex);
  void Btn_MissionClick();
  void Btn_Next();
  void Btn_Pre();
  void Btn_Like();
  void Btn_MoreGame();
  void Btn_SoundClick();
  // The sound switch's picture, as the switch stands (also after the settings window changed it).
  void RefreshSoundButton();
  void Btn_Settings();
  void Btn_UnLockMission();
  void Btn_LockMission();
  // Ctrl+Shift+L with --developer: Btn_LockMission after a yes in the confirmation box.
  void AskLockMission();
  void ShowContinueCue();
  void onDestroy() override;

 private:
  eng::TweenPtr m_Pulse;
  int keyListener_ = 0;
};

struct MissionInfo {
  MissionName m_MissionName;
  eng::SpritePtr m_MissionSprite;
  // Takes the sprite by value and moves it into the member, so the caller's own handle stays as it
  // was. With no default constructor, an info can't exist without a name, though its sprite may
  // still be null.
  MissionInfo(MissionName n, eng::SpritePtr s) : m_MissionName(n), m_MissionSprite(std::move(s)) {}
};

class MissionItem : public eng::Component {
 public:
  eng::Image* m_MissionImage = nullptr;
  eng::Text* m_Text = nullptr;
  eng::GameObject* m_LockedGo = nullptr;
  // Lends a pointer that is null while m_Info_ is empty. It stays valid only until m_Info_ is
  // replaced or this component is destroyed, so fetch it again rather than storing it.
  const MissionInfo* m_Info() const { return m_Info_.get(); }
  void Init(MissionInfo info);
  void Refresh();
  void Btn_ItemClick();

 private:
  std::unique_ptr<MissionInfo> m_Info_;
};
