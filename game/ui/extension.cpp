/*
 * Wraps the tween and text calls for showing, hiding and labelling UI elements. A null target
 * makes a helper do nothing, and the helpers that return a tween then return null. The overloads
 * with raycastTarget also set whether the element takes taps; the plain ones leave that as it is.
 */
#include "game/ui/extension.h"

#include "engine/ui/ui_tween.h"
#include "game/core/managers.h"

using namespace eng;

namespace Extension {
namespace {
TweenPtr fadeTo(Graphic* g, float alpha) {
  if (!g) return nullptr;
  tween::complete(g, false);
  return ui::fade(g, alpha, 1.0f);
}
}  // namespace

TweenPtr ShowImage(Image* image) { return fadeTo(image, 1); }
TweenPtr ShowImage(Image* image, bool raycastTarget) {
  if (!image) return nullptr;
  tween::complete(image, false);
  image->setRaycastTarget(raycastTarget);
  return ui::fade(image, 1, 1.0f);
}
TweenPtr HideImage(Image* image) { return fadeTo(image, 0); }
TweenPtr HideImage(Image* image, bool raycastTarget) {
  if (!image) return nullptr;
  tween::complete(image, false);
  // Set before the fade starts, so passing false stops taps at once rather than a second later.
  image->setRaycastTarget(raycastTarget);
  return ui::fade(image, 0, 1.0f);
}
TweenPtr ShowText(Text* text) { return fadeTo(text, 1); }
TweenPtr ShowText(Text* text, bool raycastTarget) {
  if (!text) return nullptr;
  tween::complete(text, false);
  text->setRaycastTarget(raycastTarget);
  return ui::fade(text, 1, 1.0f);
}
TweenPtr HideText(Text* text) { return fadeTo(text, 0); }
TweenPtr HideText(Text* text, bool raycastTarget) {
  if (!text) return nullptr;
  tween::complete(text, false);
  text->setRaycastTarget(raycastTarget);
  return ui::fade(text, 0, 1.0f);
}
void HideRawImage(RawImage* rawImage) {
  if (!rawImage) return;
  tween::complete(rawImage, false);
  // The image may be destroyed during the fade, hence the weak handle. If another helper here is
  // called on it before the fade ends, this tween is completed without its action and the object
  // stays active.
  Weak<RawImage> w(rawImage);
  ui::fade(rawImage, 0, 1.0f)->onComplete([w] {
    if (RawImage* r = w.get()) r->gameObject()->setActive(false);
  });
}
void InVisiable(Graphic* g) {
  if (!g) return;
  tween::complete(g, false);
  g->setAlpha(0);
}
void Visiable(Graphic* g) {
  if (!g) return;
  tween::complete(g, false);
  g->setAlpha(1);
}
TweenPtr PasswordRight(Text* text) {
  if (!text) return nullptr;
  tween::complete(text, false);
  return ui::text(text, "✓", 0.5f, true, ScrambleMode::All);
}
void SetText(Text* text, TextID id) {
  if (!text || !LanguageManager::Instance()) return;
  text->setText(LanguageManager::Instance()->GetText(TextKey(id)));
}

void SetText(Text* text, TextID id, const std::string& arg) {
  if (!text || !LanguageManager::Instance()) return;
  std::string t = LanguageManager::Instance()->GetText(TextKey(id));
  // Only the first placeholder is replaced: "Room {0}" with "7" becomes "Room 7", and a text
  // without one is shown unchanged. The 3 is the length of "{0}".
  if (size_t at = t.find("{0}"); at != std::string::npos) t.replace(at, 3, arg);
  text->setText(t);
}
}  // namespace Extension
