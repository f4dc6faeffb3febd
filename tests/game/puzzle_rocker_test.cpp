// The rocker grid lock, dragged through the real input path: the 15 % pull
// threshold, gated axes, edge cells, slide timings, cell numbers, reset and success.
#include <string>
#include <vector>

#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/puzzle/rocker_base.h"
#include "game_fixture.h"

using namespace eng;

namespace {

class CountingRocker : public RockerBase {
 public:
  int successes = 0;
  void Success() override { ++successes; }
};

struct Grid {
  int rows = 3, cols = 3, row = 1, col = 1, offset = 100;
};

class RockerTest : public GameTest {
 protected:
  CountingRocker* rocker = nullptr;
  RectTransform* lever = nullptr;
  Image* lamp = nullptr;
  Image* reset = nullptr;

  void SetUp() override { build({}); }
  void fresh(const Grid& g) {
    shutdown();
    build(g);
  }
  void build(const Grid& g) {
    boot("tests/fixtures/workshop");
    GameObject* root = GameObject::findInScene("UIRoot");
    GameObject* plate = GameObject::create("Plate", root);
    plate->rect()->setSizeDelta({400, 400});
    GameObject* go = GameObject::create("Lever", plate);
    go->rect()->setSizeDelta({60, 60});
    go->rect()->setAnchoredPosition({20, -10});  // the start cell need not sit at the origin
    go->addComponent<Image>();
    rocker = go->addComponent<CountingRocker>();
    rocker->m_RowCount = g.rows;
    rocker->m_ColCount = g.cols;
    rocker->m_DefaultRowIndex = g.row;
    rocker->m_DefaultColIndex = g.col;
    rocker->m_OffsetDis = g.offset;
    rocker->m_CorrectKey = "never";
    // Lamp and reset well away from the lever, which must be the element under the press.
    GameObject* lampGo = GameObject::create("Lamp", root);
    lampGo->rect()->setAnchoredPosition({-500, 300});
    lamp = lampGo->addComponent<Image>();
    lamp->setColor({1, 0.3f, 0.3f, 1});
    rocker->m_TipLightImage = lamp;
    GameObject* resetGo = GameObject::create("Reset", root);
    resetGo->rect()->setAnchoredPosition({-500, 150});
    reset = resetGo->addComponent<Image>();
    rocker->m_ResetTrigger = reset;
    lever = go->rect();
    frames(1);
  }

  Vec2 start() const { return {20, -10}; }
  Vec2 pos() const { return lever->anchoredPosition(); }
  bool tappable() const { return lever->gameObject()->getComponent<Image>()->raycastTarget(); }

  // Presses the lever, moves the pointer by each step (screen pixels; the
  // canvas scale is 1 here) and releases.
  void pull(const std::vector<Vec2>& steps, bool release = true) {
    Vec2 p = automation::screenCenter(lever->gameObject());
    input::pointerDown(p);
    frames(1);
    for (Vec2 d : steps) {
      p += d;
      input::pointerMove(p);
      frames(1);
    }
    if (release) input::pointerUp(p);
  }
  void settle() { seconds(1.2f); }
};

struct PullCase {
  Vec2 pull;
  const char* key;  // entered after the pull
  Vec2 cell;        // where the lever rests, relative to the start cell
};

TEST_F(RockerTest, APullCountsFromFifteenPercentOfTheCellDistanceOn) {
  ASSERT_GT(rocker->MinMoveDis(), 15.0f) << "100 x 0.15f in single precision lies just above 15";
  const PullCase cases[] = {
      {{15, 0}, "", {0, 0}},     {{-15, 0}, "", {0, 0}},    {{0, 15}, "", {0, 0}},     {{0, -15}, "", {0, 0}},
      {{16, 0}, "5", {100, 0}},  {{-16, 0}, "3", {-100, 0}}, {{0, 16}, "1", {0, 100}},  {{0, -16}, "7", {0, -100}},
      {{90, 0}, "5", {100, 0}},  {{300, 0}, "5", {100, 0}},  {{12, 0}, "", {0, 0}},
  };
  for (const auto& c : cases) {
    fresh({});
    pull({c.pull});
    settle();
    EXPECT_EQ(rocker->EnteredKey(), c.key) << c.pull.x << "," << c.pull.y;
    EXPECT_EQ(pos(), start() + c.cell) << c.pull.x << "," << c.pull.y;
    EXPECT_TRUE(tappable()) << "the lever takes drags again once it rests";
  }
}

TEST_F(RockerTest, SlidesRunAtOneCellDistancePerSecond) {
  // A short pull slides back in pull / speed seconds...
  pull({{10, 0}});
  EXPECT_FALSE(tappable());
  seconds(0.05f);
  EXPECT_GT(pos().x, start().x);
  EXPECT_FALSE(tappable());
  seconds(0.067f);
  EXPECT_EQ(pos(), start());
  EXPECT_TRUE(tappable());
  // ...a move slides the rest of the cell distance on.
  pull({{40, 0}});
  seconds(0.5f);
  EXPECT_LT(pos().x, start().x + 100);
  EXPECT_FALSE(tappable());
  seconds(0.12f);
  EXPECT_EQ(pos(), (start() + Vec2{100, 0}));
  EXPECT_TRUE(tappable());
  EXPECT_EQ(rocker->EnteredKey(), "5");
}

struct EdgeCase {
  int row, col;
  Vec2 pull;
  const char* key;
};

TEST_F(RockerTest, TheLeverCannotLeaveTheGridFromAnEdgeCell) {
  const EdgeCase cases[] = {
      {0, 0, {-60, 0}, ""}, {0, 0, {0, 60}, ""}, {0, 0, {60, 0}, "1"}, {0, 0, {0, -60}, "3"},
      {2, 2, {60, 0}, ""},  {2, 2, {0, -60}, ""}, {2, 2, {-60, 0}, "7"}, {2, 2, {0, 60}, "5"},
      {0, 2, {60, 0}, ""},  {0, 2, {0, 60}, ""},  {2, 0, {-60, 0}, ""},  {2, 0, {0, -60}, ""},
  };
  for (const auto& c : cases) {
    fresh({3, 3, c.row, c.col, 100});
    pull({c.pull}, false);
    Vec2 held = pos();
    EXPECT_TRUE(held == start() || (held - start()).length() == 60) << "the pull is clamped at the edge";
    input::pointerUp(input::pointerPosition());
    settle();
    EXPECT_EQ(rocker->EnteredKey(), c.key) << "cell " << c.row << "," << c.col << " pull " << c.pull.x << "," << c.pull.y;
  }
}

struct DiagonalCase {
  std::vector<Vec2> steps;
  Vec2 held;  // lever position before the release, relative to the start cell
  const char* key;
};

TEST_F(RockerTest, ADiagonalDragMovesOneAxisAndSwitchesOnlyNearTheCell) {
  const DiagonalCase cases[] = {
      {{{30, 20}}, {30, 0}, "5"},
      {{{20, 30}}, {0, 30}, "1"},
      {{{-30, -29}}, {-30, 0}, "3"},
      {{{20, 20}}, {0, 20}, "1"},                // a tie counts as vertical
      {{{30, 0}, {0, 40}}, {30, 0}, "5"},        // committed to the horizontal gate
      {{{10, 0}, {0, 40}}, {0, 40}, "1"},        // still near the cell: may turn
      {{{30, 0}, {-25, 0}, {0, -40}}, {0, -40}, "7"},  // back near the cell, then down
      {{{30, 0}, {3, 30}}, {30, 0}, "5"},
  };
  for (const auto& c : cases) {
    fresh({});
    pull(c.steps, false);
    EXPECT_EQ(pos(), start() + c.held) << c.key;
    input::pointerUp(input::pointerPosition());
    settle();
    EXPECT_EQ(rocker->EnteredKey(), c.key);
  }
}

struct NumberCase {
  Grid grid;
  std::vector<Vec2> moves;
  const char* key;
};

TEST_F(RockerTest, CellsAreNumberedRowTimesRowCountPlusColumn) {
  const NumberCase cases[] = {
      // Up, right, down, left round the middle of the default grid.
      {{}, {{0, 60}, {60, 0}, {0, -60}, {-60, 0}}, "1254"},
      {{}, {{60, 0}, {-60, 0}}, "54"},  // back on the start cell: its number counts
      {{4, 4, 0, 0, 100}, {{60, 0}, {0, -60}, {0, -60}}, "159"},
      {{2, 3, 0, 0, 100}, {{60, 0}, {60, 0}, {0, -60}}, "124"},
  };
  for (const auto& c : cases) {
    fresh(c.grid);
    for (Vec2 m : c.moves) {
      pull({m});
      settle();
    }
    EXPECT_EQ(rocker->EnteredKey(), c.key);
  }
}

TEST_F(RockerTest, ResetMidSlideStopsItWithoutLandingTheMove) {
  pull({{0, 40}});
  seconds(0.2f);
  ASSERT_EQ(rocker->EnteredKey(), "1");
  rocker->Btn_Reset();
  EXPECT_EQ(pos(), start());
  EXPECT_TRUE(tappable());
  EXPECT_EQ(rocker->EnteredKey(), "");
  EXPECT_EQ(rocker->NowRowIndex(), 1);
  settle();
  EXPECT_EQ(pos(), start()) << "the stopped slide never completes";
  pull({{60, 0}});
  settle();
  EXPECT_EQ(rocker->EnteredKey(), "5") << "moves count from the start cell again";
}

TEST_F(RockerTest, TheMatchingMoveLightsGreenAtOnceAndSolvesForGood) {
  rocker->m_CorrectKey = "12";
  pull({{0, 60}});
  settle();
  pull({{60, 0}});
  EXPECT_EQ(rocker->successes, 1);
  EXPECT_TRUE(rocker->IsOver());
  EXPECT_EQ(lamp->color(), (Color{0, 1, 0, 1}));
  EXPECT_FALSE(reset->raycastTarget());
  settle();
  EXPECT_EQ(pos(), (start() + Vec2{100, 100}));
  EXPECT_FALSE(tappable()) << "a solved lever takes no more drags";
  EXPECT_EQ(rocker->successes, 1);
}

}  // namespace
