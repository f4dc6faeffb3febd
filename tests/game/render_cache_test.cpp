// Drawing from the cache of unchanged layers, and in a window only where a
// frame differs from the last, gives the same pixels as drawing every frame
// whole, through a real stretch of play: the start window's pulse, the opening
// of level 1 and its typed dialogue, level 7's flickering lamp. And a window
// frame changes no pixel outside the boxes it hands the window.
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
    std::vector<uint64_t> frames;  // a hash of every frame
    int fromCache = 0;             // frames that started from the cache
    int drawn = 0;                 // frames that drew anything
    int outsideBoxes = 0;          // pixels that changed outside the frame's changed boxes
  };
  // keep: the cache of unchanged layers; window: also draw only what changed.
  Run play(bool keep, bool window) {
    Run out;
    boot("content");
    {
      Renderer r;
      EXPECT_TRUE(r.initHeadless(1280, 720));
      r.setKeepStatic(keep);
      r.setSkipUnchanged(window);
      std::vector<uint32_t> px(1280 * 720), before(px.size());
      auto draw = [&] {
        r.beginFrame();
        r.drawScene();
        before.swap(px);
        SDL_RenderReadPixels(r.sdl(), nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), 1280 * 4);
        uint64_t h = 1469598103934665603ull;
        for (uint32_t p : px) h = (h ^ p) * 1099511628211ull;
        out.frames.push_back(h);
        if (r.cachedDraws() > 0) ++out.fromCache;
        if (!r.drewFrame()) return;
        ++out.drawn;
        if (!window || out.frames.size() == 1) return;
        std::vector<char> inBox(px.size(), 0);
        for (const PixelBox& b : r.changedBoxes())
          for (int y = b.y; y < b.y + b.h; ++y)
            for (int x = b.x; x < b.x + b.w; ++x) inBox[size_t(y) * 1280 + x] = 1;
        for (size_t i = 0; i < px.size(); ++i) out.outsideBoxes += px[i] != before[i] && !inBox[i];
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
      step(60);  // the room left alone
      GameManager::Instance()->StartMission(MissionName::Mission7);
      step(180);  // the lamp goes dark and comes back
      shutdown();
      res::clearCache();  // the sprites' textures belong to this renderer
    }
    return out;
  }
};
}  // namespace

TEST_F(RenderCacheTest, FramesFromTheCacheAndWindowFramesMatchWholeFrames) {
  Run whole = play(false, false);
  Run kept = play(true, false);
  Run window = play(true, true);
  EXPECT_EQ(whole.fromCache, 0);
  EXPECT_GT(kept.fromCache, int(kept.frames.size()) / 2) << "most of these frames change only a little";
  EXPECT_LT(window.drawn, int(window.frames.size()) * 3 / 4) << "a window draws no frame where nothing changed";
  EXPECT_EQ(window.outsideBoxes, 0) << "a window frame changed pixels it does not hand the window";
  ASSERT_EQ(whole.frames.size(), kept.frames.size());
  ASSERT_EQ(whole.frames.size(), window.frames.size());
  for (size_t i = 0; i < whole.frames.size(); ++i) {
    EXPECT_EQ(whole.frames[i], kept.frames[i]) << "frame " << i;
    EXPECT_EQ(whole.frames[i], window.frames[i]) << "frame " << i;
  }
}

TEST(MergeBoxes, FewBoxesThatCoverEveryChange) {
  struct Case {
    const char* what;
    std::vector<PixelBox> in;
    size_t most;
    size_t expect;
  };
  const Case cases[] = {
      {"overlapping boxes become one", {{0, 0, 100, 100}, {50, 50, 100, 100}}, 8, 1},
      {"neighbours a few pixels apart become one", {{0, 0, 100, 100}, {104, 0, 100, 100}}, 8, 1},
      {"boxes far apart stay apart", {{0, 0, 100, 100}, {600, 400, 100, 100}, {1100, 0, 50, 50}}, 8, 3},
      {"past the cap the closest pair merges", {{0, 0, 10, 10}, {600, 0, 10, 10}, {1200, 700, 10, 10}}, 2, 2},
      {"empty boxes go", {{10, 10, 0, 5}, {0, 0, 20, 20}}, 8, 1},
  };
  for (const Case& c : cases) {
    std::vector<PixelBox> out = mergeBoxes(c.in, c.most);
    EXPECT_EQ(out.size(), c.expect) << c.what;
    for (const PixelBox& b : c.in) {
      if (b.empty()) continue;
      bool covered = false;
      for (const PixelBox& o : out)
        covered |= b.x >= o.x && b.y >= o.y && b.x + b.w <= o.x + o.w && b.y + b.h <= o.y + o.h;
      EXPECT_TRUE(covered) << c.what << ": a box is no longer covered";
    }
  }
}
