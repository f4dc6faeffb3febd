// Level 5: a green study. A book on the shelf hides a sign that tells how to
// set the thirteen flags under the painting; the painting then opens on four
// colour blocks (the left drawer's lock) and a shelf where the glass from the
// table magnifies the right drawer's code. The drawers give the key and the
// handle; the door takes the handle first, then the key.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/ui/graphic.h"
#include "game/mission/mission.h"
#include "game/mission/views.h"
#include "game/puzzle/wheel_lock.h"

class Mission5 : public MissionBase {
 public:
  // Room-view copies of what changes in the close-ups.
  eng::Image* m_BookImage = nullptr;
  eng::Image* m_PaintImage = nullptr;
  eng::Image* m_PaintGlassImage = nullptr;
  eng::Image* m_TableGlassImage = nullptr;
  eng::Image* m_LeftTableImage = nullptr;
  eng::Image* m_RightTableImage = nullptr;
  eng::Image* m_DoorImage = nullptr;
  eng::Image* m_HandleImage = nullptr;
  std::vector<eng::Image*> m_RoomFlagImages;  // the rail's flags as the room shows them
  void Btn_OpenDoor();

 private:
  static const bool kRegistered;  // registers the type, private state included
  bool m_openDoor = false;
  bool m_setHandle = false;
};

class Panel5_BookShelf : public PanelBase {
 public:
  eng::Image* m_SignImage = nullptr;
  eng::Image* m_BookTrigger = nullptr;
  Mission5* m_Mission = nullptr;
  void Btn_BookClick();
};

class Panel5_Paint : public PanelBase {
 public:
  static constexpr int kFlagCount = 13;
  std::vector<eng::Image*> m_FlagImages;
  eng::Image* m_PaintImage = nullptr;
  eng::Image* m_PaintGlassImage = nullptr;
  Mission5* m_Mission = nullptr;
  void Btn_FlagClick(int index);
  void Btn_SetGlass();

 private:
  static const bool kRegistered;  // registers the type, private state included
  std::array<int, kFlagCount> m_myKey{};
  // Raised (1) and lowered (0) flags, left to right, as the sign behind the book shows them.
  const std::string m_key = "1011000110101";
};

class Panel5_Table : public PanelBase {
 public:
  eng::Image* m_TableLeftTrigger = nullptr;
  eng::Image* m_TableRightTrigger = nullptr;
  eng::Image* m_TableLeftOpenImage = nullptr;
  eng::Image* m_TableRightOpenImage = nullptr;
  eng::Image* m_KeyImage = nullptr;
  eng::Image* m_HandleImage = nullptr;
  eng::Image* m_GlassImage = nullptr;
  eng::SpritePtr m_GlassSprite;
  eng::SpritePtr m_KeySprite;
  eng::SpritePtr m_HandleSprite;
  Mission5* m_Mission = nullptr;
  void Btn_GetGlass();
  void Btn_GetKey();
  void Btn_GetHandle();
};

class Pop5_TableLeft : public PopBase {
 public:
  static constexpr int kBlockCount = 4;
  static constexpr int kColourCount = 4;
  std::vector<eng::Image*> m_BlockImages;
  std::vector<eng::Color> m_BlockColors;
  // Each block's symbol image and the symbol of each colour: the colour is told by a shape too.
  std::vector<eng::Image*> m_BlockSymbols;
  std::vector<eng::SpritePtr> m_SymbolSprites;
  Panel5_Table* m_PanelTable = nullptr;
  void Btn_ColorClick(int index);

 private:
  static const bool kRegistered;  // registers the type, private state included
  std::array<int, kBlockCount> m_mykey{};
  // The colour index of each block, left to right, as the painting's niche shows them.
  const std::string m_key = "2031";
};

class Pop5_TableRight : public SPMBase {
 public:
  Panel5_Table* m_PanelTable = nullptr;
  void start() override;
  void Success() override;
};
