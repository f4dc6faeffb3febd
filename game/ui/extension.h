// One-line fades and visibility changes used by every level, and SetText for
// localised fixed texts. Every fade first completes whatever is still running
// on its target (without its completion actions), so a new fade never fights an old one.
#pragma once
#include <string>

#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "game/core/text_id.h"

namespace Extension {
eng::TweenPtr ShowImage(eng::Image* image);
eng::TweenPtr ShowImage(eng::Image* image, bool raycastTarget);
eng::TweenPtr HideImage(eng::Image* image);
eng::TweenPtr HideImage(eng::Image* image, bool raycastTarget);
eng::TweenPtr ShowText(eng::Text* text);
eng::TweenPtr ShowText(eng::Text* text, bool raycastTarget);
eng::TweenPtr HideText(eng::Text* text);
eng::TweenPtr HideText(eng::Text* text, bool raycastTarget);
void HideRawImage(eng::RawImage* rawImage);
void InVisiable(eng::Graphic* g);
void Visiable(eng::Graphic* g);
eng::TweenPtr PasswordRight(eng::Text* text);
void SetText(eng::Text* text, TextID id);
// The localised text with "{0}" replaced by `arg` (a room number, an address).
void SetText(eng::Text* text, TextID id, const std::string& arg);
}  // namespace Extension
