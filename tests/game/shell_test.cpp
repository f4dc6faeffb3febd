// The game shell: start-up, progression, windows, screen root, dialogs,
// localisation, sound, the start window and the console.
#include <httplib.h>

#include <algorithm>
#include <thread>

#include "engine/platform/base64.h"
#include "engine/platform/web.h"
#include "engine/ui/graphic.h"
#include "game/core/managers.h"
#include "game/debug/log_to_screen.h"
#include "game/mission/mission.h"
#include "game/mission/views.h"
#include "game/ui/escape_beat.h"
#include "game/ui/extension.h"
#include "game/ui/ui_root.h"
#include "game/ui/window_manager.h"
#include "game/windows/window_start.h"
#include "game_fixture.h"

using namespace eng;

namespace {
// Both helpers look the window up through GameManager again on each call, so they stay valid after
// a test shuts the scene down and boots a new one. levelText() follows the pointer without a null
// check, so it needs a booted scene whose start window opened.
class ShellTest : public GameTest {
 protected:
  Window_Start* start() { return GameManager::Instance()->m_WindowStart(); }
  std::string levelText() { return start()->m_MissionIndexText->text(); }
};
}  // namespace

TEST_F(ShellTest, FirstStartPersistsOnlyMissionOneAndOpensTheStartWindow) {
  boot();
  auto& store = KeyValueStore::instance();
  // The whole key list is compared, so a first start that also stored a sound setting or a second
  // level would fail here.
  EXPECT_EQ(store.keys(), std::vector<std::string>{"Mission1"});
  EXPECT_EQ(store.getInt("Mission1"), 1);
  EXPECT_TRUE(AppConst::IsOpenSound);
  EXPECT_FALSE(AppConst::IsApprise);
  ASSERT_NE(start(), nullptr);
  EXPECT_TRUE(start()->gameObject()->activeInHierarchy());
  EXPECT_EQ(start()->gameObject()->parent()->name(), "WindowPanel") << "windows go into the window layer";
  EXPECT_EQ(levelText(), "Lv.1");
  // The picture and the lock reach their final look over a short time. Read right after boot, the
  // colour and alpha could still be on their way.
  seconds(0.3f);
  EXPECT_EQ(start()->m_MissionImage->color(), Color::white()) << "an unlocked level at full brightness";
  EXPECT_FLOAT_EQ(start()->m_LockImage->alpha(), 0);
  // Every manager exists and registered itself, in the start routine's order of Init.
  EXPECT_NE(LanguageManager::Instance(), nullptr);
  EXPECT_NE(HttpRequestManager::Instance(), nullptr);
  EXPECT_NE(UIRoot::Instance(), nullptr);
  EXPECT_NE(WindowManager::Instance(), nullptr);
  EXPECT_NE(MissionManager::Instance(), nullptr);
  EXPECT_NE(SoundManager::Instance, nullptr);
  // Levels are parented under the mission manager's root, so it has to be the very panel the
  // screen root owns for them.
  EXPECT_EQ(MissionManager::Instance()->m_Root(), UIRoot::Instance()->m_MissionPanel);
}

TEST_F(ShellTest, SoundSwitchSurvivesARestartAndKeepsTheMusicOff) {
  boot();
  EXPECT_TRUE(SoundManager::Instance->m_ASBGM->isPlaying()) << "the music starts with the game";
  tap("UIRoot/WindowPanel/Window_Start/Sound");
  EXPECT_FALSE(AppConst::IsOpenSound);
  // The default passed here is the opposite of the expected value: a switch that stored nothing
  // would read as 1 and fail. The check at the end of the test uses 0 for the same reason.
  EXPECT_EQ(KeyValueStore::instance().getInt("Sound", 1), 0);
  EXPECT_FALSE(SoundManager::Instance->m_ASBGM->isPlaying());
  EXPECT_EQ(start()->m_SoundBtnImage->sprite(), start()->m_SoundBtnSprites[1]);
  shutdown();
  // Passing false keeps the stored values, which makes this boot a restart and not a first start.
  boot("tests/fixtures/shell", false);
  EXPECT_FALSE(AppConst::IsOpenSound);
  EXPECT_FALSE(SoundManager::Instance->m_ASBGM->isPlaying()) << "sound off at start: no music";
  EXPECT_EQ(start()->m_SoundBtnImage->sprite(), start()->m_SoundBtnSprites[1]);
  // The count is compared with itself before and after the click, so the check does not depend on
  // how many voices are already playing.
  int voices = audio::activeVoices();
  SoundManager::Instance->PlayButtonEffect();
  EXPECT_EQ(audio::activeVoices(), voices) << "no click while sound is off";
  tap("UIRoot/WindowPanel/Window_Start/Sound");
  EXPECT_TRUE(SoundManager::Instance->m_ASBGM->isPlaying());
  EXPECT_EQ(KeyValueStore::instance().getInt("Sound", 0), 1);
}

TEST_F(ShellTest, StartWindowPagesWrapsAndShowsLocks) {
  boot();
  // The selection is a zero-based index that wraps at both ends: Pre takes 0 to 9, shown as
  // "Lv.10" with sprite 9. The two Next taps further down go 9 to 0 to 1, shown as "Lv.2" with
  // sprite 1.
  tap("UIRoot/WindowPanel/Window_Start/Pre");
  EXPECT_EQ(levelText(), "Lv.10");
  seconds(0.3f);
  EXPECT_EQ(start()->m_MissionImage->color(), Color(0.5f, 0.5f, 0.5f, 1)) << "a locked level stays dimmed";
  EXPECT_FLOAT_EQ(start()->m_LockImage->alpha(), 1);
  EXPECT_EQ(start()->m_MissionImage->sprite(), start()->m_MissionSprites[9]);
  tap("UIRoot/WindowPanel/Window_Start/Start");
  EXPECT_EQ(MissionManager::Instance()->m_MissionNow(), nullptr) << "a locked level does not start";
  tap("UIRoot/WindowPanel/Window_Start/Next");
  tap("UIRoot/WindowPanel/Window_Start/Next");
  frames(2);  // two quick pages: the second refresh finishes the first
  EXPECT_EQ(levelText(), "Lv.2");
  seconds(0.3f);
  EXPECT_EQ(start()->m_MissionImage->sprite(), start()->m_MissionSprites[1]);
  // With levels 1-4 unlocked the window opens on the fourth.
  shutdown();
  // The keys are written while no scene is up, so the next start finds them as saved progress.
  // Four unlocked levels put the selection on index 3.
  for (int i = 1; i <= 4; ++i) KeyValueStore::instance().setInt("Mission" + std::to_string(i), 1);
  boot("tests/fixtures/shell", false);
  EXPECT_EQ(levelText(), "Lv.4");
}

TEST_F(ShellTest, StartMissionGoNextAndBackToStart) {
  boot();
  tap("UIRoot/WindowPanel/Window_Start/Start");
  MissionBase* m = MissionManager::Instance()->m_MissionNow();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->m_MissionName(), MissionName::Mission1);
  EXPECT_EQ(m->gameObject()->parent(), UIRoot::Instance()->m_MissionPanel->gameObject());
  EXPECT_FALSE(start()->gameObject()->activeSelf());
  EXPECT_TRUE(UIRoot::Instance()->m_HelpBtnGo->activeSelf());
  EXPECT_TRUE(UIRoot::Instance()->m_HomeBtnGo->activeSelf());

  // GoNext works in two stages. The event, the next level's unlock and the start window's
  // selection are done at once; swapping the level waits for the escape beat. A run ended during
  // the beat therefore already has its progress recorded.
  GameManager::Instance()->GoNext();
  frames(1);
  // The room is done at once; the next one follows the escape beat.
  ASSERT_FALSE(analytics::recent().empty());
  const auto& ev = analytics::recent().back();
  EXPECT_EQ(ev.name, "mission_finished");
  // The reported index counts from 1, while the start window's m_index and the MissionName values
  // count from 0. Finishing level 1 reports 1 and moves m_index to 1, which is level 2.
  EXPECT_EQ(std::get<int>(ev.values.at("mission_index")), 1);
  EXPECT_EQ(KeyValueStore::instance().getInt("Mission2"), 1);
  EXPECT_EQ(start()->m_index, 1) << "the start window's selection moved on";
  EXPECT_EQ(MissionManager::Instance()->m_MissionNow(), m) << "the beat plays over the finished room";
  seconds(1.5f);
  // The manager is asked again because m points to the level that has just been replaced.
  ASSERT_NE(MissionManager::Instance()->m_MissionNow(), nullptr) << "the next level replaced the first";
  EXPECT_EQ(MissionManager::Instance()->m_MissionNow()->m_MissionName(), MissionName::Mission2);
  EXPECT_GT(UIRoot::Instance()->m_DarkMaskImage->alpha(), 0.95f) << "the fade from black starts";
  // The fade runs on after the new level is already current, so reaching zero needs its own wait.
  seconds(2.1f);
  EXPECT_NEAR(UIRoot::Instance()->m_DarkMaskImage->alpha(), 0, 1e-3);

  GameManager::Instance()->BackToStart();
  frames(1);
  EXPECT_TRUE(start()->gameObject()->activeSelf());
  EXPECT_FALSE(UIRoot::Instance()->m_HelpBtnGo->activeSelf());
  EXPECT_FALSE(UIRoot::Instance()->m_HomeBtnGo->activeSelf());
  EXPECT_EQ(levelText(), "Lv.2");
}

TEST_F(ShellTest, AMissingLevelTemplateIsLoggedAndOpensNothing) {
  boot();
  // The root is narrowed after boot, so the shell itself still starts with its normal content and
  // only the level lookup fails.
  eng::res::setRoot(src("tests/fixtures/shell"));  // content/ no longer searched: no Mission2 here
  EXPECT_EQ(MissionManager::Instance()->OpenMission<MissionBase>(MissionName::Mission2), nullptr);
  EXPECT_TRUE(loggedContains("Prefabs/Missions/下不存在关卡预制体Mission2"));
  EXPECT_EQ(MissionManager::Instance()->m_MissionNow(), nullptr);
}

TEST_F(ShellTest, FinishingTheLastLevelShowsTheCongratulationAfterTheBeat) {
  boot();
  KeyValueStore::instance().setInt("Mission10", 1);
  GameManager::Instance()->StartMission(MissionName::Mission10);
  frames(2);
  ASSERT_NE(MissionManager::Instance()->m_MissionNow(), nullptr);
  // The keys are taken after the level has opened, so anything that opening it stores is not
  // counted as an effect of GoNext.
  auto keysBefore = KeyValueStore::instance().keys();
  GameManager::Instance()->GoNext();
  EXPECT_EQ(std::get<int>(analytics::recent().back().values.at("mission_index")), 10);
  // No level key: only the mark that the start window stamps on the last room.
  keysBefore.push_back(kGameFinishedKey);
  // Both lists are sorted before they are compared, so only which keys exist matters and not the
  // order the store returns them in.
  std::sort(keysBefore.begin(), keysBefore.end());
  auto keysAfter = KeyValueStore::instance().keys();
  std::sort(keysAfter.begin(), keysAfter.end());
  EXPECT_EQ(keysAfter, keysBefore);
  UIRoot* ui = UIRoot::Instance();
  EXPECT_FALSE(ui->m_CWGo->activeSelf()) << "the beat comes first";
  EXPECT_EQ(ui->m_EscapeBeat->m_Title->text(), "Room 10 escaped!");
  seconds(1.5f);
  EXPECT_FALSE(ui->m_EscapeBeat->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(ui->m_EscapeBeat->m_Curtain->alpha(), 0) << "the last room clears instead of going dark";
  EXPECT_TRUE(ui->m_CWGo->activeSelf());
  EXPECT_TRUE(ui->m_CWYNGo->activeSelf());
  // The backdrop stops taking taps while this dialog is up over the finished room. The answer has
  // to switch that back on, or later dialogs would let taps through to what lies behind them; the
  // end of the test checks it.
  EXPECT_FALSE(ui->m_CWMask->raycastTarget());
  EXPECT_NE(MissionManager::Instance()->m_MissionNow(), nullptr) << "the finished room stays behind the dialog";
  frames(1);
  tap("UIRoot/ConfirmBox/Box/YesNo/Yes");
  EXPECT_EQ(openedUrls().back(), AppConst::LikeUrl);
  EXPECT_EQ(MissionManager::Instance()->m_MissionNow(), nullptr);
  EXPECT_TRUE(start()->gameObject()->activeSelf());
  EXPECT_TRUE(ui->m_CWMask->raycastTarget()) << "the backdrop takes taps again";
  EXPECT_FALSE(ui->m_CWGo->activeSelf());
}

// The exit opens onto the beat: it takes every tap (the home button under it does not
// answer), the exit taken twice counts once, and a tap ends it at once with the next
// room fading in from black.
TEST_F(ShellTest, TheEscapeBeatCoversTheFinishedRoomAndATapSkipsIt) {
  boot();
  GameManager::Instance()->StartMission(MissionName::Mission3);
  frames(2);
  WindowManager::Instance()->CloseWindow(WindowName::Window_Chat);
  UIRoot* ui = UIRoot::Instance();
  EscapeBeat* beat = ui->m_EscapeBeat;
  ASSERT_NE(beat, nullptr);
  // Starting the level may already have reported events, so the test counts from here. Two GoNext
  // calls must add exactly one.
  size_t events = analytics::recent().size();
  GameManager::Instance()->GoNext();
  frames(10);
  GameManager::Instance()->GoNext();
  EXPECT_EQ(analytics::recent().size(), events + 1) << "the exit taken again during the beat";
  EXPECT_TRUE(beat->Playing());
  EXPECT_EQ(beat->m_Title->text(), "Room 3 escaped!");
  seconds(0.5f);
  // The swing is drawn by narrowing the door, so its width tells how far it has opened.
  EXPECT_LT(beat->m_Door->rectTransform()->sizeDelta().x, 90) << "the door swings open";
  EXPECT_GT(beat->m_Title->alpha(), 0.5f);
  // The tap is aimed at a screen point, so whatever lies on top there receives it. One tap proves
  // two things: the home button's leave dialog stays closed, and the beat ends with the next level
  // current before another frame runs.
  tapAt(automation::screenCenter(ui->m_HomeBtnGo));
  EXPECT_FALSE(ui->m_CWGo->activeSelf()) << "the home button under the beat answered";
  EXPECT_FALSE(beat->Playing());
  EXPECT_FALSE(beat->gameObject()->activeSelf());
  ASSERT_NE(MissionManager::Instance()->m_MissionNow(), nullptr);
  EXPECT_EQ(MissionManager::Instance()->m_MissionNow()->m_MissionName(), MissionName::Mission4);
  EXPECT_GT(ui->m_DarkMaskImage->alpha(), 0.95f);
}

// A room already escaped carries the stamp on the start window, shown and hidden with
// the picture as the player pages; the last room's mark comes from its own key.
TEST_F(ShellTest, TheStartWindowStampsTheRoomsAlreadyEscaped) {
  boot();
  for (int i = 1; i <= 4; ++i) KeyValueStore::instance().setInt(MissionNameText(MissionName(i - 1)), 1);
  KeyValueStore::instance().setInt("Mission10", 1);
  // Takes a level number from 1 and selects its zero-based index. The wait lets the stamp's change
  // finish, so alpha is near 0 or 1 and 0.5 separates the two.
  auto stamped = [&](int level) {
    start()->UnLockMission(level - 1);
    seconds(0.3f);
    return start()->m_FinishedImage->alpha() > 0.5f;
  };
  // A level counts as escaped when the next level's key is set. With Mission1 to Mission4 and
  // Mission10 stored, level 3 is stamped because Mission4 exists, and level 4 is not because
  // Mission5 does not. Level 10 has no next level. Level 2 comes last to show the stamp returning
  // after unstamped pages.
  const std::pair<int, bool> cases[] = {{1, true}, {3, true}, {4, false}, {5, false}, {10, false}, {2, true}};
  for (auto [level, want] : cases) EXPECT_EQ(stamped(level), want) << "level " << level;
  KeyValueStore::instance().setInt(kGameFinishedKey, 1);
  EXPECT_TRUE(stamped(10));
  // Finishing a room stamps it for the way back.
  GameManager::Instance()->StartMission(MissionName::Mission4);
  frames(2);
  // This stores Mission5, the key whose absence left level 4 unstamped in the table above.
  GameManager::Instance()->GoNext();
  seconds(1.6f);
  GameManager::Instance()->BackToStart();
  EXPECT_TRUE(stamped(4));
}

TEST_F(ShellTest, WindowManagerCreatesOnceAndLogsItsThreeFailures) {
  boot();
  WindowManager* wm = WindowManager::Instance();
  EXPECT_EQ(wm->OpenWindow<Window_Start>(WindowName::Window_Start), start()) << "opened again: the same instance";
  wm->CloseWindow(WindowName::Window_Start);
  EXPECT_EQ(wm->GetWindow<Window_Start>(WindowName::Window_Start), start());
  EXPECT_FALSE(start()->gameObject()->activeSelf()) << "GetWindow leaves a hidden window hidden";
  // This window was not opened in this test. Closing it and getting it each log their own message,
  // and neither creates it.
  wm->CloseWindow(WindowName::Window_Tips);
  EXPECT_TRUE(loggedContains("不存在可关闭窗口：Window_Tips"));
  EXPECT_EQ(wm->GetWindow<WindowBase>(WindowName::Window_Tips), nullptr);
  EXPECT_TRUE(loggedContains("不存在已打开窗口：Window_Tips"));
  // A window whose template cannot be found must leave no entry behind. A null stored under its
  // name would later pass for an open window.
  EXPECT_EQ(wm->OpenWindowBase(WindowName::None), nullptr);
  EXPECT_TRUE(loggedContains("Prefabs/Windows/下不存在窗口预制体None"));
  EXPECT_EQ(wm->m_windowDic.count(WindowName::None), 0u);
  wm->OpenRectBanner();
  EXPECT_EQ(wm->m_windowDic.count(WindowName::Window_RectBanner), 1u) << "the banner loaded at start-up";
  shutdown();
  // The ad setting is changed between the two scenes, so the second boot starts with no banner to
  // load.
  adsSpec = "banner=none";
  boot();
  WindowManager::Instance()->OpenRectBanner();
  EXPECT_EQ(WindowManager::Instance()->m_windowDic.count(WindowName::Window_RectBanner), 0u) << "no banner, no window";
}

TEST_F(ShellTest, PanelFlashShowsThePanelAtTheEndOfTheFirstLoop) {
  boot();
  GameManager::Instance()->StartMission(MissionName::Mission1);
  frames(2);
  GameObject* holder = MissionManager::Instance()->m_MissionNow()->gameObject();
  // The panel starts hidden, so its becoming active below can only come from OpenPanel.
  GameObject* pgo = GameObject::create("Panel", holder);
  pgo->setActive(false);
  auto* panel = pgo->addComponent<PanelBase>();
  UIRoot* ui = UIRoot::Instance();
  // Without the flag: at once, with the back button.
  ui->OpenPanel(panel);
  EXPECT_TRUE(pgo->activeSelf());
  EXPECT_TRUE(ui->m_PanelCloseGo->activeSelf());
  ui->ClosePanel();
  EXPECT_FALSE(pgo->activeSelf());
  EXPECT_FALSE(ui->m_PanelCloseGo->activeSelf());
  // With both flags: shown and hidden at the dark moment (0.1 s), the mask swallowing taps meanwhile.
  panel->m_IsDrakOpenClose = {true, true};
  // The flags cover opening and closing in that order. The panel appears when the mask is darkest,
  // after 0.1 s: 5 frames are too few and 7 are enough. The mask goes on blocking taps until it
  // has cleared again, which the 15 frames in total cover.
  ui->OpenPanel(panel);
  EXPECT_FALSE(pgo->activeSelf());
  EXPECT_TRUE(ui->m_DarkMaskImage->raycastTarget());
  frames(5);
  EXPECT_FALSE(pgo->activeSelf());
  frames(2);
  EXPECT_TRUE(pgo->activeSelf());
  EXPECT_TRUE(ui->m_PanelCloseGo->activeSelf());
  frames(8);
  EXPECT_FALSE(ui->m_DarkMaskImage->raycastTarget()) << "the flash ended";
  // Closing splits the same way: the back button goes at once, so it cannot be tapped a second
  // time during the flash, while the panel waits for the dark moment.
  ui->ClosePanel();
  EXPECT_FALSE(ui->m_PanelCloseGo->activeSelf()) << "the last panel hides the back button at once";
  EXPECT_TRUE(pgo->activeSelf());
  frames(7);
  EXPECT_FALSE(pgo->activeSelf());
}

TEST_F(ShellTest, PopStackClosesNewestFirstAndStartingALevelEmptiesIt) {
  boot();
  GameManager::Instance()->StartMission(MissionName::Mission1);
  frames(2);
  UIRoot* ui = UIRoot::Instance();
  // The callbacks hold this vector by reference, so none may be left to run once the test body
  // ends. Each one below is either run or dropped before then.
  std::vector<int> order;
  ui->OpenPop([&] { order.push_back(1); });
  EXPECT_TRUE(ui->m_OtherCloseGo->activeSelf());
  ui->OpenPop([&] { order.push_back(2); });
  ui->OpenPop([&] { order.push_back(3); });
  ui->ClosePop();
  EXPECT_EQ(order, (std::vector<int>{3}));
  // Callback 3 has already run and left the stack, so 2 and then 1 remain.
  ui->CloseAllPop();
  EXPECT_EQ(order, (std::vector<int>{3, 2, 1}));
  EXPECT_FALSE(ui->m_OtherCloseGo->activeSelf());
  ui->OpenPop([&] { order.push_back(9); });
  // Starting a level drops the waiting callbacks without calling them, since they would act on the
  // level being left. If 9 had run, it would be last in the list.
  ui->MissionStart();
  EXPECT_TRUE(ui->m_PopCloseStacks.empty());
  EXPECT_EQ(order.back(), 1) << "emptied without running anything";
}

TEST_F(ShellTest, TapEffectOnlyOnEmptyBackground) {
  boot();
  GameManager::Instance()->StartMission(MissionName::Mission1);
  frames(2);
  UIRoot* ui = UIRoot::Instance();
  GameObject* fx = ui->m_ClickEffectImage->gameObject();
  // Close the opening dialogue's window first: it covers the screen bottom.
  WindowManager::Instance()->CloseWindow(WindowName::Window_Chat);
  frames(1);
  tap("UIRoot/MissionPanel/Mission1/Hotspot");
  EXPECT_FALSE(fx->activeSelf()) << "a tap on a tappable element shows no effect";
  // The point is given in the coordinates the ripple is placed in and converted to screen pixels
  // for the tap. The ripple's position must then come back as the same (-300, 200), which checks
  // the conversion both ways.
  Vec2 empty = view::camera().worldToScreen({-300, 200});
  // The test only means something if nothing tappable lies at this point, so a changed layout
  // stops it here with a clear cause.
  ASSERT_FALSE(anyRaycastHit(empty));
  tapAt(empty);
  EXPECT_TRUE(fx->activeSelf());
  EXPECT_EQ(fx->rect()->anchoredPosition(), (Vec2{-300, 200}));
  seconds(0.3f);
  EXPECT_EQ(fx->rect()->sizeDelta(), (Vec2{60, 60}));
  seconds(0.5f);
  EXPECT_FALSE(fx->activeSelf()) << "the ripple plays once and disables itself";
}

// The store pages (the start window's two buttons, the rating prompt's and the
// congratulation's yes): when the system cannot open one the player is told its
// address; when it can, nothing shows.
TEST_F(ShellTest, StorePagesGiveTheirAddressWhenTheSystemCannotOpenThem) {
  boot();
  UIRoot* ui = UIRoot::Instance();
  struct Case {
    const char* button;
    std::string url;
    bool opens;
  } cases[] = {{"Like", AppConst::LikeUrl, true}, {"Like", AppConst::LikeUrl, false}, {"MoreGame", AppConst::MoreGameUrl, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.button) + (c.opens ? " opens" : " fails"));
    // This decides whether the next attempt to open a page succeeds, so it has to come before the
    // tap. The last case leaves it at false, and the loop over the two callbacks below relies on
    // that.
    setRecordedUrlsOpen(c.opens);
    tap(std::string("UIRoot/WindowPanel/Window_Start/") + c.button);
    frames(1);
    EXPECT_EQ(openedUrls().back(), c.url);
    EXPECT_EQ(ui->m_CWGo->activeSelf(), !c.opens);
    // When the page opened there is no dialog to read or dismiss.
    if (c.opens) continue;
    EXPECT_EQ(ui->m_CWContent->text(), "The page could not be opened. You can visit it at:\n" + c.url);
    EXPECT_TRUE(ui->m_CWOkGo->activeSelf());
    tap("UIRoot/ConfirmBox/Box/Ok/OkButton");
    EXPECT_FALSE(ui->m_CWGo->activeSelf());
  }
  // The two yes answers are called directly, without bringing up the prompts they belong to.
  for (auto yes : {&UIRoot::AppraiseYesCallback, &UIRoot::CongratulationYesCallback}) {
    (ui->*yes)();
    frames(1);
    EXPECT_TRUE(ui->m_CWGo->activeSelf());
    EXPECT_EQ(ui->m_CWContent->text(), "The page could not be opened. You can visit it at:\n" + AppConst::LikeUrl);
    tap("UIRoot/ConfirmBox/Box/Ok/OkButton");
  }
}

TEST_F(ShellTest, ConfirmBoxFormsAndTheLeaveLevelDialog) {
  boot();
  UIRoot* ui = UIRoot::Instance();
  int runs = 0;
  ui->ShowNoAdConfirm([&] { ++runs; });
  EXPECT_TRUE(ui->m_CWOkGo->activeSelf());
  EXPECT_FALSE(ui->m_CWYNGo->activeSelf());
  EXPECT_EQ(ui->m_CWOKText->text(), "OK");
  frames(1);
  tap("UIRoot/ConfirmBox/Box/Ok/OkButton");
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(ui->m_CWGo->activeSelf());
  // This question is opened without an action. The one given to the earlier OK must be gone by
  // now, or it could run again on this answer and raise the count to 2.
  ui->OpenCWYesNo();
  EXPECT_FALSE(ui->m_CWOkGo->activeSelf());
  EXPECT_EQ(ui->m_CWYesText->text(), "Yes");
  EXPECT_EQ(ui->m_CWNoText->text(), "Cancel");
  ui->Btn_CWCancel();
  EXPECT_EQ(runs, 1) << "no stale action reaches a later answer";

  GameManager::Instance()->StartMission(MissionName::Mission1);
  frames(2);
  ui->Btn_ShowCloseConfirm();
  EXPECT_EQ(ui->m_CWTitleText->text(), "");
  EXPECT_FALSE(ui->m_CWContent->text().empty());
  ui->Btn_CWCancel();
  EXPECT_NE(MissionManager::Instance()->m_MissionNow(), nullptr) << "cancel leaves the level as it was";
  // Cancel closed the dialog, so the question has to be asked again before it can be answered with
  // yes.
  ui->Btn_ShowCloseConfirm();
  ui->Btn_CWYes();
  frames(1);
  EXPECT_EQ(MissionManager::Instance()->m_MissionNow(), nullptr);
  EXPECT_TRUE(start()->gameObject()->activeSelf());
  EXPECT_FALSE(ui->m_HelpBtnGo->activeSelf());
}

TEST_F(ShellTest, FadesCompleteTheOldFadeFirstAndRawImageDeactivates) {
  boot();
  GameObject* g = GameObject::create("G", UIRoot::Instance()->gameObject());
  auto* img = g->addComponent<Image>();
  // A fade lasts one second, so at 0.5 s the image is still partly visible. Starting the opposite
  // fade then must finish this one first: alpha drops to 0 and the show begins from there. 0.5 s
  // later it is not yet full, and at 1.05 s it is.
  Extension::HideImage(img);
  seconds(0.5f);
  EXPECT_GT(img->alpha(), 0.05f);
  Extension::ShowImage(img);
  EXPECT_FLOAT_EQ(img->alpha(), 0) << "the running hide jumps to its end first";
  seconds(0.5f);
  EXPECT_LT(img->alpha(), 0.95f) << "then a full second to show";
  seconds(0.55f);
  EXPECT_FLOAT_EQ(img->alpha(), 1);
  Extension::HideImage(img, false);
  EXPECT_FALSE(img->raycastTarget()) << "inert at once, while still visible";
  // The hide started just above is still running. Both instant calls must override it and set
  // their end value without a frame passing.
  Extension::InVisiable(img);
  EXPECT_FLOAT_EQ(img->alpha(), 0);
  Extension::Visiable(img);
  EXPECT_FLOAT_EQ(img->alpha(), 1);
  GameObject* rg = GameObject::create("R", UIRoot::Instance()->gameObject());
  auto* raw = rg->addComponent<RawImage>();
  Extension::HideRawImage(raw);
  // Just over the one-second fade. Hiding a raw image ends by deactivating its whole object, not
  // only by making it transparent.
  seconds(1.05f);
  EXPECT_FALSE(rg->activeSelf());
  auto* t = g->addComponent<Text>();
  t->setText("1234");
  Extension::PasswordRight(t);
  seconds(0.55f);
  EXPECT_EQ(t->text(), "✓");
}

TEST_F(ShellTest, FrameAnimationModes) {
  boot();
  GameObject* g = GameObject::create("Anim", UIRoot::Instance()->gameObject());
  // The animation starts when the object is enabled, so the object stays inactive while the
  // component is added and its settings are filled in.
  g->setActive(false);
  auto* img = g->addComponent<Image>();
  auto* anim = g->addComponent<PlayFrameBySprites>();
  for (int i = 0; i < 6; ++i) anim->m_SpriteList.push_back(res::sprite("Sprites/Common/ripple_" + std::to_string(i)));
  // Finds which list entry the image shows now, or -1 when it shows none of them.
  auto shown = [&] {
    for (int i = 0; i < 6; ++i)
      if (img->overrideSprite() == anim->m_SpriteList[i]) return i;
    return -1;
  };
  // The expected lists give the sprite at each step. Repeat begins at its start index but wraps to
  // 0: with 2 to 4 it runs 2, 3, 4, 0, 1, 2. PingPong turns at both bounds without showing the end
  // sprite twice. None stops on its end index, and its last sprite stays set after the run.
  struct Case {
    PlayFrameType type;
    int start, end;
    std::vector<int> expected;
  } cases[] = {
      {PlayFrameType::Repeat, 2, 4, {2, 3, 4, 0, 1, 2, 3, 4, 0}},
      {PlayFrameType::PingPong, 1, 3, {1, 2, 3, 2, 1, 2, 3, 2}},
      {PlayFrameType::None, 1, 3, {1, 2, 3, 3}},
  };
  for (auto& c : cases) {
    anim->m_PlayType = c.type;
    anim->m_StartIndex = c.start;
    anim->m_EndIndex = c.end;
    anim->m_PlaySpd = 0.1f;
    anim->m_EndType = PlayFrameEndType::Disable;
    g->setActive(true);  // plays on enable
    std::vector<int> seen;
    // Each sample is taken before time moves on, so the first one shows the sprite set by enabling
    // alone. Six frames then match the 0.1 s that one sprite lasts.
    for (size_t i = 0; i < c.expected.size(); ++i) {
      seen.push_back(shown());
      frames(6);
    }
    EXPECT_EQ(seen, c.expected) << "mode " << int(c.type);
    // The object has to be inactive before the next case, or its setActive(true) would change
    // nothing and the new mode would not start.
    g->setActive(false);
  }
  EXPECT_FALSE(g->activeSelf()) << "a None run with Disable deactivates its object";
}

TEST_F(ShellTest, LocalisationColumnsKeysAndMissingKey) {
  struct Case {
    const char* lang;
    int column;
  } cases[] = {{"zh-Hant", 0}, {"zh-Hans", 0}, {"en", 1}, {"pt-BR", 1}, {"es", 1}, {"de", 2}, {"ru", 3}, {"fr", 4}, {"ja", 5}, {"ko", 6}, {"", 1}};
  // The column is chosen without a scene, so a bare manager is enough. Both Chinese scripts share
  // column 0, and languages without a column of their own, such as "es" or an empty name, use
  // column 1 like English.
  for (auto& c : cases) {
    setLanguageOverride(c.lang);
    EXPECT_EQ(LanguageManager().GetNowLanguage(), c.column) << c.lang;
  }
  boot("tests/fixtures/shell", true, "de");
  Text* t = UIRoot::Instance()->m_CWOKText;
  Extension::SetText(t, TextID::Ok);
  EXPECT_EQ(t->text(), LanguageManager::Instance()->m_nowLangeDic.at("203")) << "the key is the number, not the name";
  logged.clear();
  EXPECT_EQ(LanguageManager::Instance()->GetText("NoSuchKey"), "");
  // Asked twice on purpose: a missing key is logged on each lookup, not only the first, so the
  // count below is 2.
  EXPECT_EQ(LanguageManager::Instance()->GetText("NoSuchKey"), "");
  EXPECT_EQ(std::count(logged.begin(), logged.end(), "Language Not Found"), 2);
}

TEST_F(ShellTest, BrokenLocalisationRowsAreSkippedAndLogged) {
  // A row with too few texts is dropped, and a repeated key keeps its first row. Neither stops the
  // loading: key "201" is still there.
  boot("tests/fixtures/shell_badtexts");
  auto& dic = LanguageManager::Instance()->m_nowLangeDic;
  EXPECT_EQ(dic.count("short"), 0u);
  EXPECT_EQ(dic.at("twice"), "first");
  EXPECT_EQ(dic.at("201"), "Yes");
  EXPECT_TRUE(loggedContains("row 'short' has 3 texts"));
  EXPECT_TRUE(loggedContains("key 'twice' is repeated"));
}

namespace {
// The initial values differ from both the served text and plain zeros, so a result shows which
// fields the answer wrote. fields() gives the decoder each JSON key together with the member it
// fills.
struct Rec {
  int a = 7;
  std::string b = "init";
  bool c = true;
  template <class V> void fields(V& v) { v("a", a); v("b", b); v("c", c); }
};
}  // namespace

TEST_F(ShellTest, WebRequestDecodesBase64JsonAndHandlesFailures) {
  boot();
  httplib::Server srv;
  // The answer leaves out a and c and carries a key that Rec does not have. The missing ones must
  // keep their initial values, and the extra one must do no harm.
  srv.Get("/partial", [](const httplib::Request&, httplib::Response& r) { r.set_content(base64Encode(R"({"b":"served","extra":1})"), "text/plain"); });
  srv.Get("/badb64", [](const httplib::Request&, httplib::Response& r) { r.set_content("%%%not base64%%%", "text/plain"); });
  // The port is bound before the server thread starts, so the number is known and connections can
  // already queue when the first request goes out.
  int port = srv.bind_to_any_port("127.0.0.1");
  std::thread th([&] { srv.listen_after_bind(); });
  std::string base = "http://127.0.0.1:" + std::to_string(port);
  // Sends one request and collects every callback, so the result's size tells how often it was
  // called back. The callback writes to a local by reference, so the request should have ended
  // before this returns.
  auto run = [&](const std::string& url, bool failedToDo) {
    std::vector<Rec> got;
    HttpRequestManager::Instance()->Request<Rec>(url, [&](Rec r) { got.push_back(r); }, failedToDo);
    // The first two rounds run even with nothing in flight, which gives the request time to start.
    // After that the loop ends on an answer or when no request is left. The short sleep gives the
    // network real time, as frames alone may pass too quickly; 300 rounds bound the wait to about
    // 1.5 s of sleeping.
    for (int i = 0; i < 300 && got.empty() && (i < 2 || web::inFlight() > 0); ++i) {
      frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A few extra frames let a late or second callback show up in the result.
    frames(3);
    return got;
  };
  logged.clear();
  auto ok = run(base + "/partial", false);
  ASSERT_EQ(ok.size(), 1u);
  EXPECT_EQ(ok[0].b, "served");
  EXPECT_EQ(ok[0].a, 7) << "unmentioned fields keep their initial values";
  EXPECT_TRUE(loggedContains(R"(Receive:{"b":"served","extra":1})"));
  // FailedToDo is on here and still nothing arrives: it covers a request that failed, not an
  // answer that could not be decoded.
  EXPECT_TRUE(run(base + "/badb64", true).empty()) << "a decoding error never calls back";
  // Stopping makes the listening call return; without it the join would wait forever. From here on
  // the same address refuses connections, which is the failure the last two requests need.
  srv.stop();
  th.join();
  EXPECT_TRUE(run(base + "/gone", false).empty()) << "a failed request is silent without FailedToDo";
  // With FailedToDo a failed request still calls back once, with a record holding only its initial
  // values.
  auto dflt = run(base + "/gone", true);
  ASSERT_EQ(dflt.size(), 1u);
  EXPECT_EQ(dflt[0].b, "init");
  EXPECT_EQ(dflt[0].a, 7);
}

TEST_F(ShellTest, ConsoleCollapsesTrimsAndColours) {
  boot();
  // The second argument lets the search find the component although the scene carries it disabled.
  auto* console = dynamic_cast<LogToScreen*>(Registry::firstOfType("LogToScreen", true));
  ASSERT_NE(console, nullptr);
  EXPECT_FALSE(console->enabled()) << "the scene carries it disabled";
  EXPECT_TRUE(console->restrictLogCount);
  console->logs.clear();
  console->restrictLogCount = false;
  // The lines are handed over directly because a disabled console records nothing by itself.
  for (const char* m : {"A", "A", "B", "A"}) console->HandleLog(m, "", LogType::Log);
  console->collapse = true;
  std::vector<std::string> shown;
  for (auto* l : console->VisibleLogs()) shown.push_back(l->message);
  // Only neighbouring repeats are merged: A, A, B, A shows as A, B, A. The list itself keeps all
  // four lines, so switching collapse off brings them back.
  EXPECT_EQ(shown, (std::vector<std::string>{"A", "B", "A"}));
  console->collapse = false;
  EXPECT_EQ(console->VisibleLogs().size(), 4u);
  console->logs.clear();
  console->restrictLogCount = true;
  // Lines "0" to "1000" are one more than the limit of 1000, so the oldest is dropped and "1"
  // becomes the first.
  for (int i = 0; i < 1001; ++i) console->HandleLog(std::to_string(i), "", LogType::Log);
  EXPECT_EQ(console->logs.size(), 1000u);
  EXPECT_EQ(console->logs.front().message, "1");
  EXPECT_EQ(LogToScreen::logTypeColors.at(LogType::Error), Color(1, 0, 0, 1));
  EXPECT_EQ(LogToScreen::logTypeColors.at(LogType::Exception), Color(1, 0, 0, 1));
  EXPECT_EQ(LogToScreen::logTypeColors.at(LogType::Assert), Color::white());
  EXPECT_EQ(LogToScreen::logTypeColors.at(LogType::Log), Color::white());
  EXPECT_NEAR(LogToScreen::logTypeColors.at(LogType::Warning).g, 0.92f, 1e-3);
  // Recording only while enabled.
  console->logs.clear();
  log::info("while disabled");
  EXPECT_TRUE(console->logs.empty());
  console->setEnabled(true);
  log::info("while enabled");
  EXPECT_EQ(console->logs.size(), 1u);
  input::key(SDLK_F12, false, false);
  EXPECT_FALSE(console->enabled()) << "F12 toggles it";
  // The console takes its size from the drawable area when it is built, so the size is set before
  // the new instance is created. The width is the full 480, and the height of 213 is 855 / 4 in
  // whole numbers.
  view::setDrawableSize(480, 855);
  LogToScreen fresh;
  EXPECT_EQ(fresh.windowRect.width, 480);
  EXPECT_EQ(fresh.windowRect.height, 213);
  // The drawable size is shared by the whole program, so the tests that follow need it put back.
  view::setDrawableSize(1280, 720);
}
