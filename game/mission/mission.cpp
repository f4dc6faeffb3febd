/*
 * Loads a level from its template, starts it and tears it down again, with the manager holding the
 * current one. OpenMissionBase runs Init and then Open, which fetches the bag and dialogue
 * windows; CloseMissionNow runs Close before destroying the object. Opening does not close an
 * earlier level, so CloseMissionNow has to come first. The registration at the end makes the data
 * records and level fields known by name.
 */
#include "game/mission/mission.h"

#include "engine/assets/prefab.h"
#include "engine/assets/resources.h"
#include "engine/input/input.h"
#include "engine/platform/log.h"
#include "game/ads/ad_manager.h"
#include "game/bag/window_bag.h"
#include "game/core/app_const.h"
#include "game/mission/room_snapshot.h"
#include "game/mission/views.h"
#include "game/ui/ui_root.h"
#include "game/ui/window_manager.h"
#include "game/windows/window_chat.h"

using namespace eng;

void MissionBase::Init(MissionManager* manager, MissionName name) {
  m_manager_ = manager;
  m_MissionName_ = name;
}

void MissionBase::Open() {
  gameObject()->setActive(true);
  m_Bag_ = WindowManager::Instance()->OpenWindow<Window_Bag>(WindowName::Window_Bag);
  m_AdManager_ = AdManager::Instance();
  res::unloadUnused();
  m_Chat_ = WindowManager::Instance()->OpenWindow<Window_Chat>(WindowName::Window_Chat);
  if (m_Chat_) {
    // Only the first script starts here. With none, the window opened just above is closed again,
    // but m_Chat_ keeps its value.
    if (m_ChatDatas.empty()) {
      log::error(MissionNameText(m_MissionName_) + " has no opening dialogue script");
      WindowManager::Instance()->CloseWindow(WindowName::Window_Chat);
    } else {
      m_Chat_->OpenWindow(m_ChatDatas[0], nullptr);
    }
  }
}

void MissionBase::Close() {
  // The bag is a window from WindowManager, not part of the level's template, so destroying the
  // level does not empty it.
  if (m_Bag_) m_Bag_->Clear();
}

void MissionBase::update() {
  if (input::pointerWentDownThisFrame() && UIRoot::Instance()) UIRoot::Instance()->ShowClickEffect();
}

void MissionManager::Init() {
  s_Instance = this;
  m_Root_ = UIRoot::Instance() ? UIRoot::Instance()->m_MissionPanel : nullptr;
}

MissionBase* MissionManager::OpenMissionBase(MissionName name) {
  std::string path = AppConst::MissionPath + MissionNameText(name);
  std::string why;
  GameObject* go = prefab::instantiate(path, m_Root_ ? m_Root_->gameObject() : nullptr, nullptr, &why);
  MissionBase* m = go ? go->getComponent<MissionBase>() : nullptr;
  // Reached when no object was made or when its root has no MissionBase. The second kind is
  // destroyed so that it does not stay on screen, and m_MissionNow_ is left unchanged in both
  // cases.
  if (!m) {
    if (go) {
      go->destroy();
      why = "its root object carries no level script";
    }
    // A template that is there but cannot be used is not a missing one: say why.
    if (prefab::exists(path)) log::error(path + " is refused, so the level does not open: " + why);
    else log::error(AppConst::MissionPath + "下不存在关卡预制体" + MissionNameText(name));
    return nullptr;
  }
  // Set before Open, so that a step called with a null mission while the level starts already
  // finds this level.
  m_MissionNow_ = m;
  // Before anything of the level runs: what a saved room is measured against.
  if (RoomSnapshot* room = RoomSnapshot::Instance()) room->Baseline(m);
  m->Init(this, name);
  m->Open();
  // Reads the member again instead of m: a level closed during its own Open gives null.
  return m_MissionNow_;
}

void MissionManager::CloseMissionNow() {
  if (!m_MissionNow_) return;
  m_MissionNow_->Close();
  m_MissionNow_->gameObject()->destroy();
  // Cleared at once, so a second call returns early and Instance()->m_MissionNow() no longer hands
  // out the destroyed level.
  m_MissionNow_ = nullptr;
}

namespace {
const bool kRegistered = [] {
  // The numbers are written by hand and have to stay equal to the values of ItemType.
  registerEnum<ItemType>("ItemType", {{"None", 0}, {"Normal", 1}, {"Tip", 2}, {"Combi", 3}, {"Split", 4}, {"BagPop", 5}});
  RecordBuilder<CSInfo>("CSInfo")
      .field("m_OldName", &CSInfo::m_OldName)
      .field("m_PartName", &CSInfo::m_PartName)
      .field("m_NewName", &CSInfo::m_NewName)
      .field("m_NewItemType", &CSInfo::m_NewItemType)
      .field("m_Sprite", &CSInfo::m_Sprite)
      .field("m_BigSprite", &CSInfo::m_BigSprite);
  RecordBuilder<BagPopInfo>("BagPopInfo").field("m_ItemName", &BagPopInfo::m_ItemName).field("m_BagPop", &BagPopInfo::m_BagPop);
  RecordBuilder<ChatData>("ChatData").field("m_NPCIndex", &ChatData::m_NPCIndex).field("m_NPCTextId", &ChatData::m_NPCTextId);
  RecordBuilder<ChatDatas>("ChatDatas")
      .field("m_NPCNamesId", &ChatDatas::m_NPCNamesId)
      .field("m_NPCSprites", &ChatDatas::m_NPCSprites)
      .field("m_NPCChatData", &ChatDatas::m_NPCChatData);
  // RoomSnapshot compares and restores a level through its registered fields, so a member left out
  // here is not carried over by it.
  TypeBuilder<MissionBase>("MissionBase")
      .field("m_TipSprites", &MissionBase::m_TipSprites)
      .field("m_CombiInfos", &MissionBase::m_CombiInfos)
      .field("m_SplitInfos", &MissionBase::m_SplitInfos)
      .field("m_BagPopInfos", &MissionBase::m_BagPopInfos)
      .field("m_ChatDatas", &MissionBase::m_ChatDatas)
      .field("m_IsWatchAd", &MissionBase::m_IsWatchAd)
      .readonly("m_MissionName", [](MissionBase* m) { return m->m_MissionName(); });
  TypeBuilder<MissionManager>("MissionManager").readonly("m_MissionNow", [](MissionManager* m) -> Component* { return m->m_MissionNow(); });
  return true;
}();
}  // namespace
