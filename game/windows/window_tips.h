// The hint window: free-hint and full-hint panels and the hint pictures.
#pragma once
#include "engine/ui/graphic.h"
#include "game/ui/window_manager.h"

class MissionBase;

class Window_Tips : public WindowBase {
 public:
  eng::Text* m_FreeTipText = nullptr;
  eng::Text* m_FreeTipText2 = nullptr;
  eng::Text* m_FullTipText = nullptr;
  eng::RectTransform* m_ContentTrans = nullptr;
  eng::GameObject* m_TipsPanel = nullptr;
  eng::GameObject* m_SelectionPanel = nullptr;
  eng::GameObject* m_FreeTipPanel = nullptr;
  std::string m_TipPrefab;  // the hint-picture template (a template path)

  void Open() override;
  void Init(WindowManager* manager, WindowName name) override;
  void Close() override;
  void OpenFreeTipPanel();
  void OpenSelectionPanel();
  void OpenFreeTip(MissionBase* mission);
  void OpenFullTip(MissionBase* mission);
  void AddTip(const eng::SpritePtr& sprite);
  void Btn_FreeTip();
  void Btn_FullTip();
};
