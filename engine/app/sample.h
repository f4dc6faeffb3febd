// A small component used by the engine's sample scene: buttons bound to its
// handlers change a counter and a label, so a script can check that taps,
// drags and typing reach handlers through the real input path.
#pragma once
#include <string>

#include "engine/core/game_object.h"

namespace eng {
class Text;

class SampleBoard : public Component {
 public:
  Text* m_Label = nullptr;
  int m_Count = 0;
  std::string m_Last;
  void Btn_Add() { ++m_Count; show(); }
  void Btn_AddN(int n) { m_Count += n; show(); }
  void Btn_Say(std::string s) { m_Last = std::move(s); show(); }
  void OnValue(std::string s) { m_Last = "typed:" + s; show(); }

 private:
  void show();
};

// A piece that follows the finger (engine sample of the drag events).
class SampleDrag : public Component {
 public:
  unsigned pointerHandlers() const override { return kHandlesBeginDrag | kHandlesDrag | kHandlesEndDrag; }
  void onDrag(const PointerEvent& e) override;
  int m_Drags = 0;
  void onEndDrag(const PointerEvent&) override { ++m_Drags; }
};

void registerSampleTypes();
}  // namespace eng
