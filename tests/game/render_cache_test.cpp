// Drawing from the cache of unchanged layers gives the same pixels as drawing
// every frame whole, through a real stretch of play: the start window's pulse,
// the opening of level 1 and its typed dialogue.
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/render/renderer.h"
#include "game/core/managers.h"
#include "game/mission/mission.h"
#include "game_fixture.h"

using namespace eng;

namespace {
class RenderCacheTest : public GameTest {
 protected:
  struct Run {
    std::vector<uint64_t> frames;  // a hash of every drawn frame
    int fromCache = 0;             // frames that started from the cache
  };
  Run play(bool keep) {
    Run out;
    boot("content");
    {
      Renderer r;
      EXPECT_TRUE(r.initHeadless(1280, 720));
      r.setKeepStatic(keep);
      std::vector<uint32_t> px(1280 * 720);
      auto draw = [&] {
        r.beginFrame();
        r.drawScene();
        SDL_RenderReadPixels(r.sdl(), nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), 1280 * 4);
        uint64_t h = 1469598103934665603ull;
        for (uint32_t p : px) h = (h ^ p) * 1099511628211ull;
        out.frames.push_back(h);
        if (r.cachedDraws() > 0) ++out.fromCache;
      };
      auto step = [&](int n) {
        for (int i = 0; i < n; ++i) {
          frames(1);
          draw();
        }
      };
      step(40);
      GameManager::Instance()->StartMission(MissionName::Mission1);
      step(150);
      for (int i = 0; i < 4; ++i) {
        tap("@Window_Chat.Btn_ContentClick");
        draw();
        step(30);
      }
      shutdown();
      res::clearCache();  // the sprites' textures belong to this renderer
    }
    return out;
  }
};
}  // namespace

TEST_F(RenderCacheTest, FramesFromTheCacheMatchWholeFrames) {
  Run whole = play(false);
  Run kept = play(true);
  EXPECT_EQ(whole.fromCache, 0);
  EXPECT_GT(kept.fromCache, int(kept.frames.size()) / 2) << "most of these frames change only a little";
  ASSERT_EQ(whole.frames.size(), kept.frames.size());
  for (size_t i = 0; i < whole.frames.size(); ++i) EXPECT_EQ(whole.frames[i], kept.frames[i]) << "frame " << i;
}
