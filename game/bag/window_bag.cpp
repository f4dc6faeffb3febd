/*
 * Keeps the player's items in a scrolling column of slots and handles selecting, viewing,
 * combining and splitting them. m_items holds the slots in creation order, while the order on
 * screen is the sibling order that Sort maintains. GetItem and RemoveItem keep m_ItemCount_ in
 * step with the filled slots, and the column scrolls once there are more than ItemCount of them.
 * m_SelectedItem_ is the current slot; m_lastItemSelect is the first part of a possible
 * combination, which Btn_BigIconClick looks up among the current level's recipes.
 */
#include "game/bag/window_bag.h"

#include "engine/app/automation.h"
#include "engine/assets/prefab.h"
#include "engine/core/registry.h"
#include "engine/platform/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_tween.h"
#include "game/core/managers.h"
#include "game/mission/mission.h"
#include "game/mission/views.h"
#include "game/ui/ui_root.h"

using namespace eng;

namespace {
const Color kSelected{0.5f, 0.5f, 0.5f, 1};
}

// ---------------------------------------------------------------- BagItem

void BagItem::Init(Window_Bag* bag) { m_Bag_ = bag; }

// Shares the record rather than copying it, so later changes to its type are seen by update. The
// icon's sprite is read only here and does not follow the record.
void BagItem::Refresh(ItemInfoPtr info) {
  m_Info_ = std::move(info);
  if (m_Icon) {
    m_Icon->setSprite(m_Info_ ? m_Info_->m_Sprite : nullptr);
    m_Icon->gameObject()->setActive(true);
  }
}

void BagItem::Clear() {
  m_Info_.reset();
  if (m_Icon) m_Icon->gameObject()->setActive(false);
}

// Agrees with what SelectItem opens when nothing is selected yet: a Combi or Split item has a view
// only if it has a big sprite.
bool BagItem::OpensView() const {
  if (!m_Info_) return false;
  switch (m_Info_->m_ItemType) {
    case ItemType::BagPop:
    case ItemType::Tip: return true;
    case ItemType::Combi:
    case ItemType::Split: return m_Info_->m_BigSprite != nullptr;
    default: return false;
  }
}

// Item records change type while in the bag (a camera becomes openable), so the
// badge follows the record every frame rather than a notification.
void BagItem::update() {
  if (!m_Badge) return;
  bool on = OpensView();
  // Touches the object only when the state changes, since this runs every frame.
  if (m_Badge->gameObject()->activeSelf() != on) m_Badge->gameObject()->setActive(on);
}

void BagItem::Select() {
  if (m_Bg) m_Bg->setColor(kSelected);
}
void BagItem::UnSelect() {
  if (m_Bg) m_Bg->setColor(Color::white());
}

void BagItem::Btn_ItemClick() {
  SoundManager::Instance->PlayButtonEffect();
  // An empty slot still clicks audibly but cannot be selected.
  if (m_Info_ && m_Bag_) m_Bag_->SelectItem(this);
}

// ---------------------------------------------------------------- Window_Bag

void Window_Bag::Init(WindowManager* manager, WindowName name) {
  WindowBase::Init(manager, name);
  m_FloatingTrans = m_FloatingImage ? m_FloatingImage->rectTransform() : nullptr;
  for (int i = 0; i < ItemCount; ++i) AddItem();
  m_VerticalLayout = m_VerticalTrans ? m_VerticalTrans->getComponent<VerticalLayoutGroup>() : nullptr;
  // Needs the slots made just above: the first one supplies the height. A slot 100 high with a
  // layout spacing of 10 gives a step of 110 per item.
  float slotHeight = m_items.empty() ? 0 : m_items[0]->rectTransform()->size().y;
  m_ItemSpacing = int(slotHeight + (m_VerticalLayout ? m_VerticalLayout->spacing() : 0));
}

// Adds an empty slot at the end of m_items. Returns null if the template cannot be used, after
// destroying the object it made, so callers must check.
BagItem* Window_Bag::AddItem() {
  GameObject* go = prefab::instantiate(m_BagItemPrefab, m_VerticalTrans ? m_VerticalTrans->gameObject() : gameObject());
  BagItem* item = go ? go->getComponent<BagItem>() : nullptr;
  if (!item) {
    log::error("Window_Bag: the slot template " + m_BagItemPrefab + " has no BagItem");
    if (go) go->destroy();
    return nullptr;
  }
  go->setName("Slot" + std::to_string(m_items.size()));  // unique, so a slot can be named by its path
  item->Init(this);
  item->Clear();
  m_items.push_back(item);
  return item;
}

void Window_Bag::Close() {
  // Closing empties the bag as well as hiding it; items that must survive have to be saved before
  // this.
  Clear();
  WindowBase::Close();
}

namespace {
void scrollColumn(RectTransform* column, int spacing, int count) {
  if (!column) return;
  // A scroll still running would fight the new one over the same position.
  tween::kill(column);
  // The column rises one step for each item beyond ItemCount. With ItemCount at 6 and a step of
  // 110, eight items rest at 220 and six at 0. Callers come here only with at least ItemCount
  // items, so the target is never negative.
  ui::anchorPosY(column, float(spacing * (count - Window_Bag::ItemCount)), 0.1f);
}
}  // namespace

// Puts the record in an empty slot: first a visible one, then a hidden one, and only then a newly
// made one. When the bag itself is hidden no slot is active in the hierarchy, and the second
// search finds the place. With FloatingImage set, a picture also flies from its origin to the
// slot.
BagItem* Window_Bag::GetItem(ItemInfoPtr Info, bool FloatingImage) {
  SoundManager::Instance->PlayGetItem();
  ++m_ItemCount_;
  BagItem* slot = nullptr;
  for (BagItem* s : m_items)
    if (!s->m_Info() && s->gameObject()->activeInHierarchy()) { slot = s; break; }
  if (!slot)
    for (BagItem* s : m_items)
      if (!s->m_Info()) { slot = s; break; }
  if (!slot) slot = AddItem();
  if (!slot) return nullptr;
  slot->Refresh(Info);
  // Moves the remaining empty slots behind this one, so filled slots stay together at the top.
  Sort();
  if (m_ItemCount_ > ItemCount) {
    slot->gameObject()->setActive(true);
    scrollColumn(m_VerticalTrans, m_ItemSpacing, m_ItemCount_);
  }
  if (FloatingImage && m_FloatingImage && m_FloatingTrans) {
    // Ends an earlier flight with callbacks off, so its fade-out does not start on the new
    // picture; a fade already running is killed for the same reason.
    tween::complete(m_FloatingTrans, false);
    tween::kill(m_FloatingImage);
    m_FloatingTrans->setAnchoredPosition({0, 0});
    m_FloatingImage->setSprite(Info ? Info->m_Sprite : nullptr);
    m_FloatingImage->setColor(Color::white());
    // Where the slot is now that it is sorted in (layout runs before drawing, so lay out first).
    if (m_VerticalLayout) m_VerticalLayout->apply();
    // Suppose a step of 110, ItemCount at 6, eight items and a column that has reached 110. It
    // will rest at 220, so the slot ends 110 higher than measured here, and the correction below
    // adds that.
    Vec2 world = slot->rectTransform()->localToWorld().apply(slot->rectTransform()->rect().center());
    // The column may be scrolling to show this slot: aim where the slot will rest.
    if (m_ItemCount_ > ItemCount && m_VerticalTrans)
      world.y += float(m_ItemSpacing * (m_ItemCount_ - ItemCount)) - m_VerticalTrans->anchoredPosition().y;
    GameObject* parent = m_FloatingTrans->gameObject()->parent();
    Vec2 target = world;
    if (parent) {
      Vec2 local = parent->rect()->worldToLocal(world);
      // Anchored position is measured from the anchor point; the floating picture sits on a centred point anchor.
      Vec2 anchorShift = m_FloatingTrans->localPosition() - m_FloatingTrans->anchoredPosition();
      target = local - anchorShift;
    }
    Image* img = m_FloatingImage;
    // The image may be destroyed during the flight, so the callback holds it weakly. On arrival
    // the picture fades out.
    ui::anchorPos(m_FloatingTrans, target, 0.4f)->onComplete([w = Weak<Image>(img)] {
      if (Image* i = w.get()) ui::fade(i, 0, 0.1f);
    });
  }
  return slot;
}

// Sends each empty slot to the end of the siblings, so the filled ones keep their relative order:
// A, empty, B becomes A, B, empty. m_items is not reordered.
void Window_Bag::Sort() {
  auto items = m_items;
  for (BagItem* s : items)
    if (!s->m_Info()) s->gameObject()->setAsLastSibling();
}

// Expects a filled slot, because the count drops without a check. It does not close the gap;
// callers run Sort or GetItem afterwards.
void Window_Bag::RemoveItem(BagItem* Item) {
  if (!Item) return;
  --m_ItemCount_;
  Item->Clear();
  // With ItemCount at 6, going from seven items to six hides the freed slot and scrolls back to 0.
  // Going from six to five leaves it visible as an empty place, so at least ItemCount slots stay
  // shown.
  if (m_ItemCount_ >= ItemCount) {
    Item->gameObject()->setActive(false);
    scrollColumn(m_VerticalTrans, m_ItemSpacing, m_ItemCount_);
  }
}

bool Window_Bag::IsSelect(const std::string& name) const {
  return m_SelectedItem_ && m_SelectedItem_->m_Info() && m_SelectedItem_->m_Info()->m_ItemName == name;
}

// With isDestroy false the item stays in the bag and is only deselected.
void Window_Bag::UseItem(bool isDestroy) {
  if (!m_SelectedItem_) return;
  m_SelectedItem_->UnSelect();
  if (isDestroy) {
    RemoveItem(m_SelectedItem_);
    Sort();
  }
  m_SelectedItem_ = nullptr;
}

// On failure item is set to null. Among items of the same name the earliest created slot wins,
// whatever its place on screen.
bool Window_Bag::HasItem(const std::string& name, BagItem*& item) const {
  for (BagItem* s : m_items)
    if (s->m_Info() && s->m_Info()->m_ItemName == name) {
      item = s;
      return true;
    }
  item = nullptr;
  return false;
}

void Window_Bag::DeleteItem(const std::string& name) {
  BagItem* item = nullptr;
  if (!HasItem(name, item)) return;
  // Deselected first, otherwise the selection would point at an emptied slot.
  if (item == m_SelectedItem_) {
    item->UnSelect();
    m_SelectedItem_ = nullptr;
  }
  RemoveItem(item);
  Sort();
}

// The bag of the next level starts clean: besides emptying the slots, the
// column returns to its rest position with the first six slots shown.
void Window_Bag::Clear() {
  CloseBig();
  if (m_SelectedItem_) {
    m_SelectedItem_->UnSelect();
    m_SelectedItem_ = nullptr;
  }
  for (BagItem* s : m_items)
    if (s->m_Info()) s->Clear();
  m_ItemCount_ = 0;
  if (m_VerticalTrans) {
    // A running scroll would otherwise move the column away again after the reset.
    tween::kill(m_VerticalTrans);
    m_VerticalTrans->setAnchoredPosition({m_VerticalTrans->anchoredPosition().x, 0});
  }
  // Extra slots are hidden, not destroyed; GetItem uses them again when the bag grows.
  for (size_t i = 0; i < m_items.size(); ++i) m_items[i]->gameObject()->setActive(i < size_t(ItemCount));
}

void Window_Bag::OpenBig(const ItemInfoPtr& Info) {
  if (UIRoot::Instance()) UIRoot::Instance()->CloseAllPop();
  if (m_BigIcon) {
    m_BigIcon->setColor(Color::white());
    m_BigIcon->setSprite(Info ? Info->m_BigSprite : nullptr);
    m_BigIcon->setNativeSize();
  }
  // Forgets any first part, so SelectItem must set it again after this call, not before.
  m_lastItemSelect = nullptr;
  if (m_BigGo) m_BigGo->setActive(true);
}

void Window_Bag::CloseBig() {
  // Returns without touching the selection when the view is not shown, so an item selected without
  // a big picture stays selected.
  if (!m_BigGo || !m_BigGo->activeSelf()) return;
  if (m_SelectedItem_) m_SelectedItem_->UnSelect();
  m_lastItemSelect = nullptr;
  m_SelectedItem_ = nullptr;
  if (m_BigIcon) m_BigIcon->setSprite(nullptr);
  m_BigGo->setActive(false);
}

void Window_Bag::Btn_CloseBig() {
  SoundManager::Instance->PlayButtonEffect();
  CloseBig();
}

// Tapping the selected item again deselects it and closes its view; tapping another moves the
// selection. Combining relies on the second case: a Combi item with a big picture is remembered as
// the first part, and a second Combi item without one becomes the selection while that picture
// stays open.
void Window_Bag::SelectItem(BagItem* Item) {
  if (!Item || !Item->m_Info()) return;
  const ItemInfoPtr info = Item->m_Info();
  ItemType t = info->m_ItemType;
  bool hasBig = info->m_BigSprite != nullptr;
  bool bigShown = m_BigGo && m_BigGo->activeSelf();
  if (!m_SelectedItem_) {
    switch (t) {
      case ItemType::BagPop: OpenBagPop(info); break;
      case ItemType::Tip: OpenBig(info); break;
      case ItemType::Combi:
      case ItemType::Split:
        if (hasBig) {
          OpenBig(info);
          // Must follow OpenBig, which clears it.
          m_lastItemSelect = Item;
        }
        break;
      default: break;
    }
  } else {
    BagItem* S = m_SelectedItem_;
    S->UnSelect();
    if (Item == S) {
      if (bigShown) CloseBig();
      else if (S->m_Info() && S->m_Info()->m_ItemType == ItemType::BagPop && UIRoot::Instance()) UIRoot::Instance()->ClosePop();
      m_SelectedItem_ = nullptr;
      return;
    }
    switch (t) {
      case ItemType::Tip: OpenBig(info); break;
      case ItemType::Combi:
        if (hasBig) {
          OpenBig(info);
          m_lastItemSelect = Item;
        }
        break;
      case ItemType::Split: OpenBig(info); break;
      case ItemType::BagPop: OpenBagPop(info); break;
      default:
        // An item without a view of its own closes the open one. CloseBig also drops the
        // selection, which is why the new one is assigned only at the end.
        if (bigShown) CloseBig();
        break;
    }
  }
  m_SelectedItem_ = Item;
  Item->Select();
}

// ---------------------------------------------------------------- combining, splitting, item pops

bool Window_Bag::GetCSInfo(CSInfo*& out) const {
  // On success out points into the level's own recipe list, so it is valid only as long as that
  // list is; on failure it is null. A combination matches in either order of its two parts, a
  // split by the selected item's name alone.
  out = nullptr;
  MissionBase* level = MissionManager::Instance() ? MissionManager::Instance()->m_MissionNow() : nullptr;
  const ItemInfoPtr sel = m_SelectedItem_ ? m_SelectedItem_->m_Info() : nullptr;
  if (!sel) return false;
  const std::string first = m_lastItemSelect && m_lastItemSelect->m_Info() ? m_lastItemSelect->m_Info()->m_ItemName : std::string();
  if (level) {
    if (sel->m_ItemType == ItemType::Combi) {
      for (auto& r : level->m_CombiInfos)
        if ((r.m_OldName == first && r.m_PartName == sel->m_ItemName) || (r.m_PartName == first && r.m_OldName == sel->m_ItemName)) {
          out = &r;
          return true;
        }
    } else if (sel->m_ItemType == ItemType::Split) {
      for (auto& r : level->m_SplitInfos)
        if (r.m_OldName == sel->m_ItemName) {
          out = &r;
          return true;
        }
    }
  }
  log::warning("不存在组合／拆解道具：" + sel->m_ItemName);
  return false;
}

// Replaces the parts with the recipe's result: a combination frees two slots and fills one, a
// split frees one and fills one. Without a matching recipe nothing changes in the slots.
void Window_Bag::Btn_BigIconClick() {
  if (!m_SelectedItem_ || !m_SelectedItem_->m_Info() || m_SelectedItem_->m_Info()->m_ItemType == ItemType::Tip) return;
  // With no first part remembered, the selected item stands in for it, so the removal below
  // happens once.
  if (!m_lastItemSelect) m_lastItemSelect = m_SelectedItem_;
  CSInfo* recipe = nullptr;
  if (!GetCSInfo(recipe)) return;
  auto result = std::make_shared<ItemInfo>(*recipe);
  if (m_BigIcon) {
    m_BigIcon->setSprite(recipe->m_BigSprite);
    m_BigIcon->setNativeSize();
  }
  BagItem* before = m_SelectedItem_;
  if (m_SelectedItem_ != m_lastItemSelect) RemoveItem(m_lastItemSelect);
  RemoveItem(m_SelectedItem_);
  BagItem* slot = GetItem(result, true);
  Sort();
  // The result may have landed in the very slot just freed, so the old tint is removed before the
  // new slot is tinted.
  before->UnSelect();
  m_lastItemSelect = nullptr;
  m_SelectedItem_ = slot;
  if (slot) slot->Select();
}

bool Window_Bag::GetBagPopInfo(const ItemInfoPtr& Info, BagPopInfo*& row) const {
  // Like GetCSInfo, hands out a pointer into the level's list, or null with a logged warning.
  row = nullptr;
  MissionBase* level = MissionManager::Instance() ? MissionManager::Instance()->m_MissionNow() : nullptr;
  if (level && Info)
    for (auto& r : level->m_BagPopInfos)
      if (r.m_ItemName == Info->m_ItemName) {
        row = &r;
        return true;
      }
  log::warning("不存在任务扩展预制体：" + (Info ? Info->m_ItemName : std::string()));
  return false;
}

void Window_Bag::OpenBagPop(const ItemInfoPtr& info) {
  BagPopInfo* row = nullptr;
  // A true result means a level was found, so the manager is not null here.
  if (GetBagPopInfo(info, row) && row->m_BagPop) row->m_BagPop->Open(MissionManager::Instance()->m_MissionNow(), info->m_ItemName);
}

void Window_Bag::BagPopClose(const std::string& ItemName) {
  // Does nothing if the player has since selected another item, so that selection is kept.
  if (IsSelect(ItemName)) {
    m_SelectedItem_->UnSelect();
    m_SelectedItem_ = nullptr;
  }
}

// Walks the column's children rather than m_items, so the result is in screen order.
std::vector<BagItem*> Window_Bag::FilledSlots() const {
  std::vector<BagItem*> out;
  if (!m_VerticalTrans) return out;
  for (GameObject* g : m_VerticalTrans->gameObject()->children())
    if (BagItem* s = g->getComponent<BagItem>(); s && s->m_Info()) out.push_back(s);
  return out;
}

// Rebuilds a bag from its records. `selected` and `first` are indices into `items`; one out of
// range, such as -1, means none.
void Window_Bag::Restore(const std::vector<ItemInfoPtr>& items, int selected, int first, const SpritePtr& big) {
  Clear();
  SoundManager* sound = SoundManager::Instance;
  bool itemSound = sound && sound->m_PlayItemSound;
  // Silences the pick-up sound while the items are put back; the earlier setting is restored after
  // the loop.
  if (sound) sound->m_PlayItemSound = false;
  std::vector<BagItem*> slots;
  // Slots are collected in the order of items, even where GetItem returned null, so the indices
  // still line up.
  for (auto& info : items) slots.push_back(GetItem(info, false));
  if (sound) sound->m_PlayItemSound = itemSound;
  auto slot = [&](int i) { return i >= 0 && size_t(i) < slots.size() ? slots[size_t(i)] : nullptr; };
  if (big && m_BigGo && m_BigIcon) {
    m_BigIcon->setColor(Color::white());
    m_BigIcon->setSprite(big);
    m_BigIcon->setNativeSize();
    m_BigGo->setActive(true);
  }
  m_lastItemSelect = slot(first);
  m_SelectedItem_ = slot(selected);
  if (m_SelectedItem_) m_SelectedItem_->Select();
}

// ---------------------------------------------------------------- automation: select ITEM

namespace {
// "select ITEM" lets the column settle for a few frames, then "select-slot ITEM"
// drags it if the slot is out of view and taps the slot.
bool selectCommand(const std::vector<std::string>&, const std::string& item, std::vector<std::string>& next, std::string&) {
  next.push_back("frames 8");
  next.push_back("select-slot " + item);
  return true;
}

// Checks that the bag and the item exist, then queues the steps in `next` instead of performing
// them; on failure it returns false with a message in err.
bool selectSlotCommand(const std::vector<std::string>&, const std::string& item, std::vector<std::string>& next, std::string& err) {
  auto* bag = dynamic_cast<Window_Bag*>(Registry::firstOfType("Window_Bag"));
  if (!bag) { err = "the bag is not open"; return false; }
  BagItem* slot = nullptr;
  if (!bag->HasItem(item, slot)) { err = "the bag holds no item named '" + item + "'"; return false; }
  GameObject* viewport = bag->m_ScrollRect ? bag->m_ScrollRect->gameObject() : nullptr;
  if (viewport) {
    // Lays the column out now, so the bounds below reflect the latest order of slots.
    if (bag->m_VerticalLayout) bag->m_VerticalLayout->apply();
    Rect vp = viewport->rect()->worldBounds();
    Rect sb = slot->rectTransform()->worldBounds();
    float dy = 0;
    // The extra 2 carries the slot just past the edge: a window starting at 100 and a slot at 40
    // give a drag of 62.
    if (sb.y < vp.y) dy = vp.y - sb.y + 2;                     // below the window: drag the column up
    else if (sb.y + sb.h > vp.y + vp.h) dy = (vp.y + vp.h) - (sb.y + sb.h) - 2;  // above: drag it down
    if (dy != 0) next.push_back("drag " + viewport->path() + " 0 " + std::to_string(dy) + " 0.3");
  }
  // Queued after the drag, so the slot is in view when tapped. The path finds the right slot
  // because AddItem gives each a unique name.
  next.push_back("tap " + slot->gameObject()->path());
  return true;
}

const bool kRegistered = [] {
  TypeBuilder<BagItem>("BagItem")
      .field("m_Icon", &BagItem::m_Icon)
      .field("m_Bg", &BagItem::m_Bg)
      .field("m_Badge", &BagItem::m_Badge)
      .method("Btn_ItemClick", &BagItem::Btn_ItemClick)
      .readonly("m_ItemName", [](BagItem* b) { return b->m_Info() ? b->m_Info()->m_ItemName : std::string("none"); });
  TypeBuilder<Window_Bag, WindowBase>("Window_Bag")
      .field("m_BigIcon", &Window_Bag::m_BigIcon)
      .field("m_FloatingImage", &Window_Bag::m_FloatingImage)
      .field("m_VerticalTrans", &Window_Bag::m_VerticalTrans)
      .field("m_BigGo", &Window_Bag::m_BigGo)
      .field("m_BagItemPrefab", &Window_Bag::m_BagItemPrefab)
      .field("m_ScrollRect", &Window_Bag::m_ScrollRect)
      .readonly("m_ItemCount", [](Window_Bag* b) { return b->m_ItemCount(); })
      .readonly("m_SelectedItem", [](Window_Bag* b) -> Component* { return b->m_SelectedItem(); })
      .readonly("m_SelectedItemName", [](Window_Bag* b) {
        return b->m_SelectedItem() && b->m_SelectedItem()->m_Info() ? b->m_SelectedItem()->m_Info()->m_ItemName : std::string("none");
      })
      .readonly("m_BigShown", [](Window_Bag* b) { return b->m_BigGo && b->m_BigGo->activeSelf(); })
      .method("Btn_CloseBig", &Window_Bag::Btn_CloseBig)
      .method("Btn_BigIconClick", &Window_Bag::Btn_BigIconClick);
  automation::registerCommand("select", selectCommand);
  automation::registerCommand("select-slot", selectSlotCommand);
  return true;
}();
}  // namespace
