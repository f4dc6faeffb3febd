// Follows the player's text size (the settings window's 100, 125 or 150 %): a
// text's font grows with it, and a rectangle grows and moves by what its
// template asks for each 100 % of growth (so by half of it at 150 %), to make
// room for the bigger text. Only the axes the template names are touched, so
// animations of the others (a name plate's width) go on as before.
#pragma once
#include "engine/core/game_object.h"
#include "engine/core/math.h"

class TextSizeScale : public eng::Component {
 public:
  eng::Vec2 m_Grow;  // size added per 100 % of growth
  eng::Vec2 m_Move;  // anchored position added per 100 % of growth

  void start() override;
  void update() override;
  void onEnable() override;

 private:
  void Apply();
  bool m_Based = false;
  int m_BaseFont = 0;
  eng::Vec2 m_BaseSize, m_BasePos;
};
