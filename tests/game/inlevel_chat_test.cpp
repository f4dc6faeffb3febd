// The dialogue window inside a level: sides and portraits, name-only speakers, the
// typing time, a line laid out whole before it shows, the one-frame start, the wait
// under the banner, closing and what the next script starts from.
#include <SDL.h>

#include "engine/render/renderer.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rich_text.h"
#include "inlevel_fixture.h"

using namespace eng;

namespace {

// The listener fades part way and keeps the hue of the portrait.
const Color kListener{1, 1, 1, 0.65f};

class ChatTest : public InLevelTest {
 protected:
  Window_Chat* chat = nullptr;
  void startChat(MissionName name = MissionName::Mission1) {
    startLevel(name, true);
    chat = level->m_Chat();
    ASSERT_NE(chat, nullptr);
  }
  void click() { tap("UIRoot/WindowPanel/Window_Chat/Box"); }
  Image* portrait(int side) { return chat->m_ChacaterImages[side]; }
  std::string name(int side) { return chat->m_ChacaterNames[side]->text(); }
  RectTransform* plate(int side) { return chat->m_ChacaterNameBgTrans[side]; }
  std::string line() { return chat->m_ContentText->text(); }
  // How much of the line shows (the whole line is laid out from the start).
  int shown() {
    int v = chat->m_ContentText->visibleCharacters_;
    return v < 0 ? rich::visibleLength(line()) : v;
  }
  std::string text(const std::string& id) { return LanguageManager::Instance()->GetText(id); }
  // Adds texts to the loaded localisation table, for lines of a chosen length.
  void addText(const std::string& id, const std::string& t) { LanguageManager::Instance()->m_nowLangeDic[id] = t; }
  static ChatDatas script(std::vector<ChatData> lines, std::vector<std::string> portraits = {"nora", "kai"}) {
    ChatDatas d;
    d.m_NPCNamesId = {"Name_Nora", "Name_Kai"};
    for (auto& p : portraits) d.m_NPCSprites.push_back(res::sprite("Sprites/Common/portrait_" + p));
    d.m_NPCChatData = std::move(lines);
    return d;
  }
  // Finishes the line being typed (if any) and shows the next one.
  void next() {
    if (chat->m_isTypeWord) click();
    click();
  }
};

}  // namespace

TEST_F(ChatTest, SpeakersKeepTheirSideAndTheListenerIsDimmed) {
  startChat();
  // The opening script: Nora, Nora, Kai, Nora. The first speaker lands on side 0.
  EXPECT_TRUE(chat->m_isBegin);
  EXPECT_EQ(chat->m_nowIndex, 1);
  EXPECT_EQ(chat->m_chacaterIndex, 0);
  EXPECT_EQ(name(0), "Nora");
  EXPECT_EQ(portrait(0)->sprite(), level->m_ChatDatas[0].m_NPCSprites[0]);
  EXPECT_EQ(portrait(0)->rectTransform()->size(), (Vec2{float(portrait(0)->sprite()->width), float(portrait(0)->sprite()->height)}))
      << "at the portrait's own size";
  EXPECT_LT(portrait(0)->alpha(), 0.5f) << "fading in from the closed window's transparent portrait";
  seconds(0.55f);
  EXPECT_EQ(portrait(0)->color(), Color::white());
  EXPECT_EQ(portrait(1)->sprite(), nullptr);
  EXPECT_FLOAT_EQ(portrait(1)->alpha(), 0);
  EXPECT_FLOAT_EQ(plate(0)->sizeDelta().x, chat->m_ChacaterNames[0]->preferredWidth() + 40);
  EXPECT_FLOAT_EQ(plate(0)->sizeDelta().y, 48) << "the plate keeps its height";

  next();
  EXPECT_EQ(chat->m_chacaterIndex, 0) << "the same speaker again: the same side";
  EXPECT_EQ(name(1), "");
  next();
  EXPECT_EQ(chat->m_chacaterIndex, 1) << "another speaker: the other side";
  EXPECT_EQ(name(1), "Kai");
  EXPECT_EQ(portrait(1)->sprite(), level->m_ChatDatas[0].m_NPCSprites[1]);
  seconds(0.55f);
  EXPECT_EQ(portrait(0)->color(), kListener) << "the listener is dimmed";
  EXPECT_EQ(portrait(1)->color(), Color::white());
  EXPECT_FLOAT_EQ(plate(1)->sizeDelta().x, chat->m_ChacaterNames[1]->preferredWidth() + 40);
  next();
  EXPECT_EQ(chat->m_chacaterIndex, 0) << "Nora answers from where she stood";
  seconds(0.55f);
  EXPECT_EQ(portrait(0)->color(), Color::white());
  EXPECT_EQ(portrait(1)->color(), kListener);
}

TEST_F(ChatTest, ASpeakerWithoutPortraitIsShownByNameAlone) {
  startChat();
  // Script 1: Nora (portrait), Kai (none), Nora.
  chat->OpenWindow(level->m_ChatDatas[1], nullptr);
  // The new script replaces the opening one, which is still running, and begins on this frame.
  frames(1);
  seconds(0.55f);
  EXPECT_EQ(portrait(0)->color(), Color::white());
  next();
  EXPECT_EQ(name(0), "Kai") << "the name on side 0";
  EXPECT_EQ(name(1), "");
  // The side still flips to 1 although the name was written on plate 0. Name 1 therefore stays
  // empty, and that decides where Nora stands on the next line.
  EXPECT_EQ(chat->m_chacaterIndex, 1);
  seconds(0.55f);
  EXPECT_FLOAT_EQ(portrait(0)->alpha(), 0) << "both portraits fade out";
  EXPECT_FLOAT_EQ(portrait(1)->alpha(), 0);
  EXPECT_FLOAT_EQ(plate(0)->sizeDelta().x, chat->m_ChacaterNames[0]->preferredWidth()) << "no margin without a portrait";
  EXPECT_FLOAT_EQ(plate(1)->sizeDelta().x, 0) << "an empty plate";
  EXPECT_FLOAT_EQ(plate(0)->sizeDelta().y, chat->m_NameBgHeight);
  // Typing is still under way, so the shown part is compared with the same number of leading
  // characters.
  EXPECT_EQ(line(), text("M1_Chat0_4").substr(0, line().size()));
  next();
  EXPECT_EQ(chat->m_chacaterIndex, 0) << "side 1 does not read Nora: she takes side 0";
  EXPECT_EQ(name(0), "Nora");
  seconds(0.55f);
  EXPECT_EQ(portrait(0)->color(), Color::white());
  EXPECT_EQ(portrait(1)->sprite(), nullptr) << "nothing to dim on the other side";
}

TEST_F(ChatTest, TypingTakesATenthOfASecondPerVisibleCharacter) {
  startChat();
  addText("Line25", "abcdefghijklmnopqrstuvwxy");
  addText("Line25Tagged", "<b>abcde</b>fghijklmnop<i>qrstuvwxy</i>");
  addText("Line3", "xyz");
  ASSERT_EQ(rich::visibleLength(text("Line25Tagged")), 25);
  chat->OpenWindow(script({{0, "Line25"}, {1, "Line25Tagged"}, {0, "Line3"}}), nullptr);
  frames(1);
  for (const char* id : {"Line25", "Line25Tagged"}) {
    SCOPED_TRACE(id);
    seconds(1.25f);
    EXPECT_TRUE(chat->m_isTypeWord);
    EXPECT_LT(shown(), 25);
    EXPECT_GT(shown(), 0);
    seconds(1.1f);
    EXPECT_TRUE(chat->m_isTypeWord) << "still typing at 2.35 s";
    seconds(0.2f);
    EXPECT_FALSE(chat->m_isTypeWord) << "done at 2.5 s";
    EXPECT_EQ(line(), text(id));
    EXPECT_EQ(shown(), 25);
    click();
  }
  // A tap while typing shows the whole line; the next tap moves on.
  frames(2);
  EXPECT_TRUE(chat->m_isTypeWord);
  click();
  EXPECT_FALSE(chat->m_isTypeWord);
  EXPECT_EQ(line(), "xyz");
  EXPECT_EQ(shown(), 3);
  EXPECT_EQ(chat->m_nowIndex, 3);
}

// A long word that will not fit at the end of the first line: while the line types,
// everything drawn is already where the finished line has it (the word never starts on
// the first line and jumps to the second), in a Latin and a Japanese line.
TEST_F(ChatTest, ALineIsLaidOutWholeBeforeItIsRevealed) {
  startChat();
  addText("LongWordEn", "The message on the back of the photograph says: remember the extraordinarilyunpronounceable password");
  addText("LongWordJa", "写真の裏にはこう書いてある：「パスワードは　とてもとてもとてもとてもながいことばだよ」と。");
  chat->m_CursorTrans->gameObject()->setActive(false);  // it bobs beside the line's end
  Renderer r;
  ASSERT_TRUE(r.initHeadless(1280, 720));
  Rect w = chat->m_ContentText->rectTransform()->worldBounds();
  Vec2 a = view::camera().worldToScreen(w.min()), b = view::camera().worldToScreen(w.max());
  SDL_Rect box{int(a.x), 720 - int(b.y), int(b.x - a.x), int(b.y - a.y)};
  auto ink = [&] {
    for (auto* root : GameObject::roots()) runLayout(root);
    std::vector<uint32_t> px(size_t(box.w) * box.h);
    r.beginFrame();
    r.drawScene();
    SDL_RenderReadPixels(r.sdl(), &box, SDL_PIXELFORMAT_ARGB8888, px.data(), box.w * 4);
    return px;
  };
  for (const char* id : {"LongWordEn", "LongWordJa"}) {
    SCOPED_TRACE(id);
    chat->OpenWindow(script({{0, id}}), nullptr);
    frames(1);
    std::vector<uint32_t> blank;
    {
      int keep = chat->m_ContentText->visibleCharacters_;
      chat->m_ContentText->visibleCharacters_ = 0;
      blank = ink();
      chat->m_ContentText->visibleCharacters_ = keep;
    }
    std::vector<std::vector<uint32_t>> typing;
    while (chat->m_isTypeWord) {
      typing.push_back(ink());
      seconds(0.25f);
    }
    std::vector<uint32_t> whole = ink();
    ASSERT_GT(typing.size(), 15u);
    for (size_t f = 0; f < typing.size(); ++f) {
      int stray = 0;
      for (size_t i = 0; i < whole.size(); ++i) stray += typing[f][i] != blank[i] && whole[i] == blank[i];
      EXPECT_EQ(stray, 0) << "pixels drawn at step " << f << " where the finished line has none";
    }
  }
  shutdown();
  res::clearCache();
}

// The banner after a finished room covers the next room's dialogue: its first line waits
// under it and starts when it closes; a banner opened over a line being typed holds it.
TEST_F(ChatTest, TheDialogueWaitsUnderTheBanner) {
  startChat();
  addText("Line25", "abcdefghijklmnopqrstuvwxy");
  WindowManager* wm = WindowManager::Instance();
  wm->OpenRectBanner();
  ASSERT_TRUE(wm->IsShown(WindowName::Window_RectBanner));
  chat->OpenWindow(script({{0, "Line25"}, {1, "Line25"}}), nullptr);
  seconds(3);
  EXPECT_FALSE(chat->m_isBegin);
  EXPECT_EQ(chat->m_nowIndex, 0);
  EXPECT_EQ(line(), "");
  wm->CloseWindow(WindowName::Window_RectBanner);
  frames(2);
  EXPECT_TRUE(chat->m_isBegin);
  EXPECT_TRUE(chat->m_isTypeWord);
  seconds(1);
  int before = shown();
  EXPECT_GT(before, 5);
  wm->OpenRectBanner();
  seconds(3);
  EXPECT_TRUE(chat->m_isTypeWord);
  EXPECT_LE(shown(), before + 1) << "typing on under the banner";
  wm->CloseWindow(WindowName::Window_RectBanner);
  seconds(2);
  EXPECT_FALSE(chat->m_isTypeWord) << "the line goes on where it stood";
  EXPECT_EQ(shown(), 25);
}

TEST_F(ChatTest, ATapInTheFrameTheScriptOpensIsIgnored) {
  startChat();
  WindowManager::Instance()->CloseWindow(WindowName::Window_Chat);
  chat->OpenWindow(level->m_ChatDatas[0], nullptr);
  EXPECT_TRUE(chat->gameObject()->activeSelf()) << "a hidden window opens itself";
  // The handler is called directly because tap() runs frames of its own, and the script would have
  // begun before the tap arrived.
  chat->Btn_ContentClick();
  chat->Btn_ContentClick();
  EXPECT_FALSE(chat->m_isBegin);
  EXPECT_EQ(chat->m_nowIndex, 0);
  EXPECT_EQ(line(), "");
  frames(1);
  EXPECT_TRUE(chat->m_isBegin);
  EXPECT_EQ(chat->m_nowIndex, 1) << "the first line, not a later one";
  EXPECT_TRUE(chat->m_isTypeWord);
}

TEST_F(ChatTest, ClosingRunsTheFinishedActionOnceAndLeavesACleanWindow) {
  startChat();
  int done = 0;
  chat->OpenWindow(level->m_ChatDatas[0], [&] { ++done; });
  frames(1);
  for (int i = 0; i < 3; ++i) next();
  ASSERT_EQ(chat->m_nowIndex, 4);
  click();  // finishes the last line
  EXPECT_TRUE(chat->gameObject()->activeSelf());
  EXPECT_EQ(done, 0);
  click();
  EXPECT_FALSE(chat->gameObject()->activeSelf());
  EXPECT_EQ(done, 1);
  for (int side = 0; side < 2; ++side) {
    SCOPED_TRACE(side);
    // White with zero alpha is the resting state from which the next script's first portrait fades
    // in.
    EXPECT_EQ(portrait(side)->color(), Color(1, 1, 1, 0));
    EXPECT_EQ(portrait(side)->sprite(), nullptr);
    EXPECT_FLOAT_EQ(plate(side)->sizeDelta().x, 0);
    EXPECT_FLOAT_EQ(plate(side)->sizeDelta().y, 48);
    EXPECT_EQ(name(side), "");
  }
  EXPECT_EQ(line(), "");
  EXPECT_FALSE(chat->m_datas.has_value());
  EXPECT_EQ(chat->m_nowIndex, 0);
  // Rests on 1, not 0, because a new speaker takes the other side: flipping from 1 puts the first
  // speaker of the next script on side 0.
  EXPECT_EQ(chat->m_chacaterIndex, 1);
  EXPECT_FALSE(chat->m_isBegin);
  seconds(0.6f);
  EXPECT_EQ(portrait(0)->color(), Color(1, 1, 1, 0)) << "no animation survives the close";

  // The next script starts from there; without a finished action the window just closes.
  chat->OpenWindow(script({{1, "M1_Chat0_5"}}), nullptr);
  frames(1);
  EXPECT_EQ(chat->m_chacaterIndex, 0) << "the first speaker of a script lands on side 0";
  EXPECT_EQ(name(0), "Kai");
  // The script has a single line, so the first tap completes it and the second closes the window.
  next();
  EXPECT_FALSE(chat->gameObject()->activeSelf());
  EXPECT_EQ(done, 1) << "an action runs once, never for a later script";

  // A script without lines: the window closes at once, running the action passed with it.
  chat->OpenWindow(script({}), [&] { done += 10; });
  // No frame has run since OpenWindow, so an empty script has to close within the call itself.
  EXPECT_FALSE(chat->gameObject()->activeSelf());
  EXPECT_EQ(done, 11);
  chat->OpenWindow(script({}), nullptr);
  EXPECT_EQ(done, 11);
}

TEST_F(ChatTest, ANewScriptWhileOneIsPlayingStartsClean) {
  startChat();
  // Leave the level in the middle of the opening dialogue, at Kai's line on side 1.
  next();
  next();
  seconds(0.55f);
  ASSERT_EQ(name(1), "Kai");
  ASSERT_EQ(portrait(0)->color(), kListener);
  GameManager::Instance()->BackToStart();
  frames(1);
  // Starting again replays the opening script from its first line, in a clean window.
  GameManager::Instance()->StartMission(MissionName::Mission1);
  frames(2);
  chat = MissionManager::Instance()->m_MissionNow()->m_Chat();
  EXPECT_EQ(chat->m_nowIndex, 1);
  EXPECT_EQ(chat->m_chacaterIndex, 0);
  EXPECT_EQ(name(0), "Nora");
  EXPECT_EQ(name(1), "") << "no name left from the earlier script";
  EXPECT_EQ(portrait(1)->sprite(), nullptr) << "no portrait left from the earlier script";
  EXPECT_FLOAT_EQ(plate(1)->sizeDelta().x, 0);
  seconds(0.55f);
  EXPECT_EQ(portrait(0)->color(), Color::white());
  EXPECT_FLOAT_EQ(portrait(1)->alpha(), 0);
  EXPECT_TRUE(text("M1_Chat0_1").rfind(line(), 0) == 0) << "typing the first line again: " << line();
}
