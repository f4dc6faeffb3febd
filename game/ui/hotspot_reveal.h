// Hotspot reveal: holding a press on the background of the open level (or the
// space key) outlines, for a moment, every spot of the current view that takes
// a tap. It only draws: what a tap does is unchanged, and a short tap still
// shows the tap effect.
#pragma once
#include <vector>

#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"

class HotspotReveal : public eng::Component {
 public:
  static HotspotReveal* Instance() { return s_Instance; }
  float m_HoldSeconds = 0.6f;  // a press held this long on the background reveals
  float m_ShowSeconds = 1.5f;  // how long the outlines stay

  // Outlines every spot of the open level that takes a tap and is not covered.
  void Reveal();
  void Hide();
  int m_Count() const { return int(m_Spots.size()); }

  void awake() override;
  void update() override;
  void onDestroy() override;

 private:
  struct Spot {
    eng::Vec2 min, max;  // in the overlay's local space
  };
  std::vector<Spot> Collect() const;
  void Draw(float alpha);

  static inline HotspotReveal* s_Instance = nullptr;
  std::vector<Spot> m_Spots;
  std::vector<eng::Image*> m_Bars;  // four thin bars and four soft ones per spot
  eng::TweenPtr m_Pulse;
  int m_KeyListener = 0;
  bool m_HoldArmed = false;  // the current press began on the background
  float m_HoldStart = 0;
};
