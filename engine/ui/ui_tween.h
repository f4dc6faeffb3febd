// Tweens of UI elements: the element is the tween's target (by-target
// operations take the element's address) and its life token guards every write.
#pragma once
#include <string>

#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace eng::ui {

TweenPtr fade(Graphic* g, float alpha, float duration);
TweenPtr color(Graphic* g, Color c, float duration);
TweenPtr anchorPos(RectTransform* t, Vec2 p, float duration);
TweenPtr anchorPosX(RectTransform* t, float x, float duration);
TweenPtr anchorPosY(RectTransform* t, float y, float duration);
TweenPtr sizeDelta(RectTransform* t, Vec2 s, float duration);
TweenPtr rotate(RectTransform* t, float degrees, float duration, RotateMode mode = RotateMode::Shortest);
TweenPtr punchRotation(RectTransform* t, float degrees, float duration, int vibrato = 10, float elasticity = 1);
// Reveals a text's visible characters one by one, from none to all of them. The text
// is laid out whole from the start, so a word that will not fit is on its own line
// before its first letter shows.
TweenPtr reveal(Text* t, float duration);
// Animates a text's content to `end`: typing (rich tags applied) or a scrambled morph.
TweenPtr text(Text* t, const std::string& end, float duration, bool richText = true, ScrambleMode scramble = ScrambleMode::None);

// By-target operations on an element.
inline int complete(const void* target, bool withCallbacks = false) { return tween::complete(target, withCallbacks); }
inline int restart(const void* target) { return tween::restart(target); }
inline int kill(const void* target, bool complete = false) { return tween::kill(target, complete); }
inline int pause(const void* target) { return tween::pause(target); }
inline int play(const void* target) { return tween::play(target); }

}  // namespace eng::ui
