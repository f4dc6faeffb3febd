// Registers the engine's own component types so templates can use them.
#include "engine/app/sample.h"
#include "engine/assets/resources.h"
#include "engine/audio/audio_components.h"
#include "engine/core/registry.h"
#include "engine/ui/canvas.h"
#include "engine/ui/events.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"

namespace eng {

// Binds a texture field to a JSON path string or null. The specialization has to stand before the
// first use of FieldTraits for TexturePtr, so keep it above registerEngineTypes, where RawImage
// registers such a field.
template <> struct FieldTraits<TexturePtr> {
  static constexpr bool supported = true;
  static bool from(const json& j, TexturePtr& v, const BindContext& c) {
    // Null is a valid value that clears the field, whereas any other non-string is an error and
    // leaves v as it was.
    if (j.is_null()) { v = nullptr; return true; }
    if (!j.is_string()) { c.error("expected a texture path"); return false; }
    // v is overwritten before the check, so a failed lookup leaves it null as well as reporting
    // the path.
    v = res::readableTexture(j.get<std::string>());
    if (!v) c.error("texture '" + j.get<std::string>() + "' not found");
    return v != nullptr;
  }
  static std::string text(const TexturePtr& v) { return v ? v->name : "none"; }
  // A null texture is written as JSON null, which from accepts and turns back into null.
  static json save(const TexturePtr& v, SaveContext&) { return v ? json(v->name) : json(nullptr); }
};

void registerEngineTypes() {
  // Later calls return here. The flag is set before the work starts, so a call made during
  // registration would return too.
  static bool done = false;
  if (done) return;
  done = true;
  // The numbers must follow the declaration order of TextAnchor, which has no explicit values:
  // MiddleCenter is declared fifth, so it is 4. Inserting an enumerator there shifts the ones
  // after it and means renumbering this table.
  registerEnum<TextAnchor>("TextAnchor", {{"UpperLeft", 0}, {"UpperCenter", 1}, {"UpperRight", 2}, {"MiddleLeft", 3}, {"MiddleCenter", 4},
                                          {"MiddleRight", 5}, {"LowerLeft", 6}, {"LowerCenter", 7}, {"LowerRight", 8}});
  registerEnum<AspectRatioFitter::Mode>("AspectMode", {{"None", 0}, {"WidthControlsHeight", 1}, {"HeightControlsWidth", 2}, {"FitInParent", 3}, {"EnvelopeParent", 4}});

  TypeBuilder<RectTransform>("RectTransform");
  TypeBuilder<Canvas>("Canvas");
  TypeBuilder<GraphicRaycaster>("GraphicRaycaster");
  // Graphic is abstract, but its entry holds the fields shared by Image, RawImage and Text, which
  // name it as their base and list only their own.
  TypeBuilder<Graphic>("Graphic").field("color", &Graphic::color_).field("raycastTarget", &Graphic::raycastTarget_);
  TypeBuilder<Image, Graphic>("Image").field("sprite", &Image::sprite_).field("preserveAspect", &Image::preserveAspect_);
  // material_ is not registered, so a working texture has to be set from code.
  TypeBuilder<RawImage, Graphic>("RawImage").field("texture", &RawImage::texture_);
  // visibleCharacters_ is left out and starts at -1. On a Text driven by an InputField, the
  // richText and keepEnd values given here are overwritten by the field's update.
  TypeBuilder<Text, Graphic>("Text")
      .field("text", &Text::text_)
      .field("fontSize", &Text::fontSize_)
      .field("alignment", &Text::alignment_)
      .field("wrap", &Text::wrap_)
      .field("richText", &Text::richText_)
      .field("bold", &Text::bold_)
      .field("lineSpacing", &Text::lineSpacing_)
      .field("keepEnd", &Text::keepEnd_);
  // The text entry points at text_ itself rather than at setText, so filling it in does not fire
  // the value-changed bindings.
  TypeBuilder<InputField>("InputField")
      .field("textComponent", &InputField::textComponent_)
      .field("placeholder", &InputField::placeholder_)
      .field("characterLimit", &InputField::characterLimit_)
      .field("submit", &InputField::submit_)
      .field("text", &InputField::text_);
  TypeBuilder<VerticalLayoutGroup>("VerticalLayoutGroup")
      .field("spacing", &VerticalLayoutGroup::spacing_)
      .field("paddingLeft", &VerticalLayoutGroup::paddingLeft_)
      .field("paddingRight", &VerticalLayoutGroup::paddingRight_)
      .field("paddingTop", &VerticalLayoutGroup::paddingTop_)
      .field("paddingBottom", &VerticalLayoutGroup::paddingBottom_)
      .field("controlChildWidth", &VerticalLayoutGroup::controlChildWidth_)
      .field("fitHeight", &VerticalLayoutGroup::fitHeight_);
  TypeBuilder<AspectRatioFitter>("AspectRatioFitter").field("mode", &AspectRatioFitter::mode_).field("aspectRatio", &AspectRatioFitter::aspectRatio_);
  TypeBuilder<ScrollRect>("ScrollRect")
      .field("content", &ScrollRect::content_)
      .field("vertical", &ScrollRect::vertical_)
      .field("horizontal", &ScrollRect::horizontal_)
      .field("restY", &ScrollRect::restY_);
  // The mask has no fields of its own, so the name is all there is to register.
  TypeBuilder<RectMask2D>("RectMask2D");
  TypeBuilder<EventBindings>("EventBindings");
  TypeBuilder<AudioSource>("AudioSource");
  TypeBuilder<AudioListener>("AudioListener");
  registerSampleTypes();
  // Comes after every registration above, the sample types included; add new types before this
  // call.
  Registry::finalize();
}

}  // namespace eng
