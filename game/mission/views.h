// Panels (zoomed views), pops (close-ups), bag pops (close-ups that belong to a
// bag item) and pick-ups.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"
#include "game/bag/item_info.h"

class MissionBase;

// A write-only flag: `m_IsOver = true;` closes the owner's view (see setOver).
template <class Owner> struct IsOverProperty {
  Owner* owner;
  IsOverProperty& operator=(bool v) {
    owner->setOver(v);
    return *this;
  }
};

class PanelBase : public eng::Component {
 public:
  std::array<bool, 2> m_IsDrakOpenClose{false, false};
  virtual void Open();
  virtual void Close();
  // Writing true while the panel is active in the hierarchy closes the topmost panel.
  IsOverProperty<PanelBase> m_IsOver{this};
  void setOver(bool v);
};

class PopBase : public eng::Component {
 public:
  virtual void Open();
  virtual void Close();
  // Puts this pop's close action on the screen root's pop stack (Open does it;
  // a resumed room does it for a pop it brings back open).
  void StackClose();
  // Writing true while the pop is active in the hierarchy closes the topmost pop.
  IsOverProperty<PopBase> m_IsOver{this};
  void setOver(bool v);
};

class BagPopBase : public PopBase {
 public:
  using PopBase::Open;
  void Open(MissionBase* mission, const std::string& itemName);
  // Remembers the item and level and stacks the BagClose action, as Open(mission, itemName) does.
  void StackBagClose(MissionBase* mission, const std::string& itemName);
  virtual void BagClose();
  void RemoveFromBag();
  const std::string& m_BagItemName() const { return m_BagItemName_; }
  MissionBase* m_MissionBase() const { return m_MissionBase_; }

 protected:
  bool m_IsDelete = false;
  std::string m_BagItemName_;
  MissionBase* m_MissionBase_ = nullptr;
  static const bool kRegistered;  // registers the view bases, m_IsDelete included
};

class GetItem : public eng::Component {
 public:
  std::vector<eng::Image*> m_HideImages;
  std::vector<eng::Image*> m_RayCastFalseImages;
  std::vector<eng::Image*> m_ShowImages;
  std::vector<eng::Image*> m_RayCastTrueImages;
  ItemInfoPtr m_ItemInfo;
  MissionBase* m_Mission = nullptr;
  unsigned pointerHandlers() const override { return eng::kHandlesClick; }
  void onPointerClick(const eng::PointerEvent&) override;
};
