/*
 * Opens and closes panels, pops and bag pops through UIRoot, and handles the click on a pick-up. A
 * panel is handed to UIRoot, while a pop activates itself and leaves a close action on UIRoot's
 * pop stack. That action comes back as Close for a plain pop, or as BagClose for one tied to a bag
 * item, which then reports to the level's bag.
 */
#include "game/mission/views.h"

#include "engine/core/registry.h"
#include "game/bag/window_bag.h"
#include "game/mission/mission.h"
#include "game/ui/extension.h"
#include "game/ui/ui_root.h"

using namespace eng;

void PanelBase::Open() { UIRoot::Instance()->OpenPanel(this); }
void PanelBase::Close() { gameObject()->setActive(false); }
void PanelBase::setOver(bool v) {
  // Writing false, or writing true while hidden, does nothing, so a hidden panel cannot close
  // another one that is on top.
  if (v && gameObject()->activeInHierarchy()) UIRoot::Instance()->ClosePanel();
}

// A pop already on screen is not stacked a second time: its close button
// would otherwise stay behind with nothing left to close.
void PopBase::Open() {
  if (gameObject()->activeInHierarchy()) return;
  StackClose();
  gameObject()->setActive(true);
}
void PopBase::StackClose() {
  // The stacked action may outlive this pop, so it holds a weak handle and does nothing once the
  // pop is gone.
  Weak<PopBase> self(this);
  // The close action dispatches virtually, so a subclass's Close runs.
  UIRoot::Instance()->OpenPop([self] {
    if (PopBase* p = self.get()) p->Close();
  }, gameObject(), UIRoot::PopKind::Pop);
}
void PopBase::Close() { gameObject()->setActive(false); }
void PopBase::setOver(bool v) {
  if (v && gameObject()->activeInHierarchy()) UIRoot::Instance()->ClosePop();
}

void BagPopBase::Open(MissionBase* mission, const std::string& itemName) {
  // Set before the already-open check because the stacked action reads these members only when it
  // runs: opened for "a" and then again for "b", the pop closes once, as "b".
  m_BagItemName_ = itemName;
  m_MissionBase_ = mission;
  gameObject()->setAsLastSibling();
  if (gameObject()->activeInHierarchy()) return;  // already open: not stacked twice
  gameObject()->setActive(true);
  StackBagClose(mission, itemName);
}
void BagPopBase::StackBagClose(MissionBase* mission, const std::string& itemName) {
  m_BagItemName_ = itemName;
  m_MissionBase_ = mission;
  Weak<BagPopBase> self(this);
  UIRoot::Instance()->OpenPop([self] {
    if (BagPopBase* p = self.get()) p->BagClose();
  }, gameObject(), UIRoot::PopKind::BagPop);
}

void BagPopBase::BagClose() {
  gameObject()->setActive(false);
  // Either the item is deleted or the bag is told the pop closed, not both.
  if (m_IsDelete) RemoveFromBag();
  else if (m_MissionBase_ && m_MissionBase_->m_Bag()) m_MissionBase_->m_Bag()->BagPopClose(m_BagItemName_);
}

void BagPopBase::RemoveFromBag() {
  if (m_MissionBase_ && m_MissionBase_->m_Bag()) m_MissionBase_->m_Bag()->DeleteItem(m_BagItemName_);
}

void GetItem::onPointerClick(const PointerEvent&) {
  if (m_Mission && m_Mission->m_Bag() && m_ItemInfo) m_Mission->m_Bag()->GetItem(m_ItemInfo, true);
  for (Image* i : m_HideImages) Extension::HideImage(i);
  for (Image* i : m_ShowImages) Extension::ShowImage(i);
  // The false list runs last, so an image in both lists ends up not taking clicks.
  for (Image* i : m_RayCastTrueImages)
    if (i) i->setRaycastTarget(true);
  for (Image* i : m_RayCastFalseImages)
    if (i) i->setRaycastTarget(false);
}

ItemInfo::ItemInfo(const CSInfo& r) : m_ItemName(r.m_NewName), m_Sprite(r.m_Sprite), m_BigSprite(r.m_BigSprite), m_ItemType(r.m_NewItemType) {}

// Being a static member, its initialiser may name the protected m_IsDelete, which a free function
// could not.
const bool BagPopBase::kRegistered = [] {
  RecordBuilder<ItemInfo>("ItemInfo")
      .field("m_ItemName", &ItemInfo::m_ItemName)
      .field("m_Sprite", &ItemInfo::m_Sprite)
      .field("m_BigSprite", &ItemInfo::m_BigSprite)
      .field("m_ItemType", &ItemInfo::m_ItemType);
  TypeBuilder<PanelBase>("PanelBase").field("m_IsDrakOpenClose", &PanelBase::m_IsDrakOpenClose).method("Open", &PanelBase::Open);
  TypeBuilder<PopBase>("PopBase").method("Open", static_cast<void (PopBase::*)()>(&PopBase::Open));
  TypeBuilder<BagPopBase, PopBase>("BagPopBase")
      .field("m_IsDelete", &BagPopBase::m_IsDelete)
      .readonly("m_BagItemName", [](BagPopBase* b) { return b->m_BagItemName(); });
  TypeBuilder<GetItem>("GetItem")
      .field("m_HideImages", &GetItem::m_HideImages)
      .field("m_RayCastFalseImages", &GetItem::m_RayCastFalseImages)
      .field("m_ShowImages", &GetItem::m_ShowImages)
      .field("m_RayCastTrueImages", &GetItem::m_RayCastTrueImages)
      .field("m_ItemInfo", &GetItem::m_ItemInfo)
      .field("m_Mission", &GetItem::m_Mission);
  return true;
}();
