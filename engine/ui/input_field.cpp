/*
 * Keeps one shared weak reference to the focused field and turns typing into text changes.
 * insertText() and backspace() edit whole code points and hand the result to setText(), which
 * fires the value-changed event only when the text differs. update() then shows the text, adding
 * the caret.
 */
#include "engine/ui/input_field.h"

#include <SDL.h>

#include "engine/core/time.h"
#include "engine/ui/events.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rich_text.h"

namespace eng {

namespace {
Weak<InputField> focused_;
}

InputField* InputField::focusedField() { return focused_.get(); }
bool InputField::focused() const { return focused_.get() == this; }

void InputField::focus() {
  if (focused()) return;
  focused_ = this;
  SDL_StartTextInput();
}

void InputField::blur() {
  if (!focused()) return;
  focused_.reset();
  SDL_StopTextInput();
  // Refreshes the display at once, so the caret disappears even if no further update follows, as
  // when onDisable() calls this.
  update();
}

void InputField::onDisable() { blur(); }

void InputField::setText(const std::string& t) {
  if (t == text_) return;
  text_ = t;
  changed();
}

void InputField::insertText(const std::string& utf8) {
  std::string next = text_ + utf8;
  if (characterLimit_ > 0) {
    auto cps = rich::decodeUtf8(next);
    // Cuts by code point, so a multi-byte character is never split.
    if (int(cps.size()) > characterLimit_) cps.resize(characterLimit_);
    next = rich::encodeUtf8(cps);
  }
  setText(next);
}

void InputField::backspace() {
  auto cps = rich::decodeUtf8(text_);
  if (cps.empty()) return;
  cps.pop_back();
  setText(rich::encodeUtf8(cps));
}

void InputField::changed() {
  if (auto* eb = getComponent<EventBindings>()) eb->fire(EventKind::ValueChanged, text_);
}

void InputField::update() {
  blink_ += time::deltaTime();
  // Shown for the first half of each second: 0.4 gives int(0.8) = 0, on; 0.6 gives 1, off.
  bool caret = focused() && int(blink_ * 2) % 2 == 0;
  if (textComponent_) {
    // Typed text is shown literally, never as markup.
    textComponent_->richText_ = false;
    textComponent_->setText(text_ + (caret ? "|" : ""));
  }
  if (placeholder_) placeholder_->setEnabled(text_.empty() && !focused());
}

}  // namespace eng
