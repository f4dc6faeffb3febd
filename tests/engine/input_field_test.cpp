// Who keeps the keyboard: a focused field keeps it through presses on itself and on
// what sits beside it (its OK button), loses it to anything else and when it is put
// away (it stops taking taps).
#include <string>

#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine_fixture.h"

using namespace eng;

namespace {

class InputFieldTest : public EngineTest {
 protected:
  GameObject* form = nullptr;
  InputField* field = nullptr;
  Text* typed = nullptr;

  // A card (its own picture takes taps) holding a field and its OK button, and a
  // button elsewhere on the screen.
  void SetUp() override {
    EngineTest::SetUp();
    GameObject* canvas = GameObject::create("Canvas");
    canvas->addComponent<Canvas>();
    form = box("Card", canvas, {0, 0}, {600, 300});
    GameObject* f = box("Field", form, {-100, 0}, {300, 60}, false);
    field = f->addComponent<InputField>();
    GameObject* t = GameObject::create("Text", f);
    t->rect()->setSizeDelta({300, 60});
    typed = t->addComponent<Text>();
    typed->setRaycastTarget(true);
    field->textComponent_ = typed;
    box("Ok", form, {150, 0}, {80, 60});
    box("Elsewhere", canvas, {500, 300}, {80, 80});
  }
  GameObject* box(const char* name, GameObject* parent, Vec2 pos, Vec2 size, bool tappable = true) {
    GameObject* g = GameObject::create(name, parent);
    g->rect()->setSizeDelta(size);
    g->rect()->setAnchoredPosition(pos);
    if (tappable) g->addComponent<Image>();
    return g;
  }
  void press(Vec2 world) {
    Vec2 s = view::camera().worldToScreen(world);
    input::pointerDown(s);
    input::pointerUp(s);
    frame();
  }
};

TEST_F(InputFieldTest, TheFieldKeepsTheKeyboardBesideItselfAndGivesItUpElsewhere) {
  struct Case {
    const char* where;
    Vec2 at;
    bool keeps;
  } cases[] = {
      {"its text", {-100, 0}, true},
      {"its OK button", {150, 0}, true},
      {"the card's own picture", {0, 120}, false},
      {"a button elsewhere", {500, 300}, false},
      {"nothing", {-600, -340}, false},
  };
  for (const auto& c : cases) {
    field->focus();
    press(c.at);
    EXPECT_EQ(field->focused(), c.keeps) << c.where;
  }
  field->focus();
  input::textInput("abc");
  EXPECT_EQ(field->text(), "abc");
  // Answered and put away: the field stops taking taps, typing no longer reaches it.
  typed->setRaycastTarget(false);
  frame();
  EXPECT_FALSE(field->focused());
  input::textInput("d");
  EXPECT_EQ(field->text(), "abc");
}

// However long the entry, the field's text is one line that keeps its end in view, and
// the caret keeps its place in the layout while it blinks.
TEST_F(InputFieldTest, TheTextIsOneLineWithTheCaretAlwaysLaidOut) {
  field->focus();
  input::textInput("a long entry that will never fit the field");
  for (int i = 0; i < 40; ++i) {
    frame();
    ASSERT_TRUE(typed->keepEnd_);
    ASSERT_EQ(typed->text(), field->text() + "|");
    int v = typed->visibleCharacters_;
    ASSERT_TRUE(v == -1 || v == int(field->text().size())) << v;
  }
  press({500, 300});
  EXPECT_EQ(typed->text(), field->text()) << "no caret without the keyboard";
  EXPECT_EQ(typed->visibleCharacters_, -1);
}

}  // namespace
