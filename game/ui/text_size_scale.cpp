/*
 * Fits a text's font and its rectangle to the text size setting. start() records the unscaled
 * font, size and position, and each Apply computes from those, so repeated runs do not add up.
 */
#include "game/ui/text_size_scale.h"

#include <cmath>

#include "engine/core/registry.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/core/settings.h"

using namespace eng;

void TextSizeScale::start() {
  RectTransform* rt = rectTransform();
  if (auto* t = getComponent<Text>()) m_BaseFont = t->fontSize();
  m_BaseSize = rt->sizeDelta();
  m_BasePos = rt->anchoredPosition();
  m_Based = true;
  Apply();
}

void TextSizeScale::onEnable() {
  // Enabling can come before start(), when the bases are still zero and would shrink the managed
  // axes.
  if (m_Based) Apply();
}

// Every frame: cheap compares, and a dialogue line's own animations may set a
// managed axis back (a name plate's height) between two changes of the setting.
void TextSizeScale::update() { Apply(); }

void TextSizeScale::Apply() {
  float s = Settings::TextScale(), extra = s - 1;
  if (auto* t = getComponent<Text>(); t && m_BaseFont > 0) {
    // Rounded to the nearest whole size: 18 at 1.25 is 22.5 and becomes 23.
    int font = int(std::lround(m_BaseFont * s));
    if (t->fontSize() != font) t->setFontSize(font);
  }
  RectTransform* rt = rectTransform();
  Vec2 size = rt->sizeDelta(), pos = rt->anchoredPosition();
  // A base width of 200 with a grow of 40 gives 200 + 40 * 0.5 = 220 at scale 1.5. A zero
  // component leaves its axis as it is now.
  if (m_Grow.x != 0) size.x = m_BaseSize.x + m_Grow.x * extra;
  if (m_Grow.y != 0) size.y = m_BaseSize.y + m_Grow.y * extra;
  if (m_Move.x != 0) pos.x = m_BasePos.x + m_Move.x * extra;
  if (m_Move.y != 0) pos.y = m_BasePos.y + m_Move.y * extra;
  if (size != rt->sizeDelta()) rt->setSizeDelta(size);
  if (pos != rt->anchoredPosition()) rt->setAnchoredPosition(pos);
}

namespace {
const bool kRegistered = [] {
  TypeBuilder<TextSizeScale>("TextSizeScale").field("m_Grow", &TextSizeScale::m_Grow).field("m_Move", &TextSizeScale::m_Move);
  return true;
}();
}  // namespace
