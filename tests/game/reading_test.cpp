// The reading aids of the settings window: how fast the dialogue types, lines and
// dialogs read aloud (heard at the mixer's output), the text size, and all of it
// kept across a restart.
#include <chrono>
#include <thread>

#include "../engine/mixer_capture.h"
#include "engine/ui/rich_text.h"
#include "game/core/settings.h"
#include "game/windows/window_settings.h"
#include "game/windows/window_start.h"
#include "inlevel_fixture.h"

using namespace eng;

namespace {

class ReadingTest : public InLevelTest {
 protected:
  Window_Chat* chat = nullptr;
  SpeechSource* voice() { return SoundManager::Instance->m_ASVoice; }
  void startChat(MissionName name = MissionName::Mission1) {
    startLevel(name, true);
    chat = level->m_Chat();
  }
  void click() { tap("UIRoot/WindowPanel/Window_Chat/Box"); }
  // Frames until the synthesiser has handed the line over (it works on its own thread).
  void untilSynthesised() {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (voice()->synthesising() && std::chrono::steady_clock::now() < until) {
      frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_FALSE(voice()->synthesising());
  }
};

TEST_F(ReadingTest, TypingFollowsTheDialogueSpeed) {
  startChat();
  LanguageManager::Instance()->m_nowLangeDic["Line30"] = std::string(30, 'a');
  ChatDatas d;
  d.m_NPCNamesId = {"Name_Nora"};
  d.m_NPCChatData = {{0, "Line30"}};
  struct {
    int speed;
    float doneBy;  // seconds
  } cases[] = {{0, 3.0f}, {1, 1.0f}, {2, 0.0f}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.speed);
    Settings::SetDialogueSpeed(c.speed);
    chat->OpenWindow(d, nullptr);
    frames(1);
    if (c.doneBy > 0) {
      seconds(c.doneBy - 0.1f);
      EXPECT_TRUE(chat->m_isTypeWord);
      seconds(0.2f);
    }
    EXPECT_FALSE(chat->m_isTypeWord);
    EXPECT_EQ(chat->m_ContentText->text(), std::string(30, 'a'));
  }
}

// With read aloud on, a tap on a line that is still being spoken waits for the voice;
// the next line then comes by itself. A second tap does not wait.
TEST_F(ReadingTest, TheNextLineWaitsForTheVoice) {
  startChat();
  Settings::SetReadAloud(true);
  chat->OpenWindow(level->m_ChatDatas[0], nullptr);
  frames(1);
  untilSynthesised();
  ASSERT_TRUE(voice()->speaking());
  click();  // finishes the typing
  click();
  EXPECT_TRUE(chat->m_WaitVoice);
  EXPECT_EQ(chat->m_nowIndex, 1) << "the first line stays while it is spoken";
  for (int i = 0; i < 60 * 20 && voice()->speaking(); ++i) frames(1);
  frames(1);
  EXPECT_EQ(chat->m_nowIndex, 2) << "the voice ended: the next line";
  EXPECT_FALSE(chat->m_WaitVoice);
  untilSynthesised();
  ASSERT_TRUE(voice()->speaking());
  click();
  click();
  click();
  EXPECT_EQ(chat->m_nowIndex, 3) << "a second tap goes on at once";
  WindowManager::Instance()->CloseWindow(WindowName::Window_Chat);
  EXPECT_FALSE(voice()->speaking()) << "a closed dialogue says nothing more";
}

TEST_F(ReadingTest, OnlyWithSoundAndReadAloudOnIsAnythingSaid) {
  struct {
    bool sound, readAloud, speaks;
  } cases[] = {{true, true, true}, {true, false, false}, {false, true, false}};
  for (auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.sound) + std::to_string(c.readAloud));
    startChat();
    SoundManager::Instance->SetOpen(c.sound);
    Settings::SetReadAloud(c.readAloud);
    chat->OpenWindow(level->m_ChatDatas[0], nullptr);
    frames(1);
    EXPECT_EQ(voice()->speaking(), c.speaks);
    // The confirmation box's question is read too, and stops when it is answered.
    WindowManager::Instance()->CloseWindow(WindowName::Window_Chat);
    tap("UIRoot/Buttons/Home");
    EXPECT_EQ(voice()->speaking(), c.speaks);
    tap("UIRoot/ConfirmBox/Box/YesNo/Cancel");
    EXPECT_FALSE(voice()->speaking());
    shutdown();
  }
}

// What the player hears: a level's opening line, read aloud in each of the seven
// languages, measured where the mixer hands its output to the device.
TEST_F(ReadingTest, TheOpeningLineIsHeardInEveryLanguage) {
  MixerCapture mixer;
  for (const char* lang : {"zh", "en", "de", "ru", "fr", "ja", "ko"}) {
    SCOPED_TRACE(lang);
    boot("content", true, lang);  // the shipped level 1 and its opening dialogue
    if (!mixer.open()) GTEST_SKIP() << "SDL's disk audio driver is not available";
    Settings::SetReadAloud(true);
    mixer.reset();
    GameManager::Instance()->StartMission(MissionName::Mission1);
    frames(2);
    ASSERT_TRUE(SoundManager::Instance->IsSpeaking());
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (SoundManager::Instance->IsSpeaking() && std::chrono::steady_clock::now() < until) {
      frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_FALSE(SoundManager::Instance->IsSpeaking());
    EXPECT_GT(mixer.rms(), 200) << "the line reached the mixer's output";
    EXPECT_GT(mixer.soundingSeconds(), 0.5);
    EXPECT_FALSE(loggedContains("no eSpeak NG voice"));
    shutdown();
    mixer.close();
  }
}

TEST_F(ReadingTest, TheSettingsAreKeptAcrossARestart) {
  boot("content");
  tap("UIRoot/WindowPanel/Window_Start/Settings");
  auto* settings = WindowManager::Instance()->GetWindow<Window_Settings>(WindowName::Window_Settings);
  ASSERT_NE(settings, nullptr);
  for (const char* choice : {"Sound1", "Speed2", "Read1", "Size2"}) tap(std::string("UIRoot/WindowPanel/Window_Settings/Panel/") + choice);
  auto& store = KeyValueStore::instance();
  EXPECT_EQ(store.getInt("Sound", -1), 0);
  EXPECT_EQ(store.getInt(Settings::kDialogueSpeed, -1), 2);
  EXPECT_EQ(store.getInt(Settings::kReadAloud, -1), 1);
  EXPECT_EQ(store.getInt(Settings::kTextSize, -1), 150);

  shutdown();
  boot("content", /*freshStore=*/false);
  EXPECT_FALSE(AppConst::IsOpenSound);
  EXPECT_EQ(AppConst::DialogueSpeed, 2);
  EXPECT_TRUE(AppConst::IsReadAloud);
  EXPECT_EQ(AppConst::TextSize, 150);
  auto* start = WindowManager::Instance()->GetWindow<Window_Start>(WindowName::Window_Start);
  EXPECT_EQ(start->m_SoundBtnImage->sprite(), start->m_SoundBtnSprites[1]) << "the start window's switch agrees";
  tap("UIRoot/WindowPanel/Window_Start/Settings");
  settings = WindowManager::Instance()->GetWindow<Window_Settings>(WindowName::Window_Settings);
  for (auto* row : {&settings->m_SoundChoices, &settings->m_SpeedChoices, &settings->m_ReadChoices, &settings->m_SizeChoices}) {
    int chosen = 0;
    for (Image* c : *row) chosen += c->gameObject()->findChild("Tick")->activeSelf();
    EXPECT_EQ(chosen, 1) << "one tick per row";
  }
  EXPECT_TRUE(settings->m_SizeChoices[2]->gameObject()->findChild("Tick")->activeSelf());
  EXPECT_EQ(settings->m_SizeChoices[2]->sprite(), settings->m_ChoiceSprites[1]);
  // The text size reaches the dialogue: its line at one and a half times its size.
  tap("UIRoot/WindowPanel/Window_Settings/Panel/Close");
  GameManager::Instance()->StartMission(MissionName::Mission1);
  frames(2);
  EXPECT_EQ(obj("UIRoot/WindowPanel/Window_Chat/Box/Line")->getComponent<Text>()->fontSize(), 45);
  // A stored value the game does not know reads as the default.
  shutdown();
  store.setInt(Settings::kTextSize, 140);
  store.setInt(Settings::kDialogueSpeed, 7);
  boot("content", false);
  EXPECT_EQ(AppConst::TextSize, 100);
  EXPECT_EQ(AppConst::DialogueSpeed, 0);
}

}  // namespace
