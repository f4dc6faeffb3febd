/*
 * Fits an image's rectangle to its sprite and measures text through the text raster helpers,
 * without drawing anything.
 */
#include "engine/ui/graphic.h"

#include "engine/assets/resources.h"
#include "engine/render/text_raster.h"
#include "engine/ui/rect_transform.h"

namespace eng {

void Image::setNativeSize() {
  const SpritePtr& s = overrideSprite();
  if (!s) return;
  RectTransform* rt = rectTransform();
  // Goes through the size delta, so the current anchors stay as they are.
  rt->setSizeWithCurrentAnchors(0, float(s->width));
  rt->setSizeWithCurrentAnchors(1, float(s->height));
}

float Text::preferredWidth() const {
  return textr::preferredSize(text_, richText_, float(fontSize_), 1, lineSpacing_, bold_).w;
}
float Text::preferredHeight() const {
  RectTransform* rt = rectTransform();
  // Wrapped height depends on the rectangle's current width, so that width must be settled before
  // this is called.
  if (wrap_ && rt) {
    textr::Params p;
    p.text = text_;
    p.rich = richText_;
    p.fontPx = float(fontSize_);
    p.boxW = rt->rect().w;
    p.wrap = true;
    p.lineSpacing = lineSpacing_;
    p.boldAll = bold_;
    return textr::wrappedHeight(p);
  }
  return textr::preferredSize(text_, richText_, float(fontSize_), 1, lineSpacing_, bold_).h;
}

}  // namespace eng
