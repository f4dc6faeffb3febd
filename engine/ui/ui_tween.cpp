/*
 * Each function wraps a UI element's property in a getter and a setter and passes them to the
 * tween library with an end value and a duration. The lambdas hold the raw element pointer, which
 * is why the element's life handle goes along with them. The returned tween can be chained further
 * by the caller.
 */
#include "engine/ui/ui_tween.h"

#include <cmath>

#include "engine/ui/rich_text.h"

namespace eng::ui {

TweenPtr fade(Graphic* g, float alpha, float duration) {
  return tween::to(g, g->lifeHandle(), std::function<float()>([g] { return g->color_.a; }),
                   std::function<void(float)>([g](float a) { g->color_.a = a; }), alpha, duration);
}
// Writes all four channels, alpha included, so running it together with fade on the same graphic
// makes both write alpha.
TweenPtr color(Graphic* g, Color c, float duration) {
  return tween::to(g, g->lifeHandle(), std::function<Color()>([g] { return g->color_; }),
                   std::function<void(Color)>([g](Color v) { g->color_ = v; }), c, duration);
}
TweenPtr anchorPos(RectTransform* t, Vec2 p, float duration) {
  return tween::to(t, t->lifeHandle(), std::function<Vec2()>([t] { return t->anchoredPosition(); }),
                   std::function<void(Vec2)>([t](Vec2 v) { t->setAnchoredPosition(v); }), p, duration);
}
TweenPtr anchorPosX(RectTransform* t, float x, float duration) {
  // The setter reads the current y on each write, so an anchorPosY tween can run on the same
  // element at the same time.
  return tween::to(t, t->lifeHandle(), std::function<float()>([t] { return t->anchoredPosition().x; }),
                   std::function<void(float)>([t](float v) { t->setAnchoredPosition({v, t->anchoredPosition().y}); }), x, duration);
}
TweenPtr anchorPosY(RectTransform* t, float y, float duration) {
  return tween::to(t, t->lifeHandle(), std::function<float()>([t] { return t->anchoredPosition().y; }),
                   std::function<void(float)>([t](float v) { t->setAnchoredPosition({t->anchoredPosition().x, v}); }), y, duration);
}
TweenPtr sizeDelta(RectTransform* t, Vec2 s, float duration) {
  return tween::to(t, t->lifeHandle(), std::function<Vec2()>([t] { return t->sizeDelta(); }),
                   std::function<void(Vec2)>([t](Vec2 v) { t->setSizeDelta(v); }), s, duration);
}
TweenPtr rotate(RectTransform* t, float degrees, float duration, RotateMode mode) {
  return tween::rotate(t, t->lifeHandle(), [t] { return t->rotation(); }, [t](float v) { t->setRotation(v); }, degrees, duration, mode);
}
TweenPtr punchRotation(RectTransform* t, float degrees, float duration, int vibrato, float elasticity) {
  return tween::punchRotation(t, t->lifeHandle(), [t] { return t->rotation(); }, [t](float v) { t->setRotation(v); }, degrees, duration,
                              vibrato, elasticity);
}
// The total is counted once, here: rich text counts code points outside tags, plain text counts
// them all. A later change of the text does not move the end value.
TweenPtr reveal(Text* t, float duration) {
  const std::string& s = t->text();
  float all = float(t->richText_ ? rich::visibleLength(s) : int(rich::decodeUtf8(s).size()));
  // Hides the text at once, before the tween makes its first write.
  t->visibleCharacters_ = 0;
  // A negative count is read as 0. The setter rounds to the nearest whole character, so 4.4 shows
  // four and 4.5 shows five.
  return tween::to(t, t->lifeHandle(), std::function<float()>([t] { return float(std::max(t->visibleCharacters_, 0)); }),
                   std::function<void(float)>([t](float v) { t->visibleCharacters_ = int(std::lround(v)); }), all, duration);
}
TweenPtr text(Text* t, const std::string& end, float duration, bool richText, ScrambleMode scramble) {
  return tween::text(t, t->lifeHandle(), [t] { return t->text(); }, [t](const std::string& v) { t->setText(v); }, end, duration,
                     richText, scramble);
}

}  // namespace eng::ui
