// The in-level fixture: tests/fixtures/inlevel (a small attic study with MissionBase at
// its root) searched before content/, opened straight into a level.
#pragma once
#include <string>
#include <vector>

#include "engine/ui/graphic.h"
#include "game/bag/window_bag.h"
#include "game/core/managers.h"
#include "game/mission/mission.h"
#include "game/mission/views.h"
#include "game/ui/ui_root.h"
#include "game/ui/window_manager.h"
#include "game/windows/window_chat.h"
#include "game_fixture.h"

class InLevelTest : public GameTest {
 protected:
  MissionBase* level = nullptr;
  Window_Bag* bag = nullptr;
  UIRoot* ui = nullptr;

  // Boots, starts `name` and, unless asked to keep it, closes the opening dialogue,
  // whose box covers the bottom of the screen.
  void startLevel(MissionName name = MissionName::Mission1, bool keepDialogue = false) {
    boot("tests/fixtures/inlevel");
    GameManager::Instance()->StartMission(name);
    frames(2);
    level = MissionManager::Instance()->m_MissionNow();
    ASSERT_NE(level, nullptr);
    bag = level->m_Bag();
    ASSERT_NE(bag, nullptr);
    ui = UIRoot::Instance();
    if (!keepDialogue) {
      WindowManager::Instance()->CloseWindow(WindowName::Window_Chat);
      frames(1);
    }
  }
  static eng::SpritePtr sprite(const std::string& name) { return eng::res::sprite("Sprites/Inlevel/" + name); }
  // An item record with the fixture's icon of that name (or the key's) and, if asked, a big picture.
  static ItemInfoPtr item(const std::string& name, ItemType type, const std::string& big = "") {
    eng::SpritePtr icon = sprite("item_" + lower(name));
    if (!icon) icon = sprite("item_key");
    return std::make_shared<ItemInfo>(name, icon, type, big.empty() ? nullptr : sprite(big));
  }
  static std::string lower(std::string s) {
    for (auto& c : s) c = char(std::tolower((unsigned char)c));
    return s;
  }
  BagItem* give(const std::string& name, ItemType type = ItemType::Normal, const std::string& big = "") {
    return bag->GetItem(item(name, type, big), false);
  }
  BagItem* slotOf(const std::string& name) {
    BagItem* s = nullptr;
    bag->HasItem(name, s);
    return s;
  }
  // The column as drawn: every shown slot in sibling order, its item's name or "-" when empty.
  std::vector<std::string> column() {
    std::vector<std::string> out;
    for (eng::GameObject* g : bag->m_VerticalTrans->gameObject()->children()) {
      if (!g->activeSelf()) continue;
      auto* s = g->getComponent<BagItem>();
      out.push_back(s && s->m_Info() ? s->m_Info()->m_ItemName : "-");
    }
    return out;
  }
  std::string selectedName() {
    BagItem* s = bag->m_SelectedItem();
    return s && s->m_Info() ? s->m_Info()->m_ItemName : "none";
  }
  bool tinted(BagItem* s) { return s->m_Bg->color() == eng::Color(0.5f, 0.5f, 0.5f, 1); }
  bool bigShown() { return bag->m_BigGo->activeSelf(); }
  float columnY() { return bag->m_VerticalTrans->anchoredPosition().y; }
  eng::GameObject* levelObj(const std::string& path) { return level->gameObject()->find(path); }
  template <class T> T* levelComp(const std::string& path) {
    eng::GameObject* g = levelObj(path);
    return g ? g->getComponent<T>() : nullptr;
  }
  int countLogged(const std::string& text) const {
    int n = 0;
    for (auto& m : logged) n += m.find(text) != std::string::npos;
    return n;
  }
};
