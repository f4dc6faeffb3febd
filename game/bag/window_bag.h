// The bag: a column of slots, the selection, the big item view, and
// combining, splitting and item pops.
#pragma once
#include <vector>

#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "game/bag/item_info.h"
#include "game/ui/window_manager.h"

struct CSInfo;
struct BagPopInfo;
class Window_Bag;

class BagItem : public eng::Component {
 public:
  eng::Image* m_Icon = nullptr;
  eng::Image* m_Bg = nullptr;
  // A magnifier in the slot's corner while a tap on the item opens a view
  // (its own close-up, or its big picture); shown from the moment that is true.
  eng::Image* m_Badge = nullptr;
  const ItemInfoPtr& m_Info() const { return m_Info_; }
  Window_Bag* m_Bag() const { return m_Bag_; }
  void Init(Window_Bag* bag);
  void Refresh(ItemInfoPtr info);
  void Clear();
  void Select();
  void UnSelect();
  void Btn_ItemClick();
  bool OpensView() const;
  void update() override;

 private:
  ItemInfoPtr m_Info_;
  Window_Bag* m_Bag_ = nullptr;
};

class Window_Bag : public WindowBase {
 public:
  static constexpr int ItemCount = 6;
  eng::Image* m_BigIcon = nullptr;
  eng::Image* m_FloatingImage = nullptr;
  eng::RectTransform* m_VerticalTrans = nullptr;
  eng::RectTransform* m_FloatingTrans = nullptr;
  eng::GameObject* m_BigGo = nullptr;
  std::string m_BagItemPrefab;  // the slot template (a template path)
  eng::ScrollRect* m_ScrollRect = nullptr;  // lets the player drag the column
  BagItem* m_SelectedItem() const { return m_SelectedItem_; }
  int m_ItemCount() const { return m_ItemCount_; }
  eng::VerticalLayoutGroup* m_VerticalLayout = nullptr;
  std::vector<BagItem*> m_items;
  int m_ItemSpacing = 0;
  BagItem* m_lastItemSelect = nullptr;

  void Init(WindowManager* manager, WindowName name) override;
  void Close() override;
  BagItem* GetItem(ItemInfoPtr Info, bool FloatingImage);
  bool IsSelect(const std::string& name) const;
  void UseItem(bool isDestroy);
  bool HasItem(const std::string& name, BagItem*& item) const;
  void DeleteItem(const std::string& name);
  void SelectItem(BagItem* Item);
  void OpenBig(const ItemInfoPtr& Info);
  void CloseBig();
  void Btn_CloseBig();
  void Sort();
  BagItem* AddItem();
  void RemoveItem(BagItem* Item);
  void Clear();
  // Combining, splitting, item pops.
  void Btn_BigIconClick();
  bool GetCSInfo(CSInfo*& info) const;
  void OpenBagPop(const ItemInfoPtr& info);
  bool GetBagPopInfo(const ItemInfoPtr& Info, BagPopInfo*& row) const;
  void BagPopClose(const std::string& ItemName);
  // The filled slots in the order they are shown.
  std::vector<BagItem*> FilledSlots() const;
  // A resumed room's bag: exactly these records, in this order, without the
  // pick-up sound or the flying picture; then slot `selected` selected and slot
  // `first` remembered as a first ingredient (indexes into items, -1 for none),
  // and the big view showing `big` when it is set.
  void Restore(const std::vector<ItemInfoPtr>& items, int selected, int first, const eng::SpritePtr& big);

 private:
  BagItem* m_SelectedItem_ = nullptr;
  int m_ItemCount_ = 0;
};
