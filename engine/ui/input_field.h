// A one-line text input: tap to focus, type through SDL text input (IME
// included), backspace deletes, a value-changed event on every change. The text
// stays on one line inside the field: a long entry scrolls, its end in view.
// A field that stops taking taps (answered, put away) gives the focus up.
#pragma once
#include <string>

#include "engine/core/game_object.h"

namespace eng {

class Text;

class InputField : public Component {
 public:
  Text* textComponent_ = nullptr;
  Text* placeholder_ = nullptr;
  int characterLimit_ = 0;  // 0: none
  GameObject* submit_ = nullptr;  // tapped by Enter while the field has the keyboard (its button)

  const std::string& text() const { return text_; }
  void setText(const std::string& t);
  bool focused() const;
  void focus();
  void blur();
  unsigned pointerHandlers() const override { return kHandlesClick; }
  void onPointerClick(const PointerEvent&) override { focus(); }
  void update() override;
  void onDisable() override;

  // Keyboard entry points (the input layer routes to the focused field).
  static InputField* focusedField();
  void insertText(const std::string& utf8);
  void backspace();
  // Whether a press on `hit` leaves the focus here: the field itself, and what sits
  // beside it under the same parent (its OK button), so a wrong answer leaves the
  // player typing on. The parent's own picture, and everything else, takes it away.
  bool keepsFocusOn(const GameObject* hit) const;
  // Some active graphic of the field (its text, usually) catches taps.
  bool takesTaps() const;

  std::string text_;

 private:
  void changed();
  float blink_ = 0;
};

}  // namespace eng
