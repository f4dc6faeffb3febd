// Level 6, the kitchen: what its walkthrough cannot show. The microwave's knob
// angles and the timer's run-back (direction, duration, the reading of where the
// knob stands), the cupboard dials' turns, the plate's wash timing, and that
// every field and handler is registered under its name.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/registry.h"
#include "engine/tween/tween.h"
#include "game/levels/mission6/mission6.h"
#include "inlevel_fixture.h"

using namespace eng;

namespace {

using Oven = Pop6_MicrowaveOven;

// Signed difference b - a folded into (-180, 180]: one frame's turn.
float step(float a, float b) {
  float d = std::fmod(b - a, 360.0f);
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  return d;
}
// Distance between two angles on the circle.
float apart(float a, float b) { return std::fabs(step(a, b)); }

class KitchenTest : public InLevelTest {
 protected:
  void SetUp() override { startLevel(MissionName::Mission6); }

  template <class T> T* openPop(const std::string& path) {
    T* pop = levelComp<T>(path);
    EXPECT_NE(pop, nullptr) << path;
    if (pop) pop->Open();
    frames(1);  // first run: the pop gathers its knobs or rings
    return pop;
  }
  void select(const std::string& item) { bag->SelectItem(give(item)); }

  // The oven with the frozen roast shut inside: its knobs take taps.
  Oven* ovenWithMeat() {
    Oven* oven = openPop<Oven>("OvenPop");
    oven->Btn_Open();
    select("FrozenMeat");
    oven->Btn_GetMeat();
    seconds(1.1f);
    return oven;
  }
  RectTransform* knob(Oven* oven, int i) { return oven->m_ItemImages[size_t(i)]->rectTransform(); }

  // Runs frames until the knob stands still, adding up its turn frame by frame.
  struct Turn {
    float total = 0;  // counter-clockwise positive
    bool oneWay = true;
    int frames = 0;
  };
  Turn follow(RectTransform* t, int maxFrames, float stopAt = NAN) {
    Turn r;
    float last = t->rotation();
    int sign = 0;
    for (int i = 0; i < maxFrames; ++i) {
      frames(1);
      float d = step(last, t->rotation());
      last = t->rotation();
      r.total += d;
      if (d != 0) {
        int s = d > 0 ? 1 : -1;
        if (sign && s != sign) r.oneWay = false;
        sign = s;
      }
      r.frames = i + 1;
      if (!std::isnan(stopAt) && apart(last, stopAt) < 1e-3f) break;
    }
    return r;
  }
};

TEST_F(KitchenTest, PowerKnobStepsThroughFiveSettingsTheShorterWay) {
  Oven* oven = ovenWithMeat();
  RectTransform* power = knob(oven, 0);
  EXPECT_NEAR(power->rotation(), 90, 1e-3);  // drawn at setting 0
  // Setting k stands at 90 - 45k; from the last one the knob comes back over the top.
  struct Row { int setting; float angle; float turn; };
  for (Row row : {Row{1, 45, -45}, Row{2, 0, -45}, Row{3, 315, -45}, Row{4, 270, -45}, Row{0, 90, 180}}) {
    oven->Btn_FireClick();
    Turn t = follow(power, 12, row.angle);
    EXPECT_LE(t.frames, 7);  // 0.1 s
    EXPECT_EQ(oven->PowerSetting(), row.setting);
    EXPECT_NEAR(apart(power->rotation(), row.angle), 0, 1e-3) << "setting " << row.setting;
    EXPECT_NEAR(t.total, row.turn, 1e-3) << "setting " << row.setting;
    EXPECT_TRUE(t.oneWay);
  }
}

TEST_F(KitchenTest, TimerReadsTheMarkAtOrClockwiseOfTheKnobThenAddsOne) {
  Oven* oven = ovenWithMeat();
  RectTransform* timer = knob(oven, 1);
  EXPECT_NEAR(timer->rotation(), 359.9, 1e-3);  // drawn at rest
  // Where the knob stands when tapped (held there), and the setting the tap selects.
  struct Row { float at; int selects; const char* why; };
  const Row rows[] = {
      {359.9f, 2, "at rest: the mark at -30 reads as setting 1"},
      {-30.0f, 2, "exactly on mark 1"},
      {-100.0f, 5, "between marks 3 and 4 while running back: mark 4 is clockwise"},
      {-185.0f, 7, "exactly on mark 6"},
      {-200.0f, 8, "between marks 6 and 7"},
      {-290.0f, 0, "past the last mark: the setting kept (8) plus one"},
      {0.0f, 1, "at 0: no mark reads, the setting kept (0) plus one"},
  };
  for (const Row& r : rows) {
    tween::kill(timer);
    timer->setRotation(r.at);
    oven->Btn_TimeClick();
    EXPECT_EQ(oven->TimeSetting(), r.selects) << r.why;
    Turn t = follow(timer, 12, Oven::kTimeAngles[size_t(r.selects)]);
    EXPECT_NEAR(apart(timer->rotation(), Oven::kTimeAngles[size_t(r.selects)]), 0, 1e-3) << r.why;
    EXPECT_LE(std::fabs(t.total), 180.0f) << r.why;  // by the shorter way
  }
}

TEST_F(KitchenTest, TimerRunsBackCounterClockwiseOverTheSettingsSeconds) {
  Oven* oven = ovenWithMeat();
  RectTransform* timer = knob(oven, 1);
  // Settings 6 and 8 run back more than half a turn: still the way they came.
  for (int target : {2, 6, 8}) {
    SCOPED_TRACE("setting " + std::to_string(target));
    tween::kill(timer);
    timer->setRotation(Oven::kTimeAngles[size_t(target - 1)]);  // on the mark below: one tap winds to target
    oven->Btn_TimeClick();
    ASSERT_EQ(oven->TimeSetting(), target);
    Turn wind = follow(timer, 12, Oven::kTimeAngles[size_t(target)]);
    EXPECT_LE(wind.frames, 7);  // 0.1 s
    float from = timer->rotation();
    float seconds = float(Oven::kRunBackSeconds[size_t(target)]);
    // It holds the setting first, then runs back.
    Turn hold = follow(timer, int(Oven::kHoldSeconds * 60) - 2);
    EXPECT_NEAR(hold.total, 0, 1e-3);
    Turn back = follow(timer, int(seconds * 60) + 30, Oven::kRestAngle);
    EXPECT_TRUE(back.oneWay);
    EXPECT_NEAR(back.total, Oven::kRestAngle - from, 1e-2);  // counter-clockwise, in [0, 360)
    EXPECT_NEAR((hold.frames + back.frames) / 60.0f, Oven::kHoldSeconds + seconds, 2.5f / 60);
    EXPECT_NEAR(timer->rotation(), Oven::kRestAngle, 1e-3);
  }
}

TEST_F(KitchenTest, TheMeatCooksWhenTheWinningRunBackEnds) {
  Oven* oven = ovenWithMeat();
  eng::Image* meat = oven->m_MeatImage;
  eng::Image* door = oven->m_CloseImage;
  const SpritePtr raw = meat->sprite();
  for (int i = 0; i < Oven::kPowerAnswer; ++i) {
    oven->Btn_FireClick();
    frames(7);
  }
  while (oven->TimeSetting() != Oven::kTimeAnswer) {
    oven->Btn_TimeClick();
    frames(7);
  }
  // The winning tap came 7 frames ago: the knob is 0.1 s into its turn-and-run-back.
  EXPECT_TRUE(oven->Right());
  EXPECT_FALSE(oven->m_ItemImages[0]->raycastTarget());
  EXPECT_FALSE(oven->m_ItemImages[1]->raycastTarget());
  float runBack = float(Oven::kRunBackSeconds[Oven::kTimeAnswer]);
  seconds(Oven::kHoldSeconds + runBack - 0.2f);
  EXPECT_EQ(meat->sprite(), raw);
  EXPECT_FALSE(door->raycastTarget());
  EXPECT_FALSE(meat->raycastTarget());
  seconds(0.3f);
  EXPECT_EQ(meat->sprite(), oven->m_MeatBigSprite);
  EXPECT_TRUE(door->raycastTarget());
  EXPECT_TRUE(meat->raycastTarget());
}

// A deliberate player taps the timer about once a second: the knob waits on each
// setting until the next tap, so the "6" can be reached, and the meat cooks
// once the knob has run back from it.
TEST_F(KitchenTest, TimerTappedOnceASecondReachesSixAndCooks) {
  Oven* oven = ovenWithMeat();
  RectTransform* timer = knob(oven, 1);
  for (int i = 0; i < Oven::kPowerAnswer; ++i) {
    oven->Btn_FireClick();
    seconds(1.0f);
  }
  // From rest the taps select 2, 3, 4 and 5 (the marks 2, 3, 5 and 6).
  for (int want = 2; want <= Oven::kTimeAnswer; ++want) {
    oven->Btn_TimeClick();
    ASSERT_EQ(oven->TimeSetting(), want);
    seconds(1.0f);
    EXPECT_NEAR(apart(timer->rotation(), Oven::kTimeAngles[size_t(want)]), 0, 1e-3) << "held on setting " << want;
  }
  EXPECT_TRUE(oven->Right());
  eng::Image* meat = oven->m_MeatImage;
  float runBack = float(Oven::kRunBackSeconds[Oven::kTimeAnswer]);
  seconds(Oven::kHoldSeconds + runBack - 1.0f);  // the last tap was a second ago
  EXPECT_NE(meat->sprite(), oven->m_MeatBigSprite);
  seconds(0.3f);
  EXPECT_EQ(meat->sprite(), oven->m_MeatBigSprite);
  EXPECT_NEAR(apart(timer->rotation(), Oven::kRestAngle), 0, 1e-3);
}

TEST_F(KitchenTest, DialsTurnThirtyDegreesClockwisePerTapAndNeverLag) {
  auto* lock = openPop<Pop6_CupboardLock>("CupboardPop");
  RectTransform* red = lock->m_CircleImages[0]->rectTransform();
  RectTransform* blue = lock->m_CircleImages[1]->rectTransform();
  lock->Btn_CircleClick(0);
  Turn t = follow(red, 12, 330);
  EXPECT_NEAR(t.total, -30, 1e-3);
  EXPECT_LE(t.frames, 7);
  EXPECT_NEAR(apart(red->rotation(), 330), 0, 1e-3);
  // A tap during a turn finishes it at once before the next one starts.
  lock->Btn_CircleClick(1);
  frames(2);
  lock->Btn_CircleClick(1);
  EXPECT_NEAR(apart(blue->rotation(), 330), 0, 1e-3);
  frames(7);
  EXPECT_NEAR(apart(blue->rotation(), 300), 0, 1e-3);
  EXPECT_EQ(lock->Position(1), 2);
  // Twelve taps, some in quick succession, come round to the start.
  for (int i = 0; i < 11; ++i) {
    lock->Btn_CircleClick(0);
    frames(i % 2 ? 7 : 1);
  }
  frames(7);
  EXPECT_EQ(lock->Position(0), 0);
  EXPECT_NEAR(apart(red->rotation(), 0), 0, 1e-3);
  lock->Btn_CircleClick(2);  // no such dial
  lock->Btn_CircleClick(-1);
  EXPECT_EQ(lock->Position(0), 0);
  EXPECT_EQ(lock->Position(1), 2);
}

TEST_F(KitchenTest, DialsAtSevenAndFourOpenTheCupboardAndNothingElseDoes) {
  auto* lock = openPop<Pop6_CupboardLock>("CupboardPop");
  auto* m6 = dynamic_cast<Mission6*>(level);
  ASSERT_NE(m6, nullptr);
  for (int i = 0; i < 4; ++i) lock->Btn_CircleClick(0);
  for (int i = 0; i < 7; ++i) lock->Btn_CircleClick(1);  // "47": the dials swapped
  EXPECT_TRUE(levelObj("CupboardPop")->activeSelf());
  for (int i = 0; i < 3; ++i) lock->Btn_CircleClick(0);  // "77"
  for (int i = 0; i < 9; ++i) lock->Btn_CircleClick(1);  // "74" on the last tap
  frames(1);
  EXPECT_FALSE(levelObj("CupboardPop")->activeSelf());
  EXPECT_FALSE(lock->m_LockTrigger->raycastTarget());
  EXPECT_FALSE(lock->m_CircleImages[0]->raycastTarget());
  EXPECT_FALSE(lock->m_CircleImages[1]->raycastTarget());
  seconds(1.1f);
  EXPECT_NEAR(lock->m_CupboardOpenImage->alpha(), 1, 1e-3);
}

TEST_F(KitchenTest, ThePlateTurnsCleanAsItsScrubStartsAQuarterSecondIn) {
  auto* sink = levelComp<Panel6_Sink>("SinkPanel");
  ASSERT_NE(sink, nullptr);
  sink->Open();
  seconds(0.6f);  // the dark flash
  eng::Image* dish = sink->m_DishImage;
  const SpritePtr dirty = dish->sprite();
  sink->Btn_WashDish();  // nothing selected: nothing happens
  select("Knife");
  sink->Btn_WashDish();
  EXPECT_EQ(selectedName(), "Knife");
  EXPECT_NEAR(dish->alpha(), 0, 1e-6);
  select("Dish");
  sink->Btn_WashDish();
  EXPECT_EQ(selectedName(), "none");
  seconds(0.2f);
  EXPECT_EQ(dish->sprite(), dirty);
  EXPECT_NEAR(dish->rectTransform()->rotation(), 0, 1e-6);
  seconds(0.1f);
  EXPECT_EQ(dish->sprite(), sink->m_DishBigSprite);
  EXPECT_GT(apart(dish->rectTransform()->rotation(), 0), 1.0f);  // swinging
  // It swings half a turn at most, both ways (full elasticity), and settles where it started by 1.35 s.
  float most = 0, least = 0;
  for (int i = 0; i < 63; ++i) {
    frames(1);
    float d = step(0, dish->rectTransform()->rotation());
    most = std::max(most, d);
    least = std::min(least, d);
  }
  EXPECT_GT(most, 120.0f);
  EXPECT_LE(most, 180.0f);
  EXPECT_LT(least, -90.0f);
  EXPECT_NEAR(apart(dish->rectTransform()->rotation(), 0), 0, 1e-3);
  // Washed: the next tap takes it, whatever is selected, as a clue to read.
  select("Knife");
  sink->Btn_WashDish();
  BagItem* slot = slotOf("CleanDish");
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(slot->m_Info()->m_ItemType, ItemType::Tip);
  EXPECT_EQ(slot->m_Info()->m_BigSprite, sink->m_DishBigSprite);
  EXPECT_FALSE(sink->m_WashTrigger->raycastTarget());
  EXPECT_EQ(selectedName(), "Knife");
}

TEST(KitchenRegistry, EveryFieldAndHandlerIsRegisteredUnderItsName) {
  struct Row { const char* type; std::vector<const char*> fields; std::vector<const char*> handlers; };
  const Row rows[] = {
      {"Mission6", {"m_DishImage", "m_DoorOpenImage", "m_DishSprite", "m_PopDoor", "m_DoorOpen"}, {"Btn_GetDish", "Btn_DoorClick"}},
      {"Panel6_Sink", {"m_WashTrigger", "m_DishImage", "m_DishSprite", "m_DishBigSprite", "m_Mission", "m_setDish"}, {"Btn_WashDish"}},
      {"Pop6_Refrigerator", {"m_CloseImage", "m_OpenImage", "m_MeatImage", "m_MeatSprite", "m_Mission", "m_GetMeat"},
       {"Btn_OpenRefrigerator", "Btn_GetMeast"}},
      {"Pop6_MicrowaveOven",
       {"m_ItemImages", "m_CloseImage", "m_MeatImage", "m_MeatSprite", "m_MeatBigSprite", "m_ItemTrans", "m_Mission", "m_rotate", "m_time",
        "m_myKey", "m_right", "m_setMeat"},
       {"Btn_Open", "Btn_GetMeat", "Btn_FireClick", "Btn_TimeClick"}},
      {"Pop6_Closet", {"m_ClosetOpenImage", "m_KnifeImage", "m_KnifeSprite", "m_Mission", "m_getKnife"}, {"Btn_OpenCloset", "Btn_GetKnife"}},
      {"Pop6_CupboardLock", {"m_LockTrigger", "m_CupboardOpenImage", "m_CircleImages", "m_CircleTrans", "m_myKey", "m_key"}, {"Btn_CircleClick"}},
      {"Pop6_DoorLock", {"m_Mission", "m_CorrectKeys"}, {"Btn_SetNum", "Btn_Right"}},
      {"BagPop6_Meat", {"m_MeatImage", "m_MeatSplitImage", "m_KeyImage", "m_keySprite", "m_Mission"}, {"Btn_CutMeat", "Btn_GetKey"}},
      {"BagPop6_Box", {"m_CloseImage", "m_OpenImage", "m_Mission"}, {"Btn_OpenBox"}},
  };
  Registry::finalize();
  for (const Row& r : rows) {
    const TypeInfo* t = Registry::find(r.type);
    ASSERT_NE(t, nullptr) << r.type;
    auto has = [](const TypeInfo* ti, auto get) {
      for (; ti; ti = ti->base)
        if (get(ti)) return true;
      return false;
    };
    for (const char* f : r.fields) EXPECT_TRUE(has(t, [&](const TypeInfo* ti) { return ti->field(f); })) << r.type << "." << f;
    for (const char* h : r.handlers) EXPECT_TRUE(has(t, [&](const TypeInfo* ti) { return ti->method(h); })) << r.type << "." << h;
  }
}

}  // namespace
