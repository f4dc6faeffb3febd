/*
 * Keeps the keyboard focus on at most one field, held in focused_, and turns typed text into edits
 * of text_. Edits are made on whole code points and pass through setText, which fires the
 * value-changed bindings only when the text differs. update copies text_ into the text component,
 * adds the caret while focused, and gives the focus up once no graphic of the field takes taps.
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
  blink_ = 0;  // the caret shows at once
  SDL_StartTextInput();
}

void InputField::blur() {
  if (!focused()) return;
  focused_.reset();
  SDL_StopTextInput();
  // Takes the caret off at once. The focus is already cleared, so update cannot call blur again
  // from here.
  update();
}

void InputField::onDisable() { blur(); }

bool InputField::keepsFocusOn(const GameObject* hit) const {
  if (!hit) return false;
  const GameObject* self = gameObject();
  if (hit == self || hit->isChildOf(self)) return true;
  const GameObject* form = self->parent();
  return form && hit != form && hit->isChildOf(form);
}

namespace {
bool anyTappable(const GameObject* g) {
  // An inactive object ends the search for its whole subtree.
  if (!g->activeInHierarchy()) return false;
  for (auto& c : g->components())
    if (auto* gr = dynamic_cast<const Graphic*>(c.get()); gr && gr->isActiveAndEnabled() && gr->raycastTarget()) return true;
  for (const GameObject* ch : g->children())
    if (anyTappable(ch)) return true;
  return false;
}
}  // namespace

bool InputField::takesTaps() const { return anyTappable(gameObject()); }

void InputField::setText(const std::string& t) {
  if (t == text_) return;
  text_ = t;
  changed();
}

void InputField::insertText(const std::string& utf8) {
  std::string next = text_ + utf8;
  // The limit counts code points, not bytes, and cuts from the end: with a limit of 4, "abc" plus
  // "de" gives "abcd". In a full field the result equals text_, so setText fires nothing.
  if (characterLimit_ > 0) {
    auto cps = rich::decodeUtf8(next);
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
  if (focused() && !takesTaps()) {
    blur();  // runs update again, unfocused
    return;
  }
  blink_ += time::deltaTime();
  if (textComponent_) {
    // Typed text is shown literally, never as markup, on one line that scrolls.
    textComponent_->richText_ = false;
    textComponent_->keepEnd_ = true;
    if (focused()) {
      // The caret keeps its place in the layout while it blinks, so a long entry
      // that scrolls does not jump by the caret's width twice a second.
      bool caret = int(blink_ * 2) % 2 == 0;
      textComponent_->setText(text_ + "|");
      // The count leaves out only the trailing bar: "abc" is laid out as "abc|" with 3 characters
      // drawn while the caret is off.
      textComponent_->visibleCharacters_ = caret ? -1 : int(rich::decodeUtf8(text_).size());
    } else {
      textComponent_->setText(text_);
      textComponent_->visibleCharacters_ = -1;
    }
  }
  if (placeholder_) placeholder_->setEnabled(text_.empty() && !focused());
}

}  // namespace eng
