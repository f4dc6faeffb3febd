// Draggable pieces and the magnifier, dragged through the real input path:
// the grab point stays under the finger, the box clamps, and the big picture
// runs against the lens so the window never shows past its edge.
#include <vector>

#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/puzzle/drag_base.h"
#include "game_fixture.h"

using namespace eng;

namespace {

class DragTest : public GameTest {
 protected:
  GameObject* board = nullptr;

  void SetUp() override {
    boot("tests/fixtures/workshop");
    board = GameObject::create("Board", GameObject::findInScene("UIRoot"));
    board->rect()->setSizeDelta({1000, 600});
    board->rect()->setAnchoredPosition({-40, 20});  // the parent need not sit at the screen's centre
  }
  void fresh() {
    shutdown();
    SetUp();
  }
  GameObject* piece(const char* name, Vec2 pos, Vec2 size) {
    GameObject* g = GameObject::create(name, board);
    g->rect()->setAnchoredPosition(pos);
    g->rect()->setSizeDelta(size);
    g->addComponent<Image>();
    return g;
  }
  // Presses at an offset from the element's centre and moves the finger to each
  // point, given as offsets from the press (screen pixels; the canvas scale is 1).
  void drag(GameObject* g, Vec2 grab, const std::vector<Vec2>& path, std::vector<Vec2>* seen = nullptr) {
    Vec2 press = automation::screenCenter(g) + grab;
    input::pointerDown(press);
    frames(1);
    for (Vec2 d : path) {
      input::pointerMove(press + d);
      frames(1);
      if (seen) seen->push_back(g->rect()->anchoredPosition());
    }
    input::pointerUp(press + path.back());
    frames(1);
  }
};

struct DragCase {
  Vec2 grab;
  std::vector<Vec2> path;
  std::vector<Vec2> expected;  // the piece's anchored position after each move
};

TEST_F(DragTest, APieceKeepsItsGrabPointUnderTheFingerInsideItsBox) {
  const Vec2 start{100, -50};
  const DragCase cases[] = {
      {{30, 10}, {{50, 20}, {120, -40}}, {{150, -30}, {220, -90}}},
      {{-40, 25}, {{0, 15}, {-60, 15}}, {{100, -35}, {40, -35}}},
      // Past the box it stops on the edge, and follows again once the finger is back inside.
      {{30, 10}, {{250, 0}, {400, 0}, {150, 0}}, {{300, -50}, {300, -50}, {250, -50}}},
      {{0, 0}, {{-500, -500}, {-100, -20}}, {{-200, -150}, {0, -70}}},
      {{20, -20}, {{0, 400}}, {{100, 50}}},
  };
  for (const auto& c : cases) {
    fresh();
    GameObject* g = piece("Piece", start, {120, 80});
    auto* d = g->addComponent<DragBase>();
    d->m_Min = {-200, -150};
    d->m_Max = {300, 50};
    frames(1);
    std::vector<Vec2> seen;
    drag(g, c.grab, c.path, &seen);
    ASSERT_EQ(seen.size(), c.expected.size());
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], c.expected[i]) << "move " << i;
    EXPECT_EQ(g->rect()->anchoredPosition(), c.expected.back()) << "it stays where it is released";
  }
}

struct LensCase {
  Vec2 big, window, rate;
  Vec2 start;     // the lens's anchored position, the centre of its travel
  Vec2 move;      // finger movement
  Vec2 lens;      // lens position after the drag
  Vec2 bigPos;    // big picture position in the window after the drag
  Vec2 maxReach;  // m_Max - start
};

TEST_F(DragTest, TheMagnifierTravelsWithinTheBigPictureAndMovesItAgainstTheLens) {
  const LensCase cases[] = {
      // 800 wide, window 200, rate 2: at most 150 either side, the picture then 300 off centre.
      {{800, 500}, {200, 100}, {2, 2}, {0, 0}, {400, 0}, {150, 0}, {-300, 0}, {150, 100}},
      {{800, 500}, {200, 100}, {2, 2}, {0, 0}, {-400, 0}, {-150, 0}, {300, 0}, {150, 100}},
      {{800, 500}, {200, 100}, {2, 2}, {0, 0}, {60, -40}, {60, -40}, {-120, 80}, {150, 100}},
      {{800, 500}, {200, 100}, {2, 2}, {0, 0}, {0, -400}, {0, -100}, {0, 200}, {150, 100}},
      // Off-centre start and different rates per axis.
      {{900, 570}, {120, 84}, {3, 3}, {40, -20}, {500, 500}, {170, 61}, {-390, -243}, {130, 81}},
      {{600, 400}, {300, 100}, {3, 1}, {-30, 10}, {-90, 90}, {-80, 100}, {150, -90}, {50, 150}},
  };
  for (const auto& c : cases) {
    fresh();
    GameObject* lensGo = piece("Lens", c.start, {80, 80});
    GameObject* mask = GameObject::create("Mask", board);
    mask->rect()->setSizeDelta(c.window);
    mask->rect()->setAnchoredPosition(c.start);
    GameObject* big = GameObject::create("Big", mask);
    big->rect()->setSizeDelta(c.big);
    auto* m = lensGo->addComponent<MagnifierBase>();
    m->m_MaskTrans = mask->rect();
    m->m_BigPicTrans = big->rect();
    m->m_PixelRate = c.rate;
    m->m_Min = {-1, -1};  // the template's box is replaced
    m->m_Max = {1, 1};
    frames(1);
    EXPECT_EQ(m->m_Max - c.start, c.maxReach);
    EXPECT_EQ(c.start - m->m_Min, c.maxReach);
    drag(lensGo, {5, -5}, {c.move});
    EXPECT_EQ(lensGo->rect()->anchoredPosition(), c.lens);
    EXPECT_EQ(mask->rect()->anchoredPosition(), c.lens) << "the window travels with the lens";
    EXPECT_EQ(big->rect()->anchoredPosition(), c.bigPos);
  }
}

}  // namespace
