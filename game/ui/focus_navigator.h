// Play without a pointer: a focus ring over whatever takes a tap on screen (the
// same set the hotspot reveal outlines, the bag's filled slots, the screen's
// buttons, the windows' buttons), moved by the navigation actions of the
// keyboard and game controllers (engine/input/navigation.h).
//
// - Next / Prev (Tab, Shift+Tab, the shoulders) go through the view on top in
//   reading order, then the bag, then the screen's buttons; the arrows and the
//   d-pad go to the nearest element in their direction.
// - Activate (Enter, A) taps the focused element through the input path. On an
//   element that is dragged or rubbed (drag pieces, levers, scratch surfaces) it
//   presses instead: while it is held the arrows or the stick move the press,
//   and letting go releases it.
// - Back (Escape, B) taps the close or back button of what is on top: the
//   confirmation box, a window, the bag's big view, a close-up, a zoomed view,
//   and in the room view the home button. On the start window it does nothing.
// - Reveal (X) outlines the hotspots; Hint (Y) taps the hint button.
// When a new view comes on top the focus moves into it, and back to where it
// was when that view goes. The ring hides when a mouse or a finger presses, and
// shows again, where it was, with the next navigation key.
#pragma once
#include <map>
#include <vector>

#include "engine/input/navigation.h"
#include "engine/ui/graphic.h"
#include "game/ui/tap_targets.h"

class FocusNavigator : public eng::Component {
 public:
  static FocusNavigator* Instance() { return s_Instance; }
  float m_MoveSpeed = 360;       // reference units per second that a held press moves
  float m_RefreshSeconds = 0.1f;  // how often the focusable set is looked at again while the ring shows

  eng::GameObject* m_Focused() const { return m_Focus.get(); }
  bool m_RingShown() const { return m_Shown; }
  bool m_Holding() const { return m_Hold; }

  void awake() override;
  void onDestroy() override;
  void update() override;

  // The element Back would tap now, or none.
  eng::GameObject* BackTarget() const;
  // What Tab goes through now, in order.
  std::vector<eng::GameObject*> TabOrder();

 private:
  struct Item {
    TapTarget t;
    eng::GameObject* group = nullptr;  // the view, window or button row it belongs to
    int rank = 0;                      // order of its group: the view on top first, the bag, the buttons last
    bool hold = false;                 // dragged or rubbed: pressed while Activate is held
    bool scroll = false;               // a scrolling view with nothing focusable inside
  };
  void OnNav(const eng::nav::Event& e);
  void Refresh();
  // Which views, windows and boxes are open, in which order: when it changes, the
  // focusable set is looked at again at once.
  size_t ViewSignature() const;
  std::vector<Item> Collect() const;
  const Item* Find(eng::GameObject* g) const;
  void SetFocus(eng::GameObject* g);
  void Step(int dir);
  void MoveTowards(eng::Vec2 d);
  bool ScrollFocused(float dy);
  void Activate(bool down);
  void EndHold(bool release);
  void Show();
  void Hide();
  void DrawRing();
  void TapCentre(eng::GameObject* g);

  static inline FocusNavigator* s_Instance = nullptr;
  int m_Listener = 0;
  bool m_Shown = false;
  bool m_Hold = false;
  eng::Vec2 m_HoldPos;
  float m_RefreshIn = 0;
  size_t m_Signature = 0;
  std::vector<Item> m_Items;
  eng::Weak<eng::GameObject> m_Focus;
  eng::Weak<eng::GameObject> m_TopGroup;
  eng::Weak<eng::GameObject> m_FocusGroup;  // the focused element's view, and where it was,
  eng::Vec2 m_FocusCentre;                  // for when it goes
  std::map<eng::GameObject*, eng::Weak<eng::GameObject>> m_LastInGroup;  // where the focus was in each view
  std::vector<eng::Image*> m_Ring;  // outer dark frame, inner light frame
  eng::Image* m_Cursor = nullptr;   // where a held press is
};

// Marks the element a view's focus starts on (the start window's Start button).
class FocusFirst : public eng::Component {};
