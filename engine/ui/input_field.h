// A one-line text input: tap to focus, type through SDL text input (IME
// included), backspace deletes, a value-changed event on every change.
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

  std::string text_;

 private:
  void changed();
  float blink_ = 0;
};

}  // namespace eng
