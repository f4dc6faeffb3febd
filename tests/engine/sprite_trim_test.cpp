// Sprites are kept as the box of pixels they draw: a full-canvas overlay
// costs its drawing, yet lands on exactly the pixels the whole picture gives,
// keeps its size for layout, and a picture that draws nothing (a hotspot)
// keeps no texture and still takes taps.
#include <SDL.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/render/renderer.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine_fixture.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {
class SpriteTrimTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    dir_ = fs::temp_directory_path() / ("sprite_trim_" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "Sprites");
    // A 400 x 200 canvas whose drawing is a lamp of 40 x 20 with soft edges, near a corner.
    write("overlay", R"(<svg xmlns="http://www.w3.org/2000/svg" width="400" height="200">
      <rect x="300.5" y="150.5" width="40" height="20" rx="6" fill="#f4d35e" fill-opacity="0.8" stroke="#222" stroke-width="2"/>
    </svg>)");
    write("hotspot", R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">
      <rect x="0" y="0" width="100" height="100" fill="#ffffff" fill-opacity="0"/></svg>)");
    res::setRoot(dir_.string());
    canvas_ = GameObject::create("Canvas");
    canvas_->addComponent<Canvas>();
  }
  void TearDown() override {
    EngineTest::TearDown();
    res::clearCache();
    res::setRoot("content");
    fs::remove_all(dir_);
  }
  void write(const std::string& name, const std::string& svg) { std::ofstream(dir_ / "Sprites" / (name + ".svg")) << svg; }
  Image* image(const std::string& sprite) {
    GameObject* g = GameObject::create(sprite, canvas_);
    auto* im = g->addComponent<Image>();
    im->setSprite(res::sprite("Sprites/" + sprite));
    im->setNativeSize();
    return im;
  }
  static std::vector<uint32_t> pixels(Renderer& r) {
    std::vector<uint32_t> px(size_t(r.width()) * r.height());
    SDL_RenderReadPixels(r.sdl(), nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), r.width() * 4);
    return px;
  }
  fs::path dir_;
  GameObject* canvas_ = nullptr;
};
}  // namespace

TEST_F(SpriteTrimTest, AnOverlayKeepsOnlyItsDrawingAndDrawsTheSamePixels) {
  Image* overlay = image("overlay");
  EXPECT_EQ(overlay->rectTransform()->size(), Vec2(400, 200)) << "layout takes the whole canvas";
  Renderer r;
  ASSERT_TRUE(r.initHeadless(1280, 720));
  const size_t before = res::rasterBytes();
  r.beginFrame();
  r.drawScene();
  std::vector<uint32_t> drawn = pixels(r);

  const Sprite::Raster& ras = overlay->sprite()->rasters.at(0);
  EXPECT_EQ(ras.pictureW(), 400);
  EXPECT_EQ(ras.pictureH(), 200);
  EXPECT_LE(ras.boxW(), 46);
  EXPECT_LE(ras.boxH(), 26);
  EXPECT_GE(ras.x, 297);
  EXPECT_GE(ras.y, 147);
  EXPECT_EQ(res::rasterBytes() - before, size_t(ras.boxW()) * ras.boxH() * 4) << "memory for the drawing, not the canvas";

  // The whole picture, in the same format, copied 1:1 where the image lies (centred on the screen).
  SDL_Surface* whole = res::rasterSvg(overlay->sprite()->bytes, 400, 200);
  ASSERT_NE(whole, nullptr);
  SDL_Surface* conv = SDL_ConvertSurfaceFormat(whole, r.textureFormat(), 0);
  SDL_Texture* t = SDL_CreateTextureFromSurface(r.sdl(), conv);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(r.sdl(), 0, 0, 0, 255);
  SDL_RenderClear(r.sdl());
  SDL_Rect dst{440, 260, 400, 200};
  SDL_RenderCopy(r.sdl(), t, nullptr, &dst);
  EXPECT_EQ(pixels(r), drawn);
  SDL_DestroyTexture(t);
  SDL_FreeSurface(conv);
  SDL_FreeSurface(whole);
  GameObject::destroyAll();
  res::clearCache();  // the textures belong to this renderer
}

// A faded sprite (alpha below one, no tint) is blended from a copy with its alpha
// scaled: the picture is SDL's own faded blend, to a unit of rounding.
TEST_F(SpriteTrimTest, AFadedSpriteDrawsAsSDLsFadedBlend) {
  write("backdrop", R"(<svg xmlns="http://www.w3.org/2000/svg" width="600" height="300">
    <rect width="600" height="300" fill="#3a6ea5"/><circle cx="300" cy="150" r="120" fill="#e07a5f"/></svg>)");
  Image* backdrop = image("backdrop");
  Image* overlay = image("overlay");
  Renderer r;
  ASSERT_TRUE(r.initHeadless(1280, 720));
  for (float alpha : {0.5f, 0.2f, 0.9f}) {
    SCOPED_TRACE(alpha);
    overlay->setAlpha(alpha);
    r.beginFrame();
    r.drawScene();
    std::vector<uint32_t> drawn = pixels(r);

    SDL_SetRenderDrawColor(r.sdl(), 0, 0, 0, 255);
    SDL_RenderClear(r.sdl());
    Image* both[] = {backdrop, overlay};
    for (Image* im : both) {
      SDL_Surface* whole = res::rasterSvg(im->sprite()->bytes, int(im->rectTransform()->size().x), int(im->rectTransform()->size().y));
      ASSERT_NE(whole, nullptr);
      SDL_Surface* conv = SDL_ConvertSurfaceFormat(whole, r.textureFormat(), 0);
      SDL_Texture* t = SDL_CreateTextureFromSurface(r.sdl(), conv);
      SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
      SDL_SetTextureAlphaMod(t, Uint8(std::lround(im->color().a * 255)));
      SDL_Rect dst{640 - whole->w / 2, 360 - whole->h / 2, whole->w, whole->h};
      SDL_RenderCopy(r.sdl(), t, nullptr, &dst);
      SDL_DestroyTexture(t);
      SDL_FreeSurface(conv);
      SDL_FreeSurface(whole);
    }
    std::vector<uint32_t> sdl = pixels(r);
    int worst = 0;
    size_t faded = 0;
    for (size_t i = 0; i < drawn.size(); ++i) {
      for (int sh = 0; sh < 32; sh += 8) worst = std::max(worst, std::abs(int((drawn[i] >> sh) & 255) - int((sdl[i] >> sh) & 255)));
      const size_t x = i % 1280, y = i / 1280;
      faded += x >= 740 && x < 780 && y >= 410 && y < 430 && drawn[i] != 0xff3a6ea5u;  // the lamp's box, over the backdrop
    }
    EXPECT_LE(worst, 2);
    EXPECT_GT(faded, 500u) << "the faded lamp shows";
    r.invalidate();
  }
  GameObject::destroyAll();
  res::clearCache();
}

TEST_F(SpriteTrimTest, AHotspotKeepsNoTextureAndStillTakesTaps) {
  Image* spot = image("hotspot");
  Renderer r;
  ASSERT_TRUE(r.initHeadless(1280, 720));
  const size_t before = res::rasterBytes();
  TexturePart part = r.spriteTexture(*spot->sprite(), 100, 100);
  EXPECT_EQ(part.tex, nullptr);
  EXPECT_EQ(res::rasterBytes(), before);
  r.beginFrame();
  r.drawScene();
  EXPECT_EQ(r.drawCalls(), 0u);
  EXPECT_EQ(spot->sprite()->rasters.size(), 1u) << "rasterised once, not again every frame";
  EXPECT_EQ(spot->rectTransform()->size(), Vec2(100, 100));
  auto hits = raycastAll(view::camera().worldToScreen({0, 0}));
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0], spot);
  GameObject::destroyAll();
  res::clearCache();
}
