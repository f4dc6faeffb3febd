// The hint flow (help button, free and full hint, the rating and watch prompts) and the
// ad services behind it: the rewarded video's fallbacks, the music, the banner window,
// the settings address and the remote switch.
#include "game/ads/ad_manager.h"
#include "game/windows/window_tips.h"
#include "inlevel_fixture.h"

using namespace eng;

namespace {

// Each test sets adsSpec, boots through startLevel, then sets the AppConst flags and the level's
// mark by hand. askFreeHint drives the window and outcome() boils the resulting screen down to one
// word to compare. Both prompts share UIRoot's one confirm box, so outcome() tells them apart by
// their texts.
class HintsTest : public InLevelTest {
 protected:
  // Hides the base startLevel rather than overriding it, and leaves keepDialogue at false, so the
  // opening dialogue is closed in these tests. The adsSpec for a run has to be set before this
  // call.
  void startLevel(MissionName name = MissionName::Mission1) {
    InLevelTest::startLevel(name);
    // The remote settings answer (a failure here: the host is a reserved name) must not
    // arrive in the middle of a test and overwrite AppConst::IsShowAd: drop the request.
    HttpRequestManager::Instance()->stopAllRoutines();
  }
  Window_Tips* tips() { return WindowManager::Instance()->GetWindow<Window_Tips>(WindowName::Window_Tips); }
  // The null check covers a window that has not been opened yet. pictures() has no such check, so
  // it may be called only once Window_Tips exists.
  bool tipsOpen() { return tips() && tips()->gameObject()->activeSelf(); }
  int pictures() { return tips()->m_ContentTrans->gameObject()->childCount(); }
  std::string text(TextID id) { return LanguageManager::Instance()->GetText(TextKey(id)); }
  bool boxOpen() { return ui->m_CWGo->activeSelf(); }
  bool musicPlaying() { return SoundManager::Instance->m_ASBGM->isPlaying(); }
  AdManager* ads() { return AdManager::Instance(); }
  // The player's way to the free hint: the help button, then the free-hint button.
  void askFreeHint() {
    // Btn_ShowTip has to come first: it opens the window that tips() then returns. The extra frame
    // lets the request take effect before outcome() looks at the screen.
    ui->Btn_ShowTip();
    tips()->Btn_FreeTip();
    frames(1);
  }
  // What a free-hint request led to.
  std::string outcome() {
    // The confirm box is tested before the hint window, so a prompt wins if both are up. The watch
    // prompt is known by its yes label and the rating prompt by its content; other boxes, such as
    // the no-ad notice, give "box".
    if (boxOpen() && ui->m_CWYesText->text() == text(TextID::Watch)) return "watch";
    if (boxOpen() && ui->m_CWContent->text() == text(TextID::Appraise)) return "rating";
    if (boxOpen()) return "box";
    // Exactly one picture counts as the free hint. The full hint's three pictures, or a leftover
    // beside the new one, would read as "nothing".
    if (tipsOpen() && tips()->m_TipsPanel->activeSelf() && pictures() == 1) return "hint";
    return "nothing";
  }
};

}  // namespace

TEST_F(HintsTest, TheFirstTwoLevelsOfferOnlyTheFreeHint) {
  struct Case {
    MissionName level;
    bool selection;
  } cases[] = {{MissionName::Mission1, false}, {MissionName::Mission3, true}};
  // Mission1 goes straight to m_FreeTipPanel, while Mission3 opens m_SelectionPanel with the
  // choice between free and full. In both, m_TipsPanel stays hidden until a button is pressed, and
  // the labels of both panels are filled whichever one shows.
  for (auto& c : cases) {
    SCOPED_TRACE(int(c.level));
    startLevel(c.level);
    ui->Btn_ShowTip();
    ASSERT_TRUE(tipsOpen());
    EXPECT_EQ(tips()->m_SelectionPanel->activeSelf(), c.selection);
    EXPECT_EQ(tips()->m_FreeTipPanel->activeSelf(), !c.selection);
    EXPECT_FALSE(tips()->m_TipsPanel->activeSelf());
    EXPECT_EQ(tips()->m_FreeTipText->text(), "Free hint");
    EXPECT_EQ(tips()->m_FreeTipText2->text(), "Free hint");
    EXPECT_EQ(tips()->m_FullTipText->text(), "Full hint");
    // Ends this run so that the next pass, and the boot without a level after the loop, start
    // afresh.
    shutdown();
  }
  // Without a level the help button only clicks.
  boot("tests/fixtures/inlevel");
  UIRoot::Instance()->Btn_ShowTip();
  // Looks in the window table instead of at tipsOpen(), which proves that the window was not even
  // created, rather than created and hidden.
  EXPECT_EQ(WindowManager::Instance()->m_windowDic.count(WindowName::Window_Tips), 0u);
}

TEST_F(HintsTest, TheFullHintShowsEveryPictureInOrderAndReopeningStartsClean) {
  // With neither service offering a video, and IsApprise set below, the later free-hint request
  // meets no prompt and leads straight to the picture.
  adsSpec = "reward=none,video=none";
  startLevel(MissionName::Mission3);
  AppConst::IsApprise = true;
  ui->Btn_ShowTip();
  tips()->Btn_FullTip();
  frames(1);
  ASSERT_EQ(pictures(), 3);
  EXPECT_TRUE(tips()->m_TipsPanel->activeSelf());
  EXPECT_FALSE(tips()->m_SelectionPanel->activeSelf());
  // Starts far above any real position so that the first picture passes. After that y must shrink
  // with each picture, as y grows upwards here.
  float lastY = 1e9f;
  for (int i = 0; i < 3; ++i) {
    GameObject* pic = tips()->m_ContentTrans->gameObject()->child(i);
    EXPECT_EQ(pic->getComponent<Image>()->sprite(), level->m_TipSprites[i]) << i;
    // The fixture's picture measures 800 by 450, so the fitter must hold about 1.7778. A fixed
    // ratio or one taken from the container would show up here.
    EXPECT_NEAR(pic->getComponent<AspectRatioFitter>()->aspectRatio(), 800.0f / 450.0f, 1e-4) << "the picture's own proportions";
    float y = pic->rect()->worldBounds().y;
    EXPECT_LT(y, lastY) << "one below the other";
    lastY = y;
  }
  // Scrolled down, closed, asked again: no leftovers and back at the top.
  tips()->m_ContentTrans->setAnchoredPosition({0, 400});
  tap("UIRoot/WindowPanel/Window_Tips/Panel/Close");
  EXPECT_FALSE(tipsOpen());
  // Closing must hide the panel and remove the pictures, not just hide the window, or the next
  // opening would add to the old content.
  EXPECT_FALSE(tips()->m_TipsPanel->activeSelf());
  EXPECT_EQ(pictures(), 0);
  askFreeHint();
  EXPECT_EQ(outcome(), "hint") << "no video, rated: the free hint at once";
  EXPECT_EQ(tips()->m_ContentTrans->gameObject()->child(0)->getComponent<Image>()->sprite(), level->m_TipSprites[0]);
  EXPECT_FLOAT_EQ(tips()->m_ContentTrans->anchoredPosition().y, 0);
  // The full-hint button straight after another opening shows exactly three again.
  tips()->Close();
  // The window held one picture before this opening. If it were left behind, the count below would
  // be four instead of three.
  ui->Btn_ShowTip();
  tips()->Btn_FullTip();
  frames(1);
  EXPECT_EQ(pictures(), 3);
}

TEST_F(HintsTest, TheFreeHintRequestFollowsTheFirstMatchingRule) {
  // The rows pin down an order of rules. Not rated with showAd on gives the rating prompt, even if
  // watched and without any ad. Otherwise an unwatched level with an ad on offer gives the watch
  // prompt, and what remains gives the hint. A service set to "fail" still counts as on offer,
  // because its failure shows only when it is asked to play.
  struct Case {
    bool rated, showAd, watched;
    const char* ads;
    const char* expected;
  } cases[] = {
      {false, true, false, "reward=ready", "rating"},  {false, true, true, "reward=none,video=none", "rating"},
      {false, false, false, "reward=ready", "watch"},  {true, true, false, "reward=ready", "watch"},
      {true, true, false, "reward=none", "watch"},     {true, true, false, "reward=fail,video=none", "watch"},
      {true, true, true, "reward=ready", "hint"},      {true, true, false, "reward=none,video=none", "hint"},
      {false, false, false, "reward=none,video=none", "hint"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(std::string("rated ") + (c.rated ? "yes" : "no") + ", showAd " + (c.showAd ? "yes" : "no") + ", watched " +
                 (c.watched ? "yes" : "no") + ", " + c.ads);
    adsSpec = c.ads;
    startLevel();
    // The three values are set on every pass, so no row inherits them from the one before.
    // m_IsWatchAd belongs to the level object and can be set only once the level has started.
    AppConst::IsApprise = c.rated;
    AppConst::IsShowAd = c.showAd;
    level->m_IsWatchAd = c.watched;
    askFreeHint();
    EXPECT_EQ(outcome(), c.expected);
    if (std::string(c.expected) != "hint") {
      // askFreeHint opened this window itself through the help button, so a prompt has to close it
      // again.
      EXPECT_FALSE(tipsOpen()) << "no hint is shown with a prompt";
    }
    shutdown();
  }
}

TEST_F(HintsTest, TheRatingPromptAsksUntilTheYesAnswer) {
  startLevel();
  askFreeHint();
  ASSERT_EQ(outcome(), "rating");
  EXPECT_EQ(ui->m_CWTitleText->text(), "");
  EXPECT_EQ(ui->m_CWYesText->text(), "Yes");
  EXPECT_EQ(ui->m_CWNoText->text(), "Cancel");
  tap("UIRoot/ConfirmBox/Box/YesNo/Cancel");
  EXPECT_FALSE(boxOpen());
  EXPECT_TRUE(openedUrls().empty());
  // Cancel must leave the store without the key, not with a zero in it. Only the yes answer below
  // writes 1.
  EXPECT_FALSE(KeyValueStore::instance().hasKey("IsApprise"));
  askFreeHint();
  ASSERT_EQ(outcome(), "rating") << "cancel: the next request asks again";
  tap("UIRoot/ConfirmBox/Box/YesNo/Yes");
  // A fatal check, because back() on an empty list in the next line would be undefined.
  ASSERT_EQ(openedUrls().size(), 1u);
  EXPECT_EQ(openedUrls().back(), AppConst::LikeUrl);
  EXPECT_EQ(KeyValueStore::instance().getInt("IsApprise", 0), 1);
  EXPECT_TRUE(AppConst::IsApprise);
  EXPECT_FALSE(tipsOpen()) << "no hint for the rating itself";
  askFreeHint();
  EXPECT_EQ(outcome(), "watch") << "rated: on to the watch prompt";
  // Persisted: after a restart the rating prompt is never shown again.
  shutdown();
  boot("tests/fixtures/inlevel", false);
  EXPECT_TRUE(AppConst::IsApprise);
}

TEST_F(HintsTest, TheWatchPromptMarksTheLevelBeforeTheVideoPlays) {
  startLevel();
  AppConst::IsApprise = true;
  askFreeHint();
  ASSERT_EQ(outcome(), "watch");
  EXPECT_EQ(ui->m_CWTitleText->text(), text(TextID::TrappedTitle));
  EXPECT_EQ(ui->m_CWContent->text(), text(TextID::Trapped));
  EXPECT_EQ(ui->m_CWYesText->text(), "Watch") << "relabelled after opening";
  EXPECT_EQ(ui->m_CWNoText->text(), "Cancel");
  // Cancel: no hint, and the level is not marked.
  tap("UIRoot/ConfirmBox/Box/YesNo/Cancel");
  EXPECT_FALSE(level->m_IsWatchAd);
  EXPECT_EQ(outcome(), "nothing");
  askFreeHint();
  tap("UIRoot/ConfirmBox/Box/YesNo/Yes");
  EXPECT_TRUE(ads::videoPlaying());
  // The mark comes from agreeing, not from watching to the end. That is why a skipped video still
  // frees the next request from the prompt.
  EXPECT_TRUE(level->m_IsWatchAd) << "set before the video plays";
  EXPECT_FALSE(musicPlaying());
  EXPECT_FALSE(ads()->m_NoPlayintVideoAd);
  EXPECT_FALSE(tipsOpen());
  ads::finishVideo();
  frames(1);
  EXPECT_EQ(outcome(), "hint") << "watched to the end: the free hint";
  EXPECT_TRUE(musicPlaying());
  EXPECT_TRUE(ads()->m_NoPlayintVideoAd);
  // Closes the first hint so that the "hint" found after the next request cannot be the old one
  // still on screen.
  tips()->Btn_CloseWindow();
  askFreeHint();
  EXPECT_EQ(outcome(), "hint") << "agreed once in this level: no more prompts";
  EXPECT_FALSE(ads::videoPlaying());
  // A replayed level asks again: the mark lived with the level object.
  tips()->Btn_CloseWindow();
  GameManager::Instance()->BackToStart();
  GameManager::Instance()->StartMission(MissionName::Mission1);
  frames(2);
  // Asks MissionManager for the new level, since the fixture's level pointer was filled in
  // startLevel and still refers to the one that BackToStart closed.
  EXPECT_FALSE(MissionManager::Instance()->m_MissionNow()->m_IsWatchAd);
  askFreeHint();
  EXPECT_EQ(outcome(), "watch");
}

TEST_F(HintsTest, ASkippedVideoGivesNoHintButTheNextRequestShowsIt) {
  startLevel();
  AppConst::IsApprise = true;
  askFreeHint();
  tap("UIRoot/ConfirmBox/Box/YesNo/Yes");
  ASSERT_TRUE(ads::videoPlaying());
  ads::skipVideo();
  frames(1);
  // A skip runs no reward, so neither a picture nor a box appears. The yes tap has already marked
  // the level, so the second request goes past the watch rule to the hint.
  EXPECT_EQ(outcome(), "nothing");
  EXPECT_TRUE(musicPlaying());
  askFreeHint();
  EXPECT_EQ(outcome(), "hint");
}

TEST_F(HintsTest, AVideoFinishedAfterTheLevelClosedAddsNoPicture) {
  startLevel();
  AppConst::IsApprise = true;
  askFreeHint();
  tap("UIRoot/ConfirmBox/Box/YesNo/Yes");
  // Leaves the level while the video is still running, so the reward arrives with no current level
  // to take a picture from.
  GameManager::Instance()->BackToStart();
  frames(1);
  ads::finishVideo();
  frames(1);
  // The reward still opens the window, merely without content. The check is fatal because
  // pictures() needs the window to exist.
  ASSERT_TRUE(tipsOpen());
  EXPECT_EQ(pictures(), 0);
}

TEST_F(HintsTest, TheRewardedVideoFallsBackThroughEveryService) {
  // The notice appears when no service is left to try: a failed reward video with video=none shows
  // it. A failure of the video network's own playback, as in "reward=none,video=ready" with
  // "fail", ends without reward or notice. IsRewardAdReady is true for "reward=fail" as well,
  // since it speaks of the offer and not of the result.
  struct Case {
    const char* ads;
    std::vector<std::string> acts;  // finish / skip / fail on the video playing then
    bool ready;                     // IsRewardAdReady
    int rewards;
    bool noAdNotice;
  } cases[] = {
      {"reward=ready,video=ready", {"finish"}, true, 1, false},
      {"reward=ready,video=ready", {"skip"}, true, 0, false},
      {"reward=ready,video=ready", {"fail", "finish"}, true, 1, false},  // the video network steps in
      {"reward=ready,video=ready", {"fail", "skip"}, true, 0, false},
      {"reward=ready,video=none", {"fail"}, true, 0, true},
      {"reward=fail,video=ready", {"finish"}, true, 1, false},
      {"reward=fail,video=none", {}, true, 0, true},
      {"reward=none,video=ready", {"finish"}, true, 1, false},
      {"reward=none,video=ready", {"fail"}, true, 0, false},
      {"reward=none,video=none", {}, false, 0, true},
  };
  for (auto& c : cases) {
    std::string acts;
    for (auto& a : c.acts) acts += " " + a;
    SCOPED_TRACE(std::string(c.ads) + ":" + acts);
    adsSpec = c.ads;
    startLevel();
    EXPECT_EQ(ads()->IsRewardAdReady(), c.ready);
    ASSERT_TRUE(musicPlaying());
    int rewards = 0;
    // Counts the calls instead of setting a flag, so a reward granted twice would show as 2.
    ads()->ShowRewardAd([&] { ++rewards; });
    frames(1);  // a failing reward service answers on the next update
    for (auto& a : c.acts) {
      // Also proves the handover between services. For "fail", "finish" the first act ends the
      // reward video, and the second finds a video playing only if the video network has started
      // its own, with the music still paused.
      ASSERT_TRUE(ads::videoPlaying()) << "before " << a;
      EXPECT_FALSE(musicPlaying()) << "the music pauses while a video plays";
      EXPECT_FALSE(ads()->m_NoPlayintVideoAd);
      if (a == "finish") ads::finishVideo();
      if (a == "skip") ads::skipVideo();
      if (a == "fail") ads::failVideo();
      frames(1);
    }
    EXPECT_FALSE(ads::videoPlaying());
    EXPECT_EQ(rewards, c.rewards);
    EXPECT_TRUE(ads()->m_NoPlayintVideoAd);
    EXPECT_TRUE(musicPlaying()) << "the music plays again at the end";
    EXPECT_EQ(boxOpen(), c.noAdNotice);
    if (c.noAdNotice) {
      EXPECT_TRUE(ui->m_CWOkGo->activeSelf()) << "an OK button only";
      EXPECT_FALSE(ui->m_CWYNGo->activeSelf());
      EXPECT_EQ(ui->m_CWContent->text(), text(TextID::NoAd));
      tap("UIRoot/ConfirmBox/Box/Ok/OkButton");
      EXPECT_FALSE(boxOpen());
    }
    // The reward is granted at most once per request.
    ads::finishVideo();
    // Gives a late or repeated reward a frame in which to arrive before the count is compared
    // again.
    frames(1);
    EXPECT_EQ(rewards, c.rewards);
    shutdown();
  }
}

TEST_F(HintsTest, TheBannerWindowAfterALevelAndOnPauseButNotDuringAVideo) {
  startLevel();
  WindowManager* wm = WindowManager::Instance();
  ASSERT_TRUE(ads()->m_DisplayRectBannerLoaded);
  EXPECT_FALSE(ads()->m_DisplayRectBanner->visible()) << "a loaded banner stays hidden until its window asks";
  // No banner window while a video plays, whatever the pause.
  ads()->ShowRewardAd([] {});
  // Delivers a full pause and resume while the video runs. The window table must stay without the
  // banner window, as the video itself may send the app to the background.
  scene::deliverPause(true);
  scene::deliverPause(false);
  EXPECT_EQ(wm->m_windowDic.count(WindowName::Window_RectBanner), 0u);
  ads::skipVideo();
  frames(1);
  // Finishing the level opens it, after the escape beat.
  GameManager::Instance()->GoNext();
  // Long enough to outlast the wait between GoNext and the window's opening.
  seconds(1.6f);
  auto* banner = wm->GetWindow<WindowBase>(WindowName::Window_RectBanner);
  ASSERT_NE(banner, nullptr);
  EXPECT_TRUE(banner->gameObject()->activeSelf());
  EXPECT_TRUE(ads()->m_DisplayRectBanner->visible());
  tap("UIRoot/WindowPanel/Window_RectBanner/Frame/Close");
  EXPECT_FALSE(banner->gameObject()->activeSelf());
  EXPECT_FALSE(ads()->m_DisplayRectBanner->visible()) << "closing the window hides the banner";
  // Sent to the background on the start window: the same window and banner again.
  GameManager::Instance()->BackToStart();
  scene::deliverPause(true);
  // The pointer from the finished level is still good here: the window sits under UIRoot's
  // WindowPanel, not in the level, and is shown again rather than built anew.
  EXPECT_TRUE(banner->gameObject()->activeSelf());
  EXPECT_TRUE(ads()->m_DisplayRectBanner->visible());
  banner->Btn_CloseWindow();
  scene::deliverPause(false);
  EXPECT_FALSE(banner->gameObject()->activeSelf()) << "resuming opens nothing";

  // Without a loaded banner neither opens it.
  shutdown();
  // The new setting needs a restart, which also empties the window table, so the count of zero at
  // the end speaks for this run alone.
  adsSpec = "banner=none";
  startLevel();
  EXPECT_FALSE(AdManager::Instance()->m_DisplayRectBannerLoaded);
  GameManager::Instance()->GoNext();
  seconds(1.6f);
  scene::deliverPause(true);
  frames(1);
  EXPECT_EQ(WindowManager::Instance()->m_windowDic.count(WindowName::Window_RectBanner), 0u);
}

TEST_F(HintsTest, TheSettingsAddressFollowsTheSystemLanguage) {
  // Chinese alone does not decide it: "zh", "zh-Hans" and "zh-CN" take AdUrlCN, while "zh-Hant"
  // and "zh-TW" take AdUrl although they share the prefix.
  struct Case {
    const char* lang;
    bool china;
  } cases[] = {{"zh-Hans", true}, {"zh", true}, {"zh-CN", true}, {"zh-Hant", false}, {"zh-TW", false}, {"en", false}, {"ja", false}};
  for (auto& c : cases) {
    setLanguageOverride(c.lang);
    EXPECT_EQ(AdManager::SettingsUrl(), c.china ? AppConst::AdUrlCN : AppConst::AdUrl) << c.lang;
  }
  // The loop ends on "ja", and other tests here compare English labels such as "Yes" and "Free
  // hint".
  setLanguageOverride("en");
  EXPECT_NE(AppConst::AdUrlCN, AppConst::AdUrl);
  for (const std::string& url : {AppConst::AdUrlCN, AppConst::AdUrl}) EXPECT_NE(url.find("littlegame.php?gameid=58"), std::string::npos) << url;
}

TEST_F(HintsTest, ShowIntersFalseSkipsTheRatingPrompt) {
  startLevel();
  AdManager::AdInfo off;
  off.showInters = false;
  // Hands over a settings record directly, in place of the remote answer that startLevel dropped.
  // With showInters false, IsShowAd goes off and an unrated player falls through to the watch
  // rule.
  ads()->RequestInit(off);
  EXPECT_FALSE(AppConst::IsShowAd);
  askFreeHint();
  EXPECT_EQ(outcome(), "watch") << "not rated, yet no rating prompt";
  tap("UIRoot/ConfirmBox/Box/YesNo/Cancel");
  // A default record must also switch IsShowAd back on after the earlier false, which brings the
  // rating prompt back for the still unrated player.
  ads()->RequestInit(AdManager::AdInfo{});
  EXPECT_TRUE(AppConst::IsShowAd) << "an answer without the key, or a failed request, leaves it on";
  askFreeHint();
  EXPECT_EQ(outcome(), "rating");
}
