// Levels: the manager that loads, opens, closes and destroys the one open
// level, and the base of every level script.
#pragma once
#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"
#include "game/mission/mission_data.h"
#include "game/mission/mission_name.h"

class Window_Bag;
class Window_Chat;
class AdManager;
class MissionManager;

class MissionBase : public eng::Component {
 public:
  virtual void Open();
  virtual void Init(MissionManager* manager, MissionName name);
  virtual void Close();
  void update() override;  // asks for the tap effect on every press

  MissionName m_MissionName() const { return m_MissionName_; }
  Window_Bag* m_Bag() const { return m_Bag_; }
  Window_Chat* m_Chat() const { return m_Chat_; }
  AdManager* m_AdManager() const { return m_AdManager_; }
  MissionManager* m_manager() const { return m_manager_; }

  std::vector<eng::SpritePtr> m_TipSprites;
  std::vector<CSInfo> m_CombiInfos;
  std::vector<CSInfo> m_SplitInfos;
  std::vector<BagPopInfo> m_BagPopInfos;
  std::vector<ChatDatas> m_ChatDatas;
  bool m_IsWatchAd = false;

 protected:
  MissionName m_MissionName_ = MissionName::Mission1;
  Window_Bag* m_Bag_ = nullptr;
  Window_Chat* m_Chat_ = nullptr;
  AdManager* m_AdManager_ = nullptr;
  MissionManager* m_manager_ = nullptr;
};

class MissionManager : public eng::Component {
 public:
  static MissionManager* Instance() { return s_Instance; }
  ~MissionManager() override { if (s_Instance == this) s_Instance = nullptr; }
  void Init();
  template <class T> T* OpenMission(MissionName name) { return dynamic_cast<T*>(OpenMissionBase(name)); }
  MissionBase* OpenMissionBase(MissionName name);
  void CloseMissionNow();
  eng::RectTransform* m_Root() const { return m_Root_; }
  MissionBase* m_MissionNow() const { return m_MissionNow_; }

 private:
  static inline MissionManager* s_Instance = nullptr;
  eng::RectTransform* m_Root_ = nullptr;
  MissionBase* m_MissionNow_ = nullptr;
};

// Registers the level data records and MissionBase's fields for a level type:
//   registerMissionType<Mission1>("Mission1").field(...)
// (defined with the types in mission.cpp; declared here for level code.)
