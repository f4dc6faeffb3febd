// The scratch-off surface: dab footprints (edges, truncation, square versus
// disc), partial uploads, the press shape against the stroke's squares, the
// completion thresholds of both brush types, and the running alpha total
// against a full scan after random strokes.
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/render/renderer.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/puzzle/uidetb.h"
#include "game_fixture.h"

using namespace eng;

namespace {

// Does not call the base Complete(), so a completion leaves no trace but the counter. That lets a
// test release again on the same surface and expect a second count.
class CountingSurface : public UIDETB {
 public:
  int completes = 0;
  void Complete() override { ++completes; }
};

using Shape = UIDETB::DrawShape;
using Type = UIDETB::DrawType;

// Recipe for one test surface. By default one local unit is one texel, and the texel colour
// encodes its own position at full alpha, so an erased texel differs from its source.
struct SurfaceSpec {
  int w = 64, h = 48;          // texture
  Vec2 rect{64, 48};           // element size
  Type type = Type::Eraser;
  Shape shape = Shape::Diamond;
  int brush = 10;
  float rate = 0.99f;
  std::function<uint32_t(int, int)> texel = [](int x, int y) { return Texture::pack(uint8_t(x), uint8_t(y), 90, 255); };
};

// Both corners are inclusive: x from 27 to 37 is 11 texels wide.
struct Box {
  int x0, y0, x1, y1;
  bool operator==(const Box&) const = default;
};

// SetUp only boots the game; `surface` stays null until make() or fresh() has run.
class ScratchTest : public GameTest {
 protected:
  CountingSurface* surface = nullptr;
  TexturePtr source;
  // Outlives the scene's textures: TearDown frees them before the fixture goes.
  std::unique_ptr<Renderer> gpu;

  void SetUp() override { boot("tests/fixtures/workshop"); }
  // Pointers and references into the previous surface, such as its m_nowTex(), must not be used
  // after this call. The `gpu` renderer is kept from case to case.
  void fresh(const SurfaceSpec& s) {
    shutdown();
    SetUp();
    make(s);
  }
  // Fills `source` before it goes onto the RawImage and sets the surface's fields before the first
  // frame runs, so that frame already sees the spec's values. `source` then serves as the
  // untouched reference for changed().
  void make(const SurfaceSpec& s) {
    source = std::make_shared<Texture>(s.w, s.h);
    for (int y = 0; y < s.h; ++y)
      for (int x = 0; x < s.w; ++x) source->setPixel(x, y, s.texel(x, y));
    GameObject* go = GameObject::create("Surface", GameObject::findInScene("UIRoot"));
    go->rect()->setSizeDelta(s.rect);
    go->addComponent<RawImage>()->setTexture(source);
    surface = go->addComponent<CountingSurface>();
    surface->m_DrawType = s.type;
    surface->m_DrawShape = s.shape;
    surface->m_BrushScale = s.brush;
    surface->m_CompleteRate = s.rate;
    frames(1);
  }

  // Texels that differ from what the surface started with, and their bounds.
  int changed(Box* bounds = nullptr) const {
    const Texture& now = *surface->m_nowTex();
    bool startVisible = surface->m_DrawType == Type::Eraser;
    int n = 0;
    // Starts inverted, so the first changed texel sets all four sides. With no change it stays
    // {width, height, -1, -1}.
    Box b{now.width(), now.height(), -1, -1};
    for (int y = 0; y < now.height(); ++y)
      for (int x = 0; x < now.width(); ++x) {
        uint32_t s = source->pixel(x, y);
        // Alpha is the top byte. A draw surface starts with the source's colours at alpha 0, so a
        // texel whose source alpha is already 0 can never count as changed on either type.
        uint32_t start = startVisible ? s : (s & 0x00FFFFFFu);
        if (now.pixel(x, y) == start) continue;
        ++n;
        b = {std::min(b.x0, x), std::min(b.y0, y), std::max(b.x1, x), std::max(b.y1, y)};
      }
    if (bounds) *bounds = b;
    return n;
  }
  // Takes a point relative to the element's centre to the screen pixels that the input calls
  // expect, so the strokes pass through the real hit test and conversion.
  Vec2 screenOf(Vec2 local) const {
    return worldToScreenPoint(&view::camera(), surface->rectTransform()->localToWorld().apply(local));
  }
};

// Expected footprint of one dab. Diamond is a filled square in spite of its name: brush 10 gives
// radius 5, so 11 x 11 = 121 texels, while the disc of that radius covers 81.
struct DabCase {
  Shape shape;
  int brush;
  Vec2 rect;
  Vec2 at;  // local position
  int count;
  Box bounds;
};

TEST_F(ScratchTest, ADabTreatsOnlyTexelsInsideTheTextureAndUploadsOnlyItsRectangle) {
  // What changed() reports when nothing was touched; it must match the 64 x 48 default texture.
  const Box none{64, 48, -1, -1};
  const DabCase cases[] = {
      {Shape::Diamond, 10, {64, 48}, {0, 0}, 121, {27, 19, 37, 29}},
      {Shape::Diamond, 11, {64, 48}, {0, 0}, 121, {27, 19, 37, 29}},  // radius = brush / 2, rounded down
      {Shape::Diamond, 10, {64, 48}, {-32, -24}, 36, {0, 0, 5, 5}},
      {Shape::Diamond, 10, {64, 48}, {31.9f, 23.9f}, 36, {58, 42, 63, 47}},
      {Shape::Diamond, 10, {64, 48}, {-32.5f, 0}, 66, {0, 19, 5, 29}},  // -0.5 truncates toward zero, to texel 0
      {Shape::Diamond, 10, {64, 48}, {-37, 0}, 11, {0, 19, 0, 29}},
      {Shape::Diamond, 10, {64, 48}, {-38, 0}, 0, none},
      {Shape::Diamond, 10, {64, 48}, {32, 0}, 55, {59, 19, 63, 29}},
      {Shape::Diamond, 10, {64, 48}, {500, -900}, 0, none},
      {Shape::Circle, 10, {64, 48}, {0, 0}, 81, {27, 19, 37, 29}},
      {Shape::Circle, 10, {64, 48}, {-32, -24}, 26, {0, 0, 5, 5}},
      {Shape::Circle, 10, {64, 48}, {32, 0}, 35, {59, 20, 63, 28}},
      {Shape::Diamond, 10, {128, 96}, {20, -10}, 121, {37, 14, 47, 24}},  // two local units per texel
      {Shape::Diamond, 40, {64, 48}, {0, 0}, 41 * 41, {12, 4, 52, 44}},    // the default brush
      {Shape::Circle, 40, {64, 48}, {0, 0}, 1257, {12, 4, 52, 44}},
  };
  for (const auto& c : cases) {
    SurfaceSpec s;
    s.shape = c.shape;
    s.brush = c.brush;
    s.rect = c.rect;
    fresh(s);
    if (!gpu) {
      gpu = std::make_unique<Renderer>();
      ASSERT_TRUE(gpu->initHeadless(64, 64));
    }
    Texture& now = *surface->m_nowTex();
    now.gpu(*gpu);  // the set-up's full upload
    // Taken after the full upload has been flushed, so the differences below belong to the dab
    // alone.
    uint64_t uploads = now.uploads, sent = now.uploadedTexels;
    // Called directly instead of through a press, because a held pointer adds squares with each
    // frame and would blur the disc's count.
    if (c.shape == Shape::Circle) surface->DrawCircle(c.at);
    else surface->DrawDiamond(c.at);
    Box b{};
    std::string what = std::to_string(c.at.x) + "," + std::to_string(c.at.y);
    EXPECT_EQ(changed(&b), c.count) << what;
    EXPECT_EQ(b, c.bounds) << what;
    now.gpu(*gpu);
    // The empty case needs its own branch: the inverted box would multiply out to -64 x -48 = 3072
    // instead of 0.
    uint64_t area = c.count ? uint64_t(c.bounds.x1 - c.bounds.x0 + 1) * uint64_t(c.bounds.y1 - c.bounds.y0 + 1) : 0;
    EXPECT_EQ(now.uploadedTexels - sent, area) << what << ": only the dab's rectangle goes to the device";
    EXPECT_EQ(now.uploads - uploads, c.count ? 1u : 0u) << what;
    EXPECT_EQ(surface->VisibleRate(), surface->ScanVisibleRate()) << what;
    EXPECT_EQ(surface->rectTransform()->gameObject()->getComponent<RawImage>()->material().texture("_RendTex"),
              surface->m_nowTex());
  }
}

// The texel counts right after the press and one frame later. A resting finger adds a square on
// the same spot, which contains the disc, so 81 grows to 121 and a square stays at 121.
struct PressCase {
  Shape shape;
  int afterPress;
  int afterFrame;
};

TEST_F(ScratchTest, OnlyThePressUsesTheShapeTheStrokeIsSquares) {
  const PressCase cases[] = {{Shape::Circle, 81, 121}, {Shape::Diamond, 121, 121}};
  for (const auto& c : cases) {
    SurfaceSpec s;
    s.shape = c.shape;
    fresh(s);
    input::pointerDown(screenOf({0, 0}));
    EXPECT_EQ(changed(), c.afterPress);
    EXPECT_TRUE(surface->IsEnter());
    frames(1);
    EXPECT_EQ(changed(), c.afterFrame);
    input::pointerUp(screenOf({0, 0}));
    EXPECT_FALSE(surface->IsEnter());
  }
}

TEST_F(ScratchTest, AFastStrokeLeavesGapsBetweenItsTwoDabsAFrame) {
  SurfaceSpec s;
  s.w = 256;
  s.h = 64;
  s.rect = {256, 64};
  fresh(s);
  input::pointerDown(screenOf({-100, 0}));
  frames(1);  // press dab, then two squares on the same spot
  input::pointerMove(screenOf({20, 0}));
  frames(1);  // squares at the finger and half-way back
  input::pointerUp(screenOf({20, 0}));
  // Local x -100, -40 and 20 are texels 28, 88 and 148. With radius 5 the squares do not overlap,
  // and the release adds no dab of its own.
  EXPECT_EQ(changed(), 3 * 121);
  const Texture& now = *surface->m_nowTex();
  for (int x : {28, 88, 148}) EXPECT_EQ(Texture::alphaOf(now.pixel(x, 32)), 0) << x;
  for (int x : {58, 118}) EXPECT_EQ(Texture::alphaOf(now.pixel(x, 32)), 255) << "gap at " << x;
}

struct RateCase {
  Type type;
  uint8_t alpha;
  float rate;
  int visible;  // of 100 x 100 texels
  bool complete;
};

TEST_F(ScratchTest, ReleaseCompletesPastTheThresholdOfEitherType) {
  const RateCase cases[] = {
      {Type::Eraser, 255, 0.99f, 100, false}, {Type::Eraser, 255, 0.99f, 99, true},
      {Type::Eraser, 128, 0.99f, 100, false}, {Type::Eraser, 128, 0.99f, 99, true},
      {Type::Eraser, 255, 0.99f, 0, true},    {Type::Draw, 255, 0.99f, 9900, false},
      {Type::Draw, 255, 0.99f, 9901, true},   {Type::Draw, 128, 0.99f, 9901, true},
      {Type::Draw, 255, 0.99f, 10000, true},  {Type::Draw, 255, 0.5f, 5000, false},
      {Type::Draw, 255, 0.5f, 5001, true},    {Type::Eraser, 255, 0.5f, 5000, false},
      {Type::Eraser, 255, 0.5f, 4999, true},
      // Nothing to measure on a picture without alpha: never complete.
      {Type::Eraser, 0, 0.99f, 0, false},     {Type::Draw, 0, 0.99f, 10000, false},
  };
  for (const auto& c : cases) {
    SurfaceSpec s;
    s.w = s.h = 100;
    s.rect = {100, 100};
    s.type = c.type;
    s.rate = c.rate;
    uint8_t a = c.alpha;
    s.texel = [a](int x, int y) { return Texture::pack(uint8_t(x), uint8_t(y), 7, a); };
    fresh(s);
    // Eraser surfaces start whole and draw surfaces hidden: treat texels until `visible` show.
    int treat = c.type == Type::Eraser ? 10000 - c.visible : c.visible;
    // Visits distinct texels row by row without the brush, so the visible count is exact to one
    // texel, which the threshold cases depend on.
    for (int i = 0; i < treat; ++i) {
      int x = i % 100, y = i / 100;
      if (c.type == Type::Eraser) surface->Eraser(x, y);
      else surface->Draw(x, y);
    }
    std::string what = std::string(c.type == Type::Draw ? "draw " : "eraser ") + std::to_string(c.visible) + " at " +
                       std::to_string(c.rate) + " alpha " + std::to_string(c.alpha);
    EXPECT_EQ(surface->VisibleRate(), surface->ScanVisibleRate()) << what;
    surface->onPointerUp({});
    EXPECT_EQ(surface->completes, c.complete ? 1 : 0) << what;
    surface->onPointerUp({});
    EXPECT_EQ(surface->completes, c.complete ? 2 : 0) << what << ": every release tests again";
  }
}

struct StrokeCase {
  Type type;
  Shape shape;
  unsigned seed;
};

TEST_F(ScratchTest, TheRunningTotalEqualsAFullScanAfterRandomStrokes) {
  const StrokeCase cases[] = {{Type::Eraser, Shape::Diamond, 1}, {Type::Eraser, Shape::Circle, 2},
                              {Type::Draw, Shape::Diamond, 3},   {Type::Draw, Shape::Circle, 4}};
  for (const auto& c : cases) {
    // One generator feeds the texels first and the strokes afterwards, so changing the texture
    // size also changes the strokes of a seed.
    std::mt19937 rng(c.seed);
    SurfaceSpec s;
    s.w = 257;
    s.h = 131;
    s.rect = {300, 150};  // a ratio that is not a whole number
    s.type = c.type;
    s.shape = c.shape;
    s.brush = 24;
    s.texel = [&rng](int, int) {
      uint32_t v = rng();
      // 255 is a multiple of 3 and becomes 0 too, so the highest alpha here is 254.
      uint8_t alpha = (v >> 24) % 3 == 0 ? 0 : uint8_t(v >> 24);  // a third fully transparent
      return Texture::pack(uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), alpha);
    };
    fresh(s);
    int64_t total = 0;
    for (int y = 0; y < s.h; ++y)
      for (int x = 0; x < s.w; ++x) total += Texture::alphaOf(source->pixel(x, y));
    EXPECT_FLOAT_EQ(surface->m_maxAlpha(), float(double(total) / 255.0));

    std::uniform_real_distribution<float> inside(-140, 140), step(-45, 45);
    for (int stroke = 0; stroke < 6; ++stroke) {
      // Starts on the surface: at most 140 of 150 units sideways and 70 of 75 up or down. The
      // braces fix the order of the two draws, which call parentheses would not.
      Vec2 p{inside(rng), inside(rng) * 0.5f};
      input::pointerDown(screenOf(p));
      for (int f = 0; f < 25; ++f) {
        p += Vec2{step(rng), step(rng)};  // wanders off the surface too
        input::pointerMove(screenOf(p));
        frames(1);
        // Compared without tolerance after each frame, and fatal, so the first frame on which the
        // total drifts is the one reported.
        ASSERT_EQ(surface->VisibleRate(), surface->ScanVisibleRate()) << "seed " << c.seed << " stroke " << stroke;
      }
      input::pointerUp(screenOf(p));
      frames(1);
    }
    float f = surface->ScanVisibleRate();
    // Guards against an empty pass: strokes that missed the surface would leave both rates equal
    // as well.
    EXPECT_GT(changed(), 1000) << "the strokes did paint";
    // Repeats the default rate of SurfaceSpec as a literal; change the two together.
    bool complete = c.type == Type::Draw ? f > 0.99f : f < 1.0f - 0.99f;
    EXPECT_EQ(surface->IsComplete(), complete);
    // Every texel is the source's colour, either whole or with alpha 0.
    const Texture& now = *surface->m_nowTex();
    int bad = 0;
    for (int y = 0; y < s.h; ++y)
      for (int x = 0; x < s.w; ++x) {
        uint32_t n = now.pixel(x, y), src = source->pixel(x, y);
        // A texel transparent in the source passes too, since it equals its source at alpha 0.
        if ((n & 0x00FFFFFFu) != (src & 0x00FFFFFFu) || (Texture::alphaOf(n) != 0 && n != src)) ++bad;
      }
    EXPECT_EQ(bad, 0);
  }
}

}  // namespace
