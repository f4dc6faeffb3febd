// Drawable UI elements: Image, RawImage, Text.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"

struct SDL_Texture;

namespace eng {

struct Sprite;
using SpritePtr = std::shared_ptr<Sprite>;
class Renderer;

class Graphic : public Component {
 public:
  Color color() const { return color_; }
  void setColor(Color c) { color_ = c; }
  float alpha() const { return color_.a; }
  void setAlpha(float a) { color_.a = a; }
  bool raycastTarget() const { return raycastTarget_; }
  void setRaycastTarget(bool r) { raycastTarget_ = r; }
  // Whether this graphic is drawn (the component's enabled flag also hides it).
  virtual void draw(Renderer& r) = 0;
  // Point in world space inside the element's rectangle?
  bool containsWorld(Vec2 world) const;

  Color color_ = Color::white();
  bool raycastTarget_ = true;
};

class Image : public Graphic {
 public:
  const SpritePtr& sprite() const { return sprite_; }
  void setSprite(SpritePtr s) { sprite_ = std::move(s); }
  // Shown instead of the sprite without replacing it.
  const SpritePtr& overrideSprite() const { return overrideSprite_ ? overrideSprite_ : sprite_; }
  void setOverrideSprite(SpritePtr s) { overrideSprite_ = std::move(s); }
  bool preserveAspect() const { return preserveAspect_; }
  void setPreserveAspect(bool p) { preserveAspect_ = p; }
  // Sizes the rectangle to the shown sprite's own pixel size.
  void setNativeSize();
  void draw(Renderer& r) override;

  SpritePtr sprite_;
  SpritePtr overrideSprite_;
  bool preserveAspect_ = false;
};

// A texture with per-texel read and write, uploaded on demand.
class Texture {
 public:
  Texture(int w, int h);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;
  int width() const { return w_; }
  int height() const { return h_; }
  // Texels are RGBA, 8 bits per channel, row 0 at the bottom (y up).
  uint32_t* data() { return px_.data(); }
  const uint32_t* data() const { return px_.data(); }
  uint32_t pixel(int x, int y) const { return px_[size_t(y) * w_ + x]; }
  void setPixel(int x, int y, uint32_t rgba) { px_[size_t(y) * w_ + x] = rgba; }
  static uint32_t pack(uint8_t r, uint8_t g, uint8_t b, uint8_t a) { return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(a) << 24; }
  static uint8_t alphaOf(uint32_t p) { return uint8_t(p >> 24); }
  // Marks texels for upload; apply() sends whole texture or just the dirty rectangle.
  void upload();                               // everything
  void uploadRect(int x, int y, int w, int h); // a rectangle (clamped)
  SDL_Texture* gpu(Renderer& r);               // the device texture, updated if dirty
  std::string name;
  int filterMode = 1, wrapMode = 0;
  uint64_t uploads = 0;        // number of uploads requested (tests, benchmarks)
  uint64_t uploadedTexels = 0; // texels sent to the device so far

 private:
  int w_, h_;
  std::vector<uint32_t> px_;
  SDL_Texture* tex_ = nullptr;
  bool dirtyAll_ = true;
  int dx0_ = 0, dy0_ = 0, dx1_ = 0, dy1_ = 0;  // dirty rectangle, exclusive max
  bool dirty_ = true;
  bool swapRB_ = false;  // the device texture has red and blue the other way round
};
using TexturePtr = std::shared_ptr<Texture>;

struct Material {
  std::map<std::string, TexturePtr> textures;
  void setTexture(const std::string& prop, TexturePtr t) { textures[prop] = std::move(t); }
  TexturePtr texture(const std::string& prop) const {
    auto it = textures.find(prop);
    return it == textures.end() ? nullptr : it->second;
  }
};

class RawImage : public Graphic {
 public:
  const TexturePtr& texture() const { return texture_; }
  void setTexture(TexturePtr t) { texture_ = std::move(t); }
  Material& material() { return material_; }
  void draw(Renderer& r) override;

  TexturePtr texture_;
  Material material_;  // a working texture under "_RendTex" is drawn instead of the texture
};

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

class Text : public Graphic {
 public:
  Text();
  const std::string& text() const { return text_; }
  void setText(const std::string& t) { text_ = t; }
  int fontSize() const { return fontSize_; }
  void setFontSize(int s) { fontSize_ = s; }
  float preferredWidth() const;
  float preferredHeight() const;
  void draw(Renderer& r) override;
  ~Text() override;

  std::string text_;
  int fontSize_ = 28;
  TextAnchor alignment_ = TextAnchor::MiddleCenter;
  bool wrap_ = true;          // horizontal: wrap at the rectangle's width, else overflow
  bool richText_ = true;
  bool bold_ = false;
  float lineSpacing_ = 1;
  // Only the first N visible characters are drawn (-1: all of them). The layout is
  // always that of the whole text, so a line revealed bit by bit never re-wraps.
  int visibleCharacters_ = -1;
  // One line that never leaves its box: when it is wider than the box, its end stays
  // in view and the rest is cut off at the box's edges (typed entries, code displays).
  bool keepEnd_ = false;

  // Render cache (owned by the renderer's text cache).
  struct Cache;
  std::unique_ptr<Cache> cache_;
};

}  // namespace eng
