/*
 * Runs the screen-wide UI: panels and pops on two stacks, closed last in, first out, a dark mask,
 * a tap effect and one shared confirmation box. Init has to come first, as it publishes the
 * instance and builds the paused tweens that later calls restart. A panel that asks for the dark
 * flash is switched by a step callback when the mask is opaque. The box has one pair of callback
 * slots, which each dialog fills before opening it. PlayFrameBySprites steps through a sprite list
 * in a routine, and the tap effect uses it.
 */
#include "game/ui/ui_root.h"

#include "engine/core/registry.h"
#include "engine/input/input.h"
#include "engine/platform/open_url.h"
#include "engine/ui/ui_tween.h"
#include "game/bag/window_bag.h"
#include "game/core/app_const.h"
#include "game/core/managers.h"
#include "game/mission/views.h"
#include "game/ui/escape_beat.h"
#include "game/ui/extension.h"
#include "game/ui/window_manager.h"
#include "game/windows/window_settings.h"

using namespace eng;

// A scene reload, or a test that builds the scene twice, must not reach this one.
UIRoot::~UIRoot() {
  if (s_Instance == this) s_Instance = nullptr;
}

void UIRoot::Init() {
  s_Instance = this;
  m_Canvas_ = getComponent<Canvas>();
  if (!m_GraphicRaycast) m_GraphicRaycast = getComponent<GraphicRaycaster>();
  if (m_ClickEffectImage) {
    m_ClickEffectGo = m_ClickEffectImage->gameObject();
    m_ClickEffectTrans = m_ClickEffectGo->rect();
    m_ClickEffectAnim = m_ClickEffectGo->getComponent<PlayFrameBySprites>();
    m_ClickGrow = ui::sizeDelta(m_ClickEffectTrans, {60, 60}, 0.25f);
    // Without this the tween would be gone after its first run, and ShowClickEffect restarts it on
    // each tap.
    m_ClickGrow->setAutoKill(false);
    m_ClickGrow->pause();
  }
  if (m_DarkMaskImage) {
    m_DarkMaskImage->setColor(Color::black());
    m_MissionDarkFade = ui::fade(m_DarkMaskImage, 0, 2);
    m_MissionDarkFade->setAutoKill(false);
    m_MissionDarkFade->pause();
    // Completed at once: the mask ends transparent, the fade starts from opaque black.
    m_MissionDarkFade->complete(false);
    Image* mask = m_DarkMaskImage;
    // Two yoyo loops: 0.1 s to opaque and 0.1 s back. It has to follow the fade's completion
    // above, as the flash needs a transparent mask to start from and return to.
    m_PanelDarkFlash = ui::fade(m_DarkMaskImage, 1, 0.1f);
    m_PanelDarkFlash->setLoops(2, LoopType::Yoyo)->setAutoKill(false)->onComplete([mask] { mask->setRaycastTarget(false); });
    m_PanelDarkFlash->pause();
  }
}

void UIRoot::flashMask() {
  tween::complete(m_DarkMaskImage, false);
  // The mask catches taps while panels are being switched; the flash's onComplete set in Init lets
  // them through again.
  m_DarkMaskImage->setRaycastTarget(true);
  tween::restart(m_DarkMaskImage);
}

void UIRoot::OpenPanel(PanelBase* panel) {
  // Pushed at once, even if the panel is shown only at the dark moment, so a ClosePanel in between
  // already finds it.
  m_PanelCloseStacks.push_back(panel);
  // Index 0 asks for the flash on opening, index 1 on closing.
  if (!panel->m_IsDrakOpenClose[0] || !m_DarkMaskImage) {
    if (!m_PanelCloseGo->activeSelf()) m_PanelCloseGo->setActive(true);
    panel->gameObject()->setActive(true);
    return;
  }
  // The panel may be destroyed before the dark moment; the weak pointer then gives null.
  Weak<PanelBase> wp(panel);
  TweenPtr flash = m_PanelDarkFlash;
  GameObject* backBtn = m_PanelCloseGo;
  // Dark moment: the end of the flash's first loop.
  m_PanelDarkFlash->onStepComplete([wp, flash, backBtn] {
    if (!backBtn->activeSelf()) backBtn->setActive(true);
    if (PanelBase* p = wp.get()) p->gameObject()->setActive(true);
    // The step callback fires at the end of each loop, so it removes itself after the first;
    // otherwise the flash's second loop would show the panel again.
    flash->onStepComplete(nullptr);
  });
  flashMask();
}

void UIRoot::ClosePanel() {
  if (m_PanelCloseStacks.empty()) return;  // nothing to close; the back button is hidden then anyway
  PanelBase* panel = m_PanelCloseStacks.back();
  m_PanelCloseStacks.pop_back();
  // Hidden right away, even when the panel itself waits for the dark moment, so the last panel
  // cannot be closed twice.
  if (m_PanelCloseStacks.empty()) m_PanelCloseGo->setActive(false);
  if (!panel->m_IsDrakOpenClose[1] || !m_DarkMaskImage) {
    panel->Close();
    return;
  }
  Weak<PanelBase> wp(panel);
  TweenPtr flash = m_PanelDarkFlash;
  m_PanelDarkFlash->onStepComplete([wp, flash] {
    if (PanelBase* p = wp.get()) p->Close();
    // Removed after the first loop, or Close would run again when the flash ends.
    flash->onStepComplete(nullptr);
  });
  flashMask();
}

void UIRoot::PushOpenPanel(PanelBase* panel) {
  m_PanelCloseStacks.push_back(panel);
  if (!m_PanelCloseGo->activeSelf()) m_PanelCloseGo->setActive(true);
  panel->gameObject()->setActive(true);
}

void UIRoot::OpenPop(Action Close, GameObject* view, PopKind kind) {
  // Only the first of several stacked pops gets here, since the close button stays active until
  // the last one is closed. GetWindow gives null, with a warning in the log, if the bag was never
  // created.
  if (!m_OtherCloseGo->activeSelf()) {
    if (WindowManager::Instance())
      if (auto* bag = WindowManager::Instance()->GetWindow<Window_Bag>(WindowName::Window_Bag)) bag->CloseBig();
    m_OtherCloseGo->setActive(true);
  }
  m_PopCloseStacks.push_back(std::move(Close));
  // Has to be pushed and popped together with the action, or owners and actions no longer match by
  // index.
  m_PopCloseOwners.push_back({view, kind});
}

void UIRoot::ClosePop() {
  if (m_PopCloseStacks.empty()) return;
  // Taken off the stack before it runs, so an action that opens or closes a pop itself works on
  // the remaining entries.
  Action a = std::move(m_PopCloseStacks.back());
  m_PopCloseStacks.pop_back();
  if (!m_PopCloseOwners.empty()) m_PopCloseOwners.pop_back();
  if (a) a();
  // Tested after the action: if that opened another pop, the button stays.
  if (m_PopCloseStacks.empty()) m_OtherCloseGo->setActive(false);
}

void UIRoot::CloseAllPop() {
  // Topmost first. Pops opened by a close action are closed as well, so the loop ends only once no
  // action adds another.
  while (!m_PopCloseStacks.empty()) {
    Action a = std::move(m_PopCloseStacks.back());
    m_PopCloseStacks.pop_back();
    if (!m_PopCloseOwners.empty()) m_PopCloseOwners.pop_back();
    if (a) a();
  }
  m_OtherCloseGo->setActive(false);
}

void UIRoot::Btn_PanelClose() {
  SoundManager::Instance->PlayButtonEffect();
  ClosePanel();
}

void UIRoot::Btn_OtherClose() {
  SoundManager::Instance->PlayButtonEffect();
  ClosePop();
}

void UIRoot::ShowClickEffect() {
  Vec2 screen = input::pointerPosition();
  // Only a tap that hits no raycast target gets the effect.
  if (anyRaycastHit(screen)) return;
  if (!m_ClickEffectGo || !m_TopPanel) return;
  Vec2 local;
  screenPointToLocalPointInRectangle(m_TopPanel, screen, m_Canvas_ ? m_Canvas_->worldCamera() : nullptr, local);
  m_ClickEffectTrans->setAnchoredPosition(local);
  if (m_ClickEffectGo->activeSelf()) {
    // Activating an object that is already active would not call onEnable, so the animation is
    // started by hand. In the other branch onEnable starts it, if m_PlayOnEnable is set.
    if (m_ClickEffectAnim) m_ClickEffectAnim->Play();
  } else {
    m_ClickEffectGo->setActive(true);
  }
  tween::restart(m_ClickEffectTrans);
}

void UIRoot::MissionStart() {
  if (m_HelpBtnGo) m_HelpBtnGo->setActive(true);
  if (m_HomeBtnGo) m_HomeBtnGo->setActive(true);
  if (m_SettingsBtnGo) m_SettingsBtnGo->setActive(true);
  if (m_PanelCloseGo) m_PanelCloseGo->setActive(false);
  if (m_OtherCloseGo) m_OtherCloseGo->setActive(false);
  // The entries are dropped without calling a panel's Close or a pop's action. A caller that needs
  // what those do has to close them first.
  m_PanelCloseStacks.clear();
  m_PopCloseStacks.clear();
  m_PopCloseOwners.clear();
}

void UIRoot::NewMission(MissionName) {
  MissionStart();
  // Runs from opaque black to clear in two seconds; MissionStart alone opens a level without it.
  if (m_MissionDarkFade) m_MissionDarkFade->restart();
}

void UIRoot::BackToStart() {
  // The stacks and their close buttons are left alone here; MissionStart resets them for the next
  // level.
  if (m_HelpBtnGo) m_HelpBtnGo->setActive(false);
  if (m_HomeBtnGo) m_HomeBtnGo->setActive(false);
  if (m_SettingsBtnGo) m_SettingsBtnGo->setActive(false);
}

void UIRoot::Btn_ShowSettings() {
  SoundManager::Instance->PlayButtonEffect();
  Window_Settings::Show();
}

void UIRoot::PlayEscape(int number, bool toBlack, Action done) {
  if (m_EscapeBeat) m_EscapeBeat->Play(number, toBlack, std::move(done));
  else if (done) done();
}

bool UIRoot::EscapePlaying() const { return m_EscapeBeat && m_EscapeBeat->Playing(); }

// ---------------------------------------------------------------- confirmation box

void UIRoot::OpenCWYesNo() {
  Extension::SetText(m_CWYesText, TextID::Yes);
  Extension::SetText(m_CWNoText, TextID::Cancel);
  // Both kinds of dialog share the box, so the other kind's button group has to be hidden in case
  // it was left on.
  m_CWOkGo->setActive(false);
  m_CWYNGo->setActive(true);
  m_CWGo->setActive(true);
  // Siblings are drawn in order, so the last one lies over the rest of its parent.
  m_CWGo->setAsLastSibling();
  // Reads the text fields as they are now, so callers have to fill title and content before
  // opening the box.
  SpeakBox();
}

void UIRoot::OpenCWOk() {
  Extension::SetText(m_CWOKText, TextID::Ok);
  m_CWOkGo->setActive(true);
  m_CWYNGo->setActive(false);
  m_CWGo->setActive(true);
  m_CWGo->setAsLastSibling();
  SpeakBox();
}

// Read aloud: the box's title and question, when the callers have filled them.
void UIRoot::SpeakBox() {
  std::string title = m_CWTitleText ? m_CWTitleText->text() : std::string();
  std::string content = m_CWContent ? m_CWContent->text() : std::string();
  // With an empty title only the content is spoken, without a leading full stop; a title "A" and
  // content "B" give "A. B".
  SoundManager::Instance->Speak(title.empty() ? content : title + ". " + content);
}

// The box is hidden and both slots emptied before the answer runs, so an
// answer may open the next dialog (the video prompt's yes can lead to the
// no-video notice) and no action of an earlier dialog reaches a later answer.
void UIRoot::Btn_CWYes() {
  SoundManager::Instance->PlayButtonEffect();
  Action a = std::move(m_YesCallback);
  // A move alone does not promise an empty source, so the slot is cleared explicitly.
  m_YesCallback = nullptr;
  m_CancelCallback = nullptr;
  m_CWGo->setActive(false);
  // Stopped before the answer runs, as a dialog opened by the answer speaks its own text and would
  // be cut off.
  SoundManager::Instance->StopVoice();
  if (a) a();
}

void UIRoot::Btn_CWCancel() {
  SoundManager::Instance->PlayButtonEffect();
  Action a = std::move(m_CancelCallback);
  m_YesCallback = nullptr;
  m_CancelCallback = nullptr;
  m_CWGo->setActive(false);
  SoundManager::Instance->StopVoice();
  if (a) a();
}

void UIRoot::Btn_ShowCloseConfirm() {
  m_CWTitleText->setText("");
  Extension::SetText(m_CWContent, TextID::CloseMissionText);
  m_YesCallback = [this] { CloseConfirmYesCallback(); };
  // An empty slot means that cancelling just hides the box.
  m_CancelCallback = nullptr;
  SoundManager::Instance->PlayButtonEffect();
  OpenCWYesNo();
}

void UIRoot::CloseConfirmYesCallback() { GameManager::Instance()->BackToStart(); }

void UIRoot::ShowCongratulation() {
  // Both answers end in CongratulationNoCallback, which turns the mask's raycasts on again; a new
  // way out of this dialog has to do the same.
  m_CWMask->setRaycastTarget(false);
  Extension::SetText(m_CWTitleText, TextID::Congratulations);
  Extension::SetText(m_CWContent, TextID::OverMission);
  m_YesCallback = [this] { CongratulationYesCallback(); };
  m_CancelCallback = [this] { CongratulationNoCallback(); };
  OpenCWYesNo();
}

// Btn_CWYes has already hidden the box and cleared its slots, so the notice for an address that
// did not open can use them.
void UIRoot::CongratulationYesCallback() {
  OpenUrlOrTell(AppConst::LikeUrl);
  CongratulationNoCallback();
}

void UIRoot::CongratulationNoCallback() {
  GameManager::Instance()->BackToStart();
  m_CWMask->setRaycastTarget(true);
}

void UIRoot::ShowNoAdConfirm(Action callBack) {
  m_CWTitleText->setText("");
  Extension::SetText(m_CWContent, TextID::NoAd);
  // The same action sits in both slots, so either button handler runs it, and only once, because
  // both slots are emptied first.
  m_YesCallback = callBack;
  m_CancelCallback = callBack;
  OpenCWOk();
}

void UIRoot::OpenUrlOrTell(const std::string& url) {
  // The result may arrive after the caller's string or this root is gone, so the address is copied
  // and the root is looked up again through s_Instance.
  openUrl(url, [url](bool opened) {
    if (!opened && s_Instance) s_Instance->ShowUrlNotice(url);
  });
}

void UIRoot::ShowUrlNotice(const std::string& url) {
  m_CWTitleText->setText("");
  Extension::SetText(m_CWContent, TextID::UrlNotOpened, url);
  // Cleared so that dismissing the notice does not run an action left by an earlier dialog.
  m_YesCallback = nullptr;
  m_CancelCallback = nullptr;
  OpenCWOk();
}

// ---------------------------------------------------------------- frame animation

void PlayFrameBySprites::onEnable() {
  if (m_PlayOnEnable) Init();
}

void PlayFrameBySprites::Init() {
  // Play does not look the image up. With m_PlayOnEnable off and no image set, Init has to be
  // called before any frame can show.
  if (!m_MyImage) m_MyImage = getComponent<Image>();
  Play();
}

void PlayFrameBySprites::Play() {
  if (!isActiveAndEnabled()) return;
  // Stop finds the routine by this name, so m_IsSetNative must not change while it runs.
  startRoutine(Run(), m_IsSetNative ? "AnimStartNative" : "AnimStart");
}

void PlayFrameBySprites::Stop() { stopRoutine(m_IsSetNative ? "AnimStartNative" : "AnimStart"); }

void PlayFrameBySprites::ShowFrame(int i) {
  // An index outside the list is ignored and the current picture stays.
  if (!m_MyImage || i < 0 || i >= int(m_SpriteList.size())) return;
  m_MyImage->setOverrideSprite(m_SpriteList[i]);
  if (m_IsSetNative) m_MyImage->setNativeSize();
}

Routine PlayFrameBySprites::Run() {
  // An empty frame list has nothing to show: the run ends at once.
  if (m_SpriteList.empty()) co_return;
  if (m_Delay > 0.001f) {
    // Hidden during the delay, so no picture shows ahead of the first frame.
    if (m_MyImage) m_MyImage->setEnabled(false);
    co_await waitSeconds(m_Delay);
    if (m_MyImage) m_MyImage->setEnabled(true);
  }
  int index = m_StartIndex;
  int count = int(m_SpriteList.size());
  // Zero stands for the last frame: with 8 sprites, both 0 and 12 become 7. The result is stored
  // in the field, so later runs start from it.
  if (m_EndIndex >= count || m_EndIndex == 0) m_EndIndex = count - 1;
  // A zero frame time would spin within one frame: every frame then lasts one frame.
  auto wait = [this]() -> WaitSeconds { return waitSeconds(m_PlaySpd); };
  switch (m_PlayType) {
    case PlayFrameType::Repeat: {
      int n = m_EndIndex + 1;
      for (;;) {
        ShowFrame(index);
        // Wraps to frame 0, not to m_StartIndex: a start of 2 and an end of 4 give 2, 3, 4, 0, 1,
        // 2. The start index only sets where the first round begins.
        index = (index + 1) % n;
        if (m_PlaySpd > 0) co_await wait(); else co_await nextFrame();
      }
    }
    case PlayFrameType::PingPong: {
      int dir = 1;
      for (;;) {
        ShowFrame(index);
        int next = index + dir;
        if (next > m_EndIndex || next < m_StartIndex) {
          // A single-frame range has nowhere to bounce to: it stays on that frame.
          int old = dir;
          dir = -dir;
          // Steps back from the end just shown, so it is not shown twice: a range of 0 to 3 gives
          // 0, 1, 2, 3, 2, 1, 0, 1. At 3 the next index would be 4, so the direction flips and the
          // index becomes 2.
          index = m_EndIndex == m_StartIndex ? index : index - old;
        } else {
          index = next;
        }
        if (m_PlaySpd > 0) co_await wait(); else co_await nextFrame();
      }
    }
    default: {
      while (index <= m_EndIndex) {
        ShowFrame(index);
        if (m_PlaySpd > 0) co_await wait(); else co_await nextFrame();
        ++index;
      }
      // Reached only by the play-once type, after the last frame has had its full time. Disabling
      // lets the next activation play the run again through onEnable; with None the last frame
      // stays.
      if (m_EndType == PlayFrameEndType::Destroy) gameObject()->destroy();
      else if (m_EndType == PlayFrameEndType::Disable) gameObject()->setActive(false);
    }
  }
}

namespace {
// Runs during static initialisation. The enum numbers repeat those in the header and have to
// change with them.
const bool kRegistered = [] {
  registerEnum<PlayFrameType>("PlayFrameType", {{"None", 0}, {"Repeat", 1}, {"PingPong", 2}});
  registerEnum<PlayFrameEndType>("PlayFrameEndType", {{"None", 0}, {"Disable", 1}, {"Destroy", 2}});
  TypeBuilder<UIRoot>("UIRoot")
      .field("m_ClickEffectImage", &UIRoot::m_ClickEffectImage)
      .field("m_DarkMaskImage", &UIRoot::m_DarkMaskImage)
      .field("m_CWMask", &UIRoot::m_CWMask)
      .field("m_CWTitleText", &UIRoot::m_CWTitleText)
      .field("m_CWContent", &UIRoot::m_CWContent)
      .field("m_CWOKText", &UIRoot::m_CWOKText)
      .field("m_CWYesText", &UIRoot::m_CWYesText)
      .field("m_CWNoText", &UIRoot::m_CWNoText)
      .field("m_MissionPanel", &UIRoot::m_MissionPanel)
      .field("m_CommonPanel", &UIRoot::m_CommonPanel)
      .field("m_WindowPanel", &UIRoot::m_WindowPanel)
      .field("m_TopPanel", &UIRoot::m_TopPanel)
      .field("m_CWGo", &UIRoot::m_CWGo)
      .field("m_CWYNGo", &UIRoot::m_CWYNGo)
      .field("m_CWOkGo", &UIRoot::m_CWOkGo)
      .field("m_PanelCloseGo", &UIRoot::m_PanelCloseGo)
      .field("m_OtherCloseGo", &UIRoot::m_OtherCloseGo)
      .field("m_HelpBtnGo", &UIRoot::m_HelpBtnGo)
      .field("m_HomeBtnGo", &UIRoot::m_HomeBtnGo)
      .field("m_SettingsBtnGo", &UIRoot::m_SettingsBtnGo)
      .field("m_GraphicRaycast", &UIRoot::m_GraphicRaycast)
      .field("m_EscapeBeat", &UIRoot::m_EscapeBeat)
      .readonly("m_PanelCloseStacksCount", [](UIRoot* u) { return int(u->m_PanelCloseStacks.size()); })
      .readonly("m_PopCloseStacksCount", [](UIRoot* u) { return int(u->m_PopCloseStacks.size()); })
      .method("Btn_PanelClose", &UIRoot::Btn_PanelClose)
      .method("Btn_OtherClose", &UIRoot::Btn_OtherClose)
      .method("Btn_CWYes", &UIRoot::Btn_CWYes)
      .method("Btn_CWCancel", &UIRoot::Btn_CWCancel)
      .method("Btn_ShowCloseConfirm", &UIRoot::Btn_ShowCloseConfirm)
      .method("Btn_ShowTip", &UIRoot::Btn_ShowTip)
      .method("Btn_ShowSettings", &UIRoot::Btn_ShowSettings);
  TypeBuilder<PlayFrameBySprites>("PlayFrameBySprites")
      .field("m_MyImage", &PlayFrameBySprites::m_MyImage)
      .field("m_SpriteList", &PlayFrameBySprites::m_SpriteList)
      .field("m_PlayType", &PlayFrameBySprites::m_PlayType)
      .field("m_EndType", &PlayFrameBySprites::m_EndType)
      .field("m_PlaySpd", &PlayFrameBySprites::m_PlaySpd)
      .field("m_PlayOnEnable", &PlayFrameBySprites::m_PlayOnEnable)
      .field("m_StartIndex", &PlayFrameBySprites::m_StartIndex)
      .field("m_EndIndex", &PlayFrameBySprites::m_EndIndex)
      .field("m_Delay", &PlayFrameBySprites::m_Delay)
      .field("m_IsSetNative", &PlayFrameBySprites::m_IsSetNative);
  return true;
}();
}  // namespace
