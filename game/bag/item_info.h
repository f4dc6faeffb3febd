// An item as the bag holds it.
#pragma once
#include <memory>
#include <string>

#include "engine/core/registry.h"

enum class ItemType { None = 0, Normal = 1, Tip = 2, Combi = 3, Split = 4, BagPop = 5 };

struct CSInfo;

struct ItemInfo {
  using IsRecord = int;
  std::string m_ItemName;
  eng::SpritePtr m_Sprite;
  eng::SpritePtr m_BigSprite;
  ItemType m_ItemType = ItemType::None;

  ItemInfo() = default;
  ItemInfo(std::string name, ItemType type) : m_ItemName(std::move(name)), m_ItemType(type) {}
  ItemInfo(std::string name, eng::SpritePtr sprite, ItemType type, eng::SpritePtr bigSprite)
      : m_ItemName(std::move(name)), m_Sprite(std::move(sprite)), m_BigSprite(std::move(bigSprite)), m_ItemType(type) {}
  explicit ItemInfo(const CSInfo& recipe);
};
// The bag keeps the records it is handed, not copies: records travel as shared pointers.
using ItemInfoPtr = std::shared_ptr<ItemInfo>;
