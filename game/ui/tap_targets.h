// What takes a tap here: the elements of a subtree that a tap would reach, as
// the input layer dispatches it, and that are not covered by anything else.
// The hotspot reveal outlines these in the open level; the focus ring moves
// over them on the whole screen.
#pragma once
#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"

struct TapTarget {
  eng::GameObject* object = nullptr;   // the graphic a tap meets
  eng::GameObject* handler = nullptr;  // the object whose component takes the tap
  eng::Vec2 min, max;                  // world bounds
  eng::Vec2 point;                     // a screen point where a tap meets the graphic
};

// Pointer handlers that count as taking a tap.
constexpr unsigned kTakesTap =
    eng::kHandlesClick | eng::kHandlesDown | eng::kHandlesBeginDrag | eng::kHandlesDrag | eng::kHandlesEndDrag;

// The object, from g upwards, whose component takes the tap (as input dispatches it).
eng::GameObject* TapHandler(eng::GameObject* g);
// The handlers of that object, all components together.
unsigned TapHandlers(eng::GameObject* handler);
// World bounds of a rectangle, rotation included.
void WorldBounds(const eng::RectTransform* rt, eng::Vec2& mn, eng::Vec2& mx);
// A full-screen element (a view's picture, a pop's dimmed backdrop) is the background.
bool CoversScreen(eng::Vec2 mn, eng::Vec2 mx);
// A press that no tappable spot takes: nothing hit, or the background.
bool OnBackground(eng::Vec2 screen);

// A screen point where a tap meets g (or one of its children): its centre or one of four
// inner points. False when all of them are covered.
bool TapPoint(eng::GameObject* g, eng::Vec2& screen);

// Every element under root that takes a tap and is what a tap meets at its centre
// or at one of four inner points; backgrounds and slivers are left out. In draw order.
std::vector<TapTarget> CollectTapTargets(eng::GameObject* root);

// A frame of four bars around a rectangle of parent's local space, drawn over
// everything in parent and taking no taps; the bars are appended to out.
void AddFrame(eng::GameObject* parent, eng::Vec2 mn, eng::Vec2 mx, float width, eng::Color color, std::vector<eng::Image*>& out);
// Moves a frame made by AddFrame (its four bars, in order) to another rectangle.
void PlaceFrame(eng::Image* const* bars, eng::Vec2 mn, eng::Vec2 mx, float width);
