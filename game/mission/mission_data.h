// The level data records that level templates fill in.
#pragma once
#include <string>
#include <vector>

#include "engine/core/registry.h"
#include "game/bag/item_info.h"

class BagPopBase;

// One row of m_CombiInfos or m_SplitInfos. ItemInfo's constructor takes the new name, the type and
// both sprites from it; m_OldName and m_PartName are not carried over.
struct CSInfo {
  using IsRecord = int;
  std::string m_OldName;
  std::string m_PartName;
  std::string m_NewName;
  ItemType m_NewItemType = ItemType::Normal;
  eng::SpritePtr m_Sprite;
  eng::SpritePtr m_BigSprite;
};

struct BagPopInfo {
  using IsRecord = int;
  std::string m_ItemName;
  // A pointer needs no more than the forward declaration above, so views.h stays out of this
  // header.
  BagPopBase* m_BagPop = nullptr;
};

struct ChatData {
  using IsRecord = int;
  int m_NPCIndex = 0;
  std::string m_NPCTextId;
};

struct ChatDatas {
  using IsRecord = int;
  std::vector<std::string> m_NPCNamesId;
  std::vector<eng::SpritePtr> m_NPCSprites;
  std::vector<ChatData> m_NPCChatData;
};
