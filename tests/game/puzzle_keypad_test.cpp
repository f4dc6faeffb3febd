// The keypad lock: whole-string matching in any letter case, keys frozen by the
// completing key, the confirm key, back and clear, the check mark before Success,
// and a solved lock that nothing changes any more.
#include <string>
#include <vector>

#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/puzzle/pm_base.h"
#include "game_fixture.h"

using namespace eng;

namespace {

class CountingKeypad : public PMBase {
 public:
  int successes = 0;
  void Success() override {
    ++successes;
    PMBase::Success();
  }
};

class KeypadTest : public GameTest {
 protected:
  CountingKeypad* pad = nullptr;
  Image* solvedLamp = nullptr;
  std::vector<Text*> labels;

  void SetUp() override { build(); }
  // A clean game with a fresh keypad, for each case of a table.
  void fresh() {
    shutdown();
    build();
  }
  void build() {
    boot("tests/fixtures/workshop");
    GameObject* root = GameObject::findInScene("UIRoot");
    GameObject* go = GameObject::create("TestKeypad", root);
    pad = go->addComponent<CountingKeypad>();
    GameObject* display = GameObject::create("Display", go);
    pad->m_ContentText = display->addComponent<Text>();
    solvedLamp = GameObject::create("Lamp", go)->addComponent<Image>();
    solvedLamp->setAlpha(0);
    pad->m_SolvedImages.push_back(solvedLamp);
    for (const char* l : {"1", "2", "3", "A", "B"}) {
      GameObject* key = GameObject::create(std::string("Key") + l, go);
      pad->m_ClickTriggers.push_back(key->addComponent<Image>());
      // The label sits one level further down, as key art with a cap often has it.
      GameObject* cap = GameObject::create("Cap", key);
      Text* t = GameObject::create("Label", cap)->addComponent<Text>();
      t->setText(l);
      labels.push_back(t);
    }
    frames(1);
  }

  void type(const std::vector<std::string>& keys) {
    for (auto& k : keys) {
      if (k == "<back>") pad->Btn_Back();
      else if (k == "<clear>") pad->Btn_Clear();
      else pad->Btn_SetNum(k);
    }
  }
  bool anyKeyTappable() const {
    for (Image* k : pad->m_ClickTriggers)
      if (k->raycastTarget()) return true;
    return false;
  }
  std::string display() const { return pad->m_ContentText->text(); }
};

struct MatchCase {
  const char* answer;
  std::vector<std::string> keys;
  bool frozen;          // the answer was completed at some key
  const char* display;  // what the display shows afterwards
};

TEST_F(KeypadTest, MatchesWholeStringInAnyCaseAndFreezesOnTheCompletingKey) {
  const MatchCase cases[] = {
      {"ab3", {"A", "B", "3"}, true, "AB3"},
      {"AB3", {"a", "b", "3"}, true, "ab3"},
      {"1234", {"12", "34"}, true, "1234"},  // a label is appended whole
      {"123", {"1", "2"}, false, "12"},      // a prefix is not a match
      {"12", {"1", "1", "2"}, false, "112"},  // longer than the answer: never matches
      {"12", {"3", "1", "2"}, false, "312"},  // no suffix match either
      // Back and clear shorten the text without testing it...
      {"12", {"123", "<back>"}, false, "12"},
      {"12", {"1", "3", "<clear>"}, false, ""},
      // ...but the next key does test it.
      {"12", {"1", "3", "<back>", "2"}, true, "12"},
      // Once it matches the code holds: back and clear cannot take it apart while the
      // keys are frozen (that would leave a lock nobody can open).
      {"12", {"1", "2", "<clear>"}, true, "12"},
      {"12", {"1", "2", "<back>", "<back>", "<back>"}, true, "12"},
      {"12", {"1", "2", "3"}, true, "12"},
  };
  for (const auto& c : cases) {
    fresh();
    pad->m_CorrectKeys = c.answer;
    type(c.keys);
    std::string what = std::string("answer ") + c.answer + ", typed through '" + c.display + "'";
    EXPECT_EQ(display(), c.display) << what;
    EXPECT_EQ(pad->TypedText(), c.display) << what;
    EXPECT_EQ(!anyKeyTappable(), c.frozen) << what;
    // Confirm is off: a match shows nothing and never succeeds by itself.
    seconds(1);
    EXPECT_EQ(display(), c.display) << what;
    EXPECT_EQ(pad->successes, 0) << what;
  }
}

struct ConfirmCase {
  const char* answer;
  std::vector<std::string> keys;
  bool opens;
};

TEST_F(KeypadTest, ConfirmKeyOpensOnlyAMatchingText) {
  const ConfirmCase cases[] = {
      {"cab2", {"C", "A", "B", "2"}, true},
      {"cab2", {"C", "A", "B"}, false},
      {"cab2", {"C", "A", "2", "B"}, false},
      {"cab2", {}, false},
  };
  for (const auto& c : cases) {
    fresh();
    pad->m_CorrectKeys = c.answer;
    type(c.keys);
    std::string typed = pad->TypedText();
    int tweensBefore = tween::activeCount();
    pad->Btn_Right();
    if (!c.opens) {
      // Nothing at all: no animation starts, the text stays, nothing succeeds.
      EXPECT_EQ(tween::activeCount(), tweensBefore) << typed;
      seconds(1);
      EXPECT_EQ(display(), typed);
      EXPECT_EQ(pad->successes, 0) << typed;
      EXPECT_FLOAT_EQ(pad->m_ContentText->alpha(), 1) << typed;
    } else {
      seconds(0.4f);
      EXPECT_EQ(pad->successes, 0) << "the check mark takes 0.5 s";
      seconds(0.2f);
      EXPECT_EQ(display(), "✓");
      EXPECT_EQ(pad->successes, 1);
    }
  }
}

TEST_F(KeypadTest, AutoSuccessStartsTheCheckMarkOnTheCompletingKey) {
  pad->m_CorrectKeys = "3a";
  pad->m_IsAutoSuccess = true;
  pad->Btn_SetNum("3");
  seconds(1);
  EXPECT_EQ(pad->successes, 0);
  pad->Btn_SetNum("A");
  EXPECT_FALSE(anyKeyTappable());
  seconds(0.4f);
  EXPECT_EQ(pad->successes, 0);
  EXPECT_NE(display(), "3A") << "the display is morphing into the check mark";
  seconds(0.2f);
  EXPECT_EQ(display(), "✓");
  EXPECT_EQ(pad->successes, 1);
  seconds(2);
  EXPECT_EQ(pad->successes, 1);
}

TEST_F(KeypadTest, BaseSuccessFadesEveryKeyItsLabelAndTheDisplay) {
  pad->m_CorrectKeys = "1";
  pad->m_IsAutoSuccess = true;
  pad->Btn_SetNum("1");
  seconds(0.6f);
  ASSERT_EQ(pad->successes, 1);
  seconds(1.1f);
  for (size_t i = 0; i < pad->m_ClickTriggers.size(); ++i) {
    EXPECT_FLOAT_EQ(pad->m_ClickTriggers[i]->alpha(), 0) << i;
    EXPECT_FALSE(pad->m_ClickTriggers[i]->raycastTarget()) << i;
    EXPECT_FLOAT_EQ(labels[i]->alpha(), 0) << i;
  }
  EXPECT_FLOAT_EQ(pad->m_ContentText->alpha(), 0);
}

// The reopened lock after its success: the confirm key does not run the success
// again (a cabinet that opened would close in the player's face), and neither back
// nor clear erases the check mark. The solved look shows from the confirm on.
TEST_F(KeypadTest, ASolvedLockStaysSolvedWhateverIsTapped) {
  for (bool autoSuccess : {false, true}) {
    fresh();
    pad->m_CorrectKeys = "12";
    pad->m_IsAutoSuccess = autoSuccess;
    type({"1", "2"});
    EXPECT_EQ(pad->IsSolved(), autoSuccess);
    if (!autoSuccess) {
      EXPECT_FLOAT_EQ(solvedLamp->alpha(), 0) << "matched but not confirmed yet";
      pad->Btn_Right();
    }
    EXPECT_TRUE(pad->IsSolved()) << autoSuccess;
    seconds(1.1f);
    ASSERT_EQ(pad->successes, 1) << autoSuccess;
    EXPECT_FLOAT_EQ(solvedLamp->alpha(), 1) << autoSuccess;
    int tweens = tween::activeCount();
    pad->Btn_Right();
    type({"<clear>", "<back>", "1", "3"});
    pad->Btn_Right();
    EXPECT_EQ(tween::activeCount(), tweens) << autoSuccess;
    seconds(1);
    EXPECT_EQ(pad->successes, 1) << autoSuccess;
    EXPECT_EQ(display(), "✓") << autoSuccess;
    EXPECT_EQ(pad->TypedText(), "12") << autoSuccess;
  }
}

}  // namespace
