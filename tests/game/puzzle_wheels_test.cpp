// Digit-wheel locks: forward-only steps, strip positions, quick taps, labels
// versus index numbers, the first-n-wheels rule and the box's password panel.
#include <string>
#include <vector>

#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/puzzle/wheel_lock.h"
#include "game/ui/ui_root.h"
#include "game_fixture.h"

using namespace eng;

namespace {

// Builds wheel locks in code, taps them and checks where each strip comes to rest, which index a
// wheel holds and when the lock opens. The fixture fills in the lock's fields first; a test then
// runs a frame, calls a click method with a wheel number and lets time pass before it reads the
// result. Both kinds of lock go through the same wheel setup, so one test can compare how each
// reads its code. The counting subclasses record the success calls, which tells one opening from
// none or from several.
class CountingSPM : public SPMBase {
 public:
  int successes = 0;
  void Success() override { ++successes; }
};

class CountingBox : public BoxLockBase {
 public:
  int successes = 0;
  // The base version still runs after the count, so the box reacts to a solve as it does in play.
  void PasswordSuccess() override {
    ++successes;
    BoxLockBase::PasswordSuccess();
  }
};

// A character's position in the string becomes the wheel index of its label: "ABCDEF" puts "C" at
// index 2. The split is by byte, so labels must be single-byte characters.
std::vector<std::string> Labels(const std::string& chars) {
  std::vector<std::string> out;
  for (char c : chars) out.push_back(std::string(1, c));
  return out;
}

class WheelLockTest : public GameTest {
 protected:
  GameObject* root = nullptr;

  void SetUp() override { boot("tests/fixtures/workshop"); root = GameObject::findInScene("UIRoot"); }
  // For tests that loop over a table: the locks of the previous row go with the old scene. SetUp
  // also looks up root again, because the old pointer belonged to that scene.
  void fresh() {
    shutdown();
    SetUp();
  }

  // Wheels: a tap area and a strip each, strips placed where their start index puts them.
  template <class Lock> void addWheels(Lock* lock, GameObject* parent, const std::vector<int>& start, int count, float space) {
    // The size of start decides how many wheels are built, and each entry is the index that wheel
    // begins on.
    lock->m_myKey = start;
    lock->m_ItemSpace = space;
    for (size_t i = 0; i < start.size(); ++i) {
      GameObject* w = GameObject::create("Wheel" + std::to_string(i), parent);
      lock->m_ItemTriggers.push_back(w->addComponent<Image>());
      GameObject* strip = GameObject::create("Strip", w);
      // The strip rests at space * (count - 2 * index). With 10 choices and a spacing of 30, index
      // 0 sits at 300, index 1 at 240 and index 9 at -240, so one step moves the strip by two
      // spacings.
      strip->rect()->setAnchoredPosition({0, space * float(count - 2 * start[i])});
      lock->m_ContentTrans.push_back(strip->rect());
    }
  }
  CountingSPM* makeSPM(const std::string& labels, const std::vector<int>& start, const std::string& answer, float space = 30) {
    GameObject* go = GameObject::create("TestSPM", root);
    auto* lock = go->addComponent<CountingSPM>();
    lock->m_ChooseNum = Labels(labels);
    lock->m_CorrectKey = answer;
    addWheels(lock, go, start, int(labels.size()), space);
    return lock;
  }
  // keyWheels may be smaller than the number of wheels; those beyond it get a tap area and a strip
  // but no label. It must not be larger, because the label loop reads start at the same position.
  CountingBox* makeBox(const std::string& labels, const std::vector<int>& start, int keyWheels, const std::string& answer,
                       float space = 30) {
    GameObject* go = GameObject::create("TestBox", root);
    auto* lock = go->addComponent<CountingBox>();
    lock->m_ChooseNum = Labels(labels);
    lock->m_NumCount = int(labels.size());
    lock->m_CorrectKey = answer;
    lock->m_BoxCloseImage = GameObject::create("Closed", go)->addComponent<Image>();
    lock->m_BoxOpenImage = GameObject::create("Open", go)->addComponent<Image>();
    // Starts transparent, so an alpha of 1 later proves that solving the lock brought it in.
    lock->m_BoxOpenImage->setAlpha(0);
    lock->m_BoxLockImage = GameObject::create("Lock", go)->addComponent<Image>();
    lock->m_PasswordGo = GameObject::create("Password", go);
    lock->m_PasswordGo->setActive(false);
    for (int i = 0; i < keyWheels; ++i) {
      Text* t = GameObject::create("Label" + std::to_string(i), go)->addComponent<Text>();
      t->setText(lock->m_ChooseNum[size_t(start[size_t(i)])]);
      lock->m_BoxLockTexts.push_back(t);
    }
    // The wheels hang under the hidden panel. Tests that only care about the code call the click
    // method directly and never open it.
    addWheels(lock, lock->m_PasswordGo, start, lock->m_NumCount, space);
    return lock;
  }
  static float stripY(const std::vector<RectTransform*>& strips, int i) { return strips[size_t(i)]->anchoredPosition().y; }
};

struct TurnCase {
  int count;
  float space;
  int start;
};

TEST_F(WheelLockTest, AFullTurnOfTapsComesBackAndEveryStepLandsOnItsPosition) {
  // The last row is the edge case of a single choice: each tap wraps from index 0 to index 0, and
  // the strip belongs at 40 again.
  const TurnCase cases[] = {{10, 30, 0}, {6, 25, 3}, {2, 10, 1}, {1, 40, 0}};
  for (const auto& c : cases) {
    fresh();
    std::string labels = std::string("0123456789").substr(0, size_t(c.count));
    // One wheel showing one digit can't spell this answer, so the lock stays shut and keeps taking
    // taps.
    auto* lock = makeSPM(labels, {c.start}, "never", c.space);
    frames(1);
    for (int t = 1; t <= c.count; ++t) {
      lock->Btn_ItemClick(0);
      // Longer than the 0.1 s scroll, so the strip is at rest when it is read.
      seconds(0.2f);
      // Steps go forward and wrap. Six choices starting at 3 give 4, 5, 0, 1, 2, 3, and with a
      // spacing of 25 the strip stands at -50 after the first tap.
      int k = (c.start + t) % c.count;
      EXPECT_EQ(lock->m_myKey[0], k) << c.count << " choices, tap " << t;
      EXPECT_FLOAT_EQ(stripY(lock->m_ContentTrans, 0), c.space * float(c.count - 2 * k)) << c.count << " choices, tap " << t;
    }
    EXPECT_EQ(lock->m_myKey[0], c.start);
  }
}

TEST_F(WheelLockTest, ASecondQuickTapFirstLandsTheRunningScroll) {
  auto* lock = makeSPM("0123456789", {0}, "never");
  frames(1);
  lock->Btn_ItemClick(0);
  frames(2);  // mid-scroll
  float mid = stripY(lock->m_ContentTrans, 0);
  // The first step runs from 300 to 240. Strict bounds on both sides show that the scroll has
  // begun and has not ended.
  EXPECT_GT(mid, 30.0f * 8);
  EXPECT_LT(mid, 30.0f * 10);
  lock->Btn_ItemClick(0);
  // No frame passes between the tap and this check, so the jump has to happen inside the click
  // call itself.
  EXPECT_FLOAT_EQ(stripY(lock->m_ContentTrans, 0), 30.0f * 8) << "the first scroll jumped to its end";
  seconds(0.2f);
  EXPECT_FLOAT_EQ(stripY(lock->m_ContentTrans, 0), 30.0f * 6);
  EXPECT_EQ(lock->m_myKey[0], 2);
}

struct ReadCase {
  const char* labels;
  std::vector<int> start;  // one tap on wheel 0 then makes the code
  const char* spmAnswer;
  bool spmOpens;
  const char* boxAnswer;
  bool boxOpens;
};

// The tap moves wheel 0 one step on. "ABCDEF" at 2, 1, 4 becomes 3, 1, 4, which reads "DBE" as
// labels and "314" as index numbers. "9876543210" at 6, 0, 9 becomes 7, 0, 9, whose labels are
// "290".
TEST_F(WheelLockTest, TheWheelLockComparesLabelsAndTheBoxComparesIndexNumbers) {
  const ReadCase cases[] = {
      // Digit labels: both read the wheels alike.
      {"0123456789", {6, 0, 9}, "709", true, "709", true},
      // Other labels: the labels for one, the index numbers for the other.
      {"ABCDEF", {2, 1, 4}, "DBE", true, "314", true},
      {"ABCDEF", {2, 1, 4}, "314", false, "DBE", false},
      // Labels that are digits in another order.
      {"9876543210", {6, 0, 9}, "290", true, "709", true},
      {"9876543210", {6, 0, 9}, "709", false, "290", false},
  };
  for (const auto& c : cases) {
    fresh();
    auto* spm = makeSPM(c.labels, c.start, c.spmAnswer);
    auto* box = makeBox(c.labels, c.start, 3, c.boxAnswer);
    frames(1);
    spm->Btn_ItemClick(0);
    box->Btn_PasswordItemClick(0);
    seconds(0.2f);
    EXPECT_EQ(spm->successes, c.spmOpens ? 1 : 0) << c.labels << " " << c.spmAnswer;
    EXPECT_EQ(box->successes, c.boxOpens ? 1 : 0) << c.labels << " " << c.boxAnswer;
    // The +1 does not wrap, so no row may start wheel 0 on its last label.
    EXPECT_EQ(box->m_BoxLockTexts[0]->text(), std::string(1, c.labels[c.start[0] + 1])) << "the label follows the wheel";
  }
}

TEST_F(WheelLockTest, SuccessWaitsForTheWheelToRestAndFreezesEveryWheel) {
  auto* lock = makeSPM("0123456789", {7, 0, 8}, "709");
  frames(1);
  // Wheel 2 goes from 8 to 9 and completes 709.
  lock->Btn_ItemClick(2);
  for (Image* t : lock->m_ItemTriggers) EXPECT_FALSE(t->raycastTarget());
  EXPECT_EQ(lock->successes, 0);
  frames(3);
  EXPECT_EQ(lock->successes, 0) << "the 0.1 s scroll is still running";
  seconds(0.1f);
  EXPECT_EQ(lock->successes, 1);
}

TEST_F(WheelLockTest, StartingPositionsThatSpellTheCodeOpenOnlyAfterAFullCircle) {
  auto* spm = makeSPM("0123456789", {7, 0, 9}, "709");
  auto* box = makeBox("0123456789", {7, 0, 9}, 3, "709");
  frames(1);
  for (int t = 1; t <= 10; ++t) {
    // The wait comes before the checks, so the first pass looks at the untouched start and the
    // later ones at the first nine taps. Only the tenth tap brings wheel 1 round to 0, and that is
    // checked after the loop.
    seconds(0.2f);
    EXPECT_EQ(spm->successes, 0) << "tap " << t;
    EXPECT_EQ(box->successes, 0) << "tap " << t;
    spm->Btn_ItemClick(1);
    box->Btn_PasswordItemClick(1);
  }
  seconds(0.2f);
  EXPECT_EQ(spm->successes, 1);
  EXPECT_EQ(box->successes, 1);
}

TEST_F(WheelLockTest, TheBoxIgnoresWheelsBeyondItsLabels) {
  auto* box = makeBox("0123456789", {3, 1, 3, 5}, 3, "314");
  frames(1);
  // The fourth wheel turns but has no label and no say in the code.
  for (int t = 0; t < 3; ++t) box->Btn_PasswordItemClick(3);
  seconds(0.2f);
  // Three taps take the fourth wheel from 5 to 8 while the first three still read 313. The tap on
  // wheel 2 then makes 314.
  EXPECT_EQ(box->m_myKey[3], 8);
  EXPECT_EQ(box->successes, 0);
  box->Btn_PasswordItemClick(2);
  seconds(0.2f);
  EXPECT_EQ(box->successes, 1);
}

TEST_F(WheelLockTest, ThePasswordPanelIsAPopAndClosesOnlyOnceSolved) {
  UIRoot* ui = UIRoot::Instance();
  ASSERT_NE(ui, nullptr);
  auto* box = makeBox("0123456789", {3, 1, 3}, 3, "314");
  box->gameObject()->setActive(true);
  frames(1);
  // Later checks compare against this count, so entries already on the stack do not matter.
  size_t pops = ui->m_PopCloseStacks.size();
  box->Btn_OpenPasswords();
  EXPECT_TRUE(box->m_PasswordGo->activeSelf());
  EXPECT_EQ(ui->m_PopCloseStacks.size(), pops + 1);

  box->Btn_PasswordOver();  // not solved yet: nothing
  EXPECT_TRUE(box->m_PasswordGo->activeSelf());
  EXPECT_EQ(ui->m_PopCloseStacks.size(), pops + 1);

  box->Btn_PasswordItemClick(2);
  seconds(0.15f);
  ASSERT_TRUE(box->m_IsPasswordOver);
  EXPECT_FALSE(box->m_BoxLockImage->raycastTarget()) << "the padlock goes inert at once";
  seconds(1.1f);
  EXPECT_FLOAT_EQ(box->m_BoxCloseImage->alpha(), 0);
  EXPECT_FLOAT_EQ(box->m_BoxOpenImage->alpha(), 1);
  EXPECT_FLOAT_EQ(box->m_BoxLockImage->alpha(), 0);
  for (Text* t : box->m_BoxLockTexts) EXPECT_FLOAT_EQ(t->alpha(), 0);
  EXPECT_TRUE(box->m_PasswordGo->activeSelf()) << "the panel stays until dismissed";

  // The same call that did nothing before the solve now hides the panel and takes its entry off
  // the pop stack.
  box->Btn_PasswordOver();
  EXPECT_FALSE(box->m_PasswordGo->activeSelf());
  EXPECT_EQ(ui->m_PopCloseStacks.size(), pops);
  EXPECT_TRUE(box->gameObject()->activeSelf()) << "the box itself stays open";
}

}  // namespace
