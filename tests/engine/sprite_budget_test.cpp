// Sprite textures are bounded by bytes: past the budget the least recently drawn
// go, never one drawn in the current frame, and the count follows sprites that die.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "engine/assets/resources.h"

using namespace eng;

TEST(SpriteBudget, LeastRecentlyDrawnGoFirstAndTheCurrentFrameStays) {
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
  ASSERT_NE(r, nullptr);
  const size_t base = res::rasterBytes();
  auto tex = [&] { return SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 64, 64); };
  const size_t one = 64 * 64 * 4;
  auto a = std::make_shared<Sprite>(), b = std::make_shared<Sprite>(), c = std::make_shared<Sprite>();
  a->addRaster({64, 64, tex(), 5});
  a->addRaster({64, 64, tex(), 9});   // drawn now
  b->addRaster({64, 64, tex(), 2});   // the oldest
  c->addRaster({64, 64, tex(), 7});
  c->addRaster({64, 64, tex(), 9});   // drawn now
  EXPECT_EQ(res::rasterBytes(), base + 5 * one);

  EXPECT_EQ(res::trimRasters(base + 3 * one, 9), 2u);  // b's, then a's older one
  EXPECT_TRUE(b->rasters.empty());
  ASSERT_EQ(a->rasters.size(), 1u);
  EXPECT_EQ(a->rasters[0].lastUse, 9u);
  EXPECT_EQ(c->rasters.size(), 2u);
  EXPECT_EQ(res::rasterBytes(), base + 3 * one);

  EXPECT_EQ(res::trimRasters(base, 9), 1u) << "only c's older one may go: the rest is in this frame";
  EXPECT_EQ(res::rasterBytes(), base + 2 * one);
  b->addRaster({64, 64, tex(), 10});
  c.reset();  // a sprite that dies takes its textures out of the count
  EXPECT_EQ(res::rasterBytes(), base + 2 * one);
  a.reset();
  b.reset();
  EXPECT_EQ(res::rasterBytes(), base);
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(target);
}
