/*
 * Pages through the levels one picture at a time and starts the shown one if its key in the store
 * is set. m_index is the state everything shares: a change to it is followed by RefreshMission,
 * which restarts one of two prebuilt dips, and the dip's middle step reads m_index to swap
 * picture, lock and stamp. Init has to come first, as it fills m_names, which double as the store
 * keys, and builds both dips. A separate list item for a single level and the goto-level
 * automation command use the same keys.
 */
#include "game/windows/window_start.h"

#include <SDL.h>

#include "engine/app/app.h"
#include "engine/app/automation.h"
#include "engine/core/registry.h"
#include "engine/input/input.h"
#include "engine/platform/store.h"
#include "engine/ui/ui_tween.h"
#include "game/core/app_const.h"
#include "game/core/managers.h"
#include "game/mission/room_snapshot.h"
#include "game/ui/extension.h"
#include "game/ui/ui_root.h"
#include "game/windows/window_settings.h"

using namespace eng;

namespace {
// A key never written reads as 0, so an unknown level counts as locked.
bool unlocked(const std::string& key) { return KeyValueStore::instance().getInt(key, 0) != 0; }

// The picture changes at the dark point of the dip, and with it the lock and the
// finished stamp (an unlocked room whose exit has been taken).
SequencePtr buildDip(Window_Start* w, Color dark, Color lockColor, Color end) {
  SequencePtr s = tween::sequence();
  s->append(ui::color(w->m_MissionImage, dark, 0.1f));
  // A fully transparent lock colour doubles as the sign that this is the dip for unlocked levels.
  bool unlockedLook = lockColor.a == 0;
  s->appendCallback([w, lockColor, unlockedLook] {
    // m_index is read when the callback fires, not when the dip is built, so one sequence serves
    // every level. With too few sprites the old picture stays.
    if (w->m_index >= 0 && w->m_index < int(w->m_MissionSprites.size())) w->m_MissionImage->setSprite(w->m_MissionSprites[w->m_index]);
    if (w->m_LockImage) w->m_LockImage->setColor(lockColor);
    if (unlockedLook) w->ShowFinished();
    else if (w->m_FinishedImage) w->m_FinishedImage->setAlpha(0);
  });
  s->append(ui::color(w->m_MissionImage, end, 0.1f));
  // Kept after it finishes, because RefreshMission restarts the same sequence for each page turn;
  // paused so that building it does not play it.
  s->setAutoKill(false);
  s->pause();
  return s;
}
}  // namespace

void Window_Start::Init(WindowManager* manager, WindowName name) {
  WindowBase::Init(manager, name);
  m_names.clear();
  for (int i = 0; i < kMissionCount; ++i) m_names.push_back(MissionNameText(MissionName(i)));
  // There is no early exit, so the highest unlocked level wins: with indexes 1 and 2 both set,
  // m_index ends at 2. Index 0 needs no test, being the default.
  for (int i = 1; i < kMissionCount; ++i)
    if (KeyValueStore::instance().getInt(m_names[i], 0) == 1) m_index = i;
  // A saved room is where the player was: the window opens on its level.
  if (RoomSnapshot* room = RoomSnapshot::Instance())
    if (auto saved = room->SavedMission(); saved && unlocked(m_names[int(*saved)])) m_index = int(*saved);
  Extension::SetText(m_ContinueText, TextID::Continue);
  RefreshSoundButton();
  // Locked levels come out of the dip at half brightness with the lock showing, unlocked ones at
  // full brightness without it.
  m_MissionLockDrak = buildDip(this, {0.2f, 0.2f, 0.2f, 1}, Color::white(), {0.5f, 0.5f, 0.5f, 1});
  m_MissionUnLockDrak = buildDip(this, Color::black(), {1, 1, 1, 0}, Color::white());
  if (m_StartImage) {
    m_Pulse = ui::fade(m_StartImage, 1, 1);
    m_Pulse->setLoops(-1, LoopType::Yoyo)->setEase(Ease::InOutBounce)->setAutoKill(false);
  }
  // Developer shortcuts for the two maintenance operations, only with --developer:
  // on a player's desktop one slip of the hand must not cost the progress.
  if (eng::app::options().developer)
    keyListener_ = input::addKeyListener([w = Weak<Window_Start>(this)](int key, bool ctrl, bool shift) {
      // The listener holds only a weak reference, so a key pressed after the window is gone does
      // nothing.
      Window_Start* self = w.get();
      if (!self || !ctrl || !shift) return;
      if (key == SDLK_u) self->Btn_UnLockMission();
      if (key == SDLK_l) self->AskLockMission();
    });
  // Last, since it needs the names, the chosen index and both dips.
  RefreshMission();
}

void Window_Start::onDestroy() {
  // 0 means no listener was added, as in a run without --developer.
  if (keyListener_) input::removeKeyListener(keyListener_);
}

void Window_Start::Open() {
  WindowBase::Open();
  // The saved room may have changed while the window was closed.
  ShowContinueCue();
  if (m_Pulse) m_Pulse->play();
  // Back from the room just escaped (the last one stays selected): its stamp is due.
  if (!m_names.empty() && unlocked(m_names[m_index])) ShowFinished();
}

void Window_Start::ShowFinished() {
  if (m_FinishedImage) m_FinishedImage->setAlpha(IsMissionFinished(MissionName(m_index)) ? 1 : 0);
}

void Window_Start::Close() {
  WindowBase::Close();
  if (m_Pulse) m_Pulse->pause();
}

void Window_Start::RefreshMission() {
  // Quick paging can arrive while a dip is still running. Both dips tint the same picture, so each
  // is brought to its end before one restarts.
  if (m_MissionUnLockDrak) m_MissionUnLockDrak->complete(false);
  if (m_MissionLockDrak) m_MissionLockDrak->complete(false);
  if (m_MissionIndexText) m_MissionIndexText->setText("Lv." + std::to_string(m_index + 1));
  if (unlocked(m_names[m_index])) m_MissionUnLockDrak->restart();
  else m_MissionLockDrak->restart();
  ShowContinueCue();
}

void Window_Start::ShowContinueCue() {
  RoomSnapshot* room = RoomSnapshot::Instance();
  auto saved = room ? room->SavedMission() : std::nullopt;
  // Mission values equal page indexes, so the cue shows on the saved level's page only and goes
  // out when the player pages away.
  if (m_ContinueGo) m_ContinueGo->setActive(saved && int(*saved) == m_index);
}

// Selects and shows a level without writing its key, so the look still follows the store. The
// index must be within 0 to kMissionCount - 1, because RefreshMission uses it on m_names directly.
void Window_Start::UnLockMission(int MissionIndex) {
  m_index = MissionIndex;
  RefreshMission();
}

void Window_Start::Btn_MissionClick() {
  SoundManager::Instance->PlayButtonEffect();
  // A tap on a locked level gives the click sound and nothing more.
  if (unlocked(m_names[m_index])) GameManager::Instance()->StartMission(MissionName(m_index));
}

void Window_Start::Btn_Next() {
  m_index = (m_index + 1) % kMissionCount;
  RefreshMission();
  SoundManager::Instance->PlayButtonEffect();
}

void Window_Start::Btn_Pre() {
  // The count is added before the remainder because -1 % n is negative in C++. If there were 10
  // levels, page 0 would give (0 + 10 - 1) % 10 = 9, the last.
  m_index = (m_index + kMissionCount - 1) % kMissionCount;
  RefreshMission();
  SoundManager::Instance->PlayButtonEffect();
}

void Window_Start::Btn_Like() {
  UIRoot::OpenUrlOrTell(AppConst::LikeUrl);
  SoundManager::Instance->PlayButtonEffect();
}

void Window_Start::Btn_MoreGame() {
  UIRoot::OpenUrlOrTell(AppConst::MoreGameUrl);
  SoundManager::Instance->PlayButtonEffect();
}

void Window_Start::Btn_SoundClick() {
  SoundManager::Instance->PlayButtonEffect();
  // Has to precede the refresh, which picks the picture from AppConst::IsOpenSound.
  SoundManager::Instance->SetOpen(!AppConst::IsOpenSound);
  RefreshSoundButton();
}

void Window_Start::RefreshSoundButton() {
  if (m_SoundBtnImage) m_SoundBtnImage->setSprite(AppConst::IsOpenSound ? m_SoundBtnSprites[0] : m_SoundBtnSprites[1]);
}

void Window_Start::Btn_Settings() {
  SoundManager::Instance->PlayButtonEffect();
  Window_Settings::Show();
}

void Window_Start::Btn_UnLockMission() {
  // Writes the store only; the picture on screen takes the new state at the next RefreshMission.
  for (auto& n : m_names) KeyValueStore::instance().setInt(n, 1);
}

void Window_Start::Btn_LockMission() {
  // Clears the whole store, the rating flag included, not just the level keys. The saved room is
  // dropped through its own call.
  KeyValueStore::instance().deleteAll();
  if (RoomSnapshot* room = RoomSnapshot::Instance()) room->Discard();
}

void Window_Start::AskLockMission() {
  UIRoot* root = UIRoot::Instance();
  // If the box cannot show the question, nothing is erased.
  if (!root || !root->m_CWGo || !root->m_CWContent) return;
  if (root->m_CWTitleText) root->m_CWTitleText->setText("Developer");
  root->m_CWContent->setText("Erase all saved progress?");
  // The box belongs to the screen root and can outlast this window, so the yes action checks that
  // the window still exists.
  Weak<Window_Start> w(this);
  root->m_YesCallback = [w] {
    if (Window_Start* self = w.get()) self->Btn_LockMission();
  };
  root->m_CancelCallback = nullptr;
  root->OpenCWYesNo();
}

void MissionItem::Init(MissionInfo info) {
  m_Info_ = std::make_unique<MissionInfo>(std::move(info));
  if (m_MissionImage) m_MissionImage->setSprite(m_Info_->m_MissionSprite);
  if (m_LockedGo) m_LockedGo->setActive(false);
  if (m_Text) m_Text->setText(MissionNameText(m_Info_->m_MissionName));
  Refresh();
}

void MissionItem::Refresh() {
  // Before Init there is no mission to look up.
  if (!m_Info_) return;
  bool open = KeyValueStore::instance().getInt(MissionNameText(m_Info_->m_MissionName), 0) != 0;
  if (m_LockedGo) m_LockedGo->setActive(!open);
  // Btn_ItemClick does not test the key itself; a locked item is kept from starting by taking its
  // picture out of raycasts.
  if (m_MissionImage) m_MissionImage->setRaycastTarget(open);
}

void MissionItem::Btn_ItemClick() {
  SoundManager::Instance->PlayButtonEffect();
  if (m_Info_) GameManager::Instance()->StartMission(m_Info_->m_MissionName);
}

namespace {
// goto-level N: levels 1..N unlocked as if they had been played, and the start
// window paged to level N through its own arrow button. The script taps Start.
bool gotoLevelCommand(const std::vector<std::string>& args, const std::string&, std::vector<std::string>& next, std::string& error) {
  // atoi turns text that is not a number into 0, so a missing and a malformed level both end in
  // the usage error.
  int n = args.size() > 1 ? std::atoi(args[1].c_str()) : 0;
  if (n < 1 || n > kMissionCount) {
    error = "usage: goto-level N (1.." + std::to_string(kMissionCount) + ")";
    return false;
  }
  auto* w = dynamic_cast<Window_Start*>(Registry::firstOfType("Window_Start", false));
  if (!w) {
    // Right after launch the window is not built yet: try again next frame, for up to 5 s.
    int tries = args.size() > 2 ? std::atoi(args[2].c_str()) : 0;
    // The count of tries travels as a third argument; 300 tries one frame apart make 5 s at 60
    // frames a second.
    if (tries >= 300) {
      error = "the start window is not open";
      return false;
    }
    next.push_back("frames 1");
    // "goto-level 4" queues "goto-level 4 1", that one queues "goto-level 4 2", and so on until
    // the window is found.
    next.push_back("goto-level " + args[1] + " " + std::to_string(tries + 1));
    return true;
  }
  for (int i = 0; i < n; ++i) KeyValueStore::instance().setInt(MissionNameText(MissionName(i)), 1);
  // The level on screen may have just been unlocked, so its look is renewed before paging.
  w->RefreshMission();
  // Forward steps with wrap-around: if there were 10 levels, going from index 7 to level 3 would
  // take (3 - 1 - 7 + 10) % 10 = 5 taps, and none when already there.
  for (int k = (n - 1 - w->m_index + kMissionCount) % kMissionCount; k > 0; --k) next.push_back("tap @Window_Start.Btn_Next");
  next.push_back("wait-idle");
  next.push_back("expect Window_Start.m_MissionIndexText text Lv." + std::to_string(n));
  return true;
}

// The constant exists so that its initialiser runs at program start and registers the command and
// both types.
const bool kRegistered = [] {
  automation::registerCommand("goto-level", gotoLevelCommand);
  TypeBuilder<Window_Start, WindowBase>("Window_Start")
      .field("m_MissionImage", &Window_Start::m_MissionImage)
      .field("m_StartImage", &Window_Start::m_StartImage)
      .field("m_SoundBtnImage", &Window_Start::m_SoundBtnImage)
      .field("m_LockImage", &Window_Start::m_LockImage)
      .field("m_FinishedImage", &Window_Start::m_FinishedImage)
      .field("m_MissionIndexText", &Window_Start::m_MissionIndexText)
      .field("m_MissionSprites", &Window_Start::m_MissionSprites)
      .field("m_SoundBtnSprites", &Window_Start::m_SoundBtnSprites)
      .field("m_index", &Window_Start::m_index)
      .field("m_ContinueGo", &Window_Start::m_ContinueGo)
      .field("m_ContinueText", &Window_Start::m_ContinueText)
      .method("Btn_MissionClick", &Window_Start::Btn_MissionClick)
      .method("Btn_Next", &Window_Start::Btn_Next)
      .method("Btn_Pre", &Window_Start::Btn_Pre)
      .method("Btn_Like", &Window_Start::Btn_Like)
      .method("Btn_MoreGame", &Window_Start::Btn_MoreGame)
      .method("Btn_SoundClick", &Window_Start::Btn_SoundClick)
      .method("Btn_Settings", &Window_Start::Btn_Settings)
      .method("Btn_UnLockMission", &Window_Start::Btn_UnLockMission)
      .method("Btn_LockMission", &Window_Start::Btn_LockMission);
  TypeBuilder<MissionItem>("MissionItem")
      .field("m_MissionImage", &MissionItem::m_MissionImage)
      .field("m_Text", &MissionItem::m_Text)
      .field("m_LockedGo", &MissionItem::m_LockedGo)
      .method("Btn_ItemClick", &MissionItem::Btn_ItemClick);
  return true;
}();
}  // namespace
