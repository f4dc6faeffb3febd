// The moment a room is left: over the finished room the door swings open onto the
// morning, a chime rings and "Room N escaped!" shows, about a second and a half; then
// the screen goes dark for the next room (or clears for what follows the last one).
// A tap anywhere ends it at once. It swallows every tap while it plays, so nothing
// of the finished room can be used any more.
#pragma once
#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"
#include "game/core/action.h"

class EscapeBeat : public eng::Component {
 public:
  eng::Image* m_Veil = nullptr;     // dims the room; catches the tap that skips
  eng::Image* m_Door = nullptr;     // the leaf, its pivot on the hinge: it swings by narrowing
  eng::Text* m_Title = nullptr;     // "Room N escaped!"
  eng::Image* m_Curtain = nullptr;  // black, over everything, for the way into the next room
  float m_Length = 1.5f;            // seconds, skip aside

  // Plays the beat for room `number` (1-based). toBlack: it ends on a black screen, as
  // the next room's fade starts from black; otherwise it clears away. `done` runs once,
  // at the end or on a skip.
  void Play(int number, bool toBlack, Action done);
  bool Playing() const { return m_Playing; }
  void Btn_Skip();

 private:
  eng::Routine Run();
  void Finish();
  Action m_Done;
  bool m_ToBlack = true;
  bool m_Playing = false;
  float m_DoorWidth = 0;
};
