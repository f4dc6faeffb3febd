/*
 * Boots the game and steers play from level to level. GameManager::start adds the managers to one
 * object, initialises them in a fixed order and opens the start window; starting, leaving and
 * finishing a level then pass through GameManager, which keeps the open level, the windows, the UI
 * root and the one saved room in step. LanguageManager looks texts up by key in a single language
 * column, and SoundManager picks clips by position and takes the speech tag from LanguageManager.
 * Progress lives in the key-value store, while the sound and read-aloud switches are read from
 * AppConst at each call.
 */
#include "game/core/managers.h"

#include <SDL.h>

#include "engine/app/app.h"
#include "engine/input/input.h"
#include "game/debug/log_to_screen.h"

#include "engine/assets/prefab.h"
#include "engine/assets/resources.h"
#include "engine/core/registry.h"
#include "engine/platform/analytics.h"
#include "engine/platform/store.h"
#include "engine/platform/system_language.h"
#include "engine/ui/rich_text.h"
#include "game/ads/ad_manager.h"
#include "game/core/app_const.h"
#include "game/core/settings.h"
#include "game/mission/mission.h"
#include "game/mission/room_snapshot.h"
#include "game/ui/ui_root.h"
#include "game/ui/window_manager.h"
#include "game/windows/window_start.h"

using eng::KeyValueStore;

// The number is one above the enum value: MissionName 0 gives "Mission1" and 9 gives "Mission10".
// The result is also the unlock key in the store, so changing the format would lose saved
// progress.
std::string MissionNameText(MissionName m) { return "Mission" + std::to_string(int(m) + 1); }

// ---------------------------------------------------------------- GameManager

void GameManager::start() {
  // Set before the lookup below, so Instance() answers even when start returns early for want of a
  // UIRoot; the manager pointers are then still null.
  s_Instance = this;
  eng::GameObject* rootGo = eng::GameObject::findInScene("UIRoot");
  m_UIRoot_ = rootGo ? rootGo->getComponent<UIRoot>() : nullptr;
  if (!m_UIRoot_) {
    eng::log::error("The scene has no object named UIRoot with a UIRoot component");
    return;
  }
  eng::GameObject* go = gameObject();
  // All of these components are added before the first Init runs, so an Init can already reach the
  // others through the getters.
  m_WindowManager_ = go->addComponent<WindowManager>();
  m_HttpManager_ = go->addComponent<HttpRequestManager>();
  m_LanguageManager_ = go->addComponent<LanguageManager>();
  m_AdManager_ = go->addComponent<AdManager>();
  m_MissionManager_ = go->addComponent<MissionManager>();
  m_SoundManager_ = go->addComponent<SoundManager>();

  auto& store = KeyValueStore::instance();
  AppConst::IsApprise = store.getInt("IsApprise", 0) != 0;
  // The first level has no predecessor to unlock it, so its key is written at each start; GoNext
  // writes the keys of the later ones.
  store.setInt("Mission1", 1);
  // Has to be read before SoundManager::Init, which starts the music only when this flag is set.
  // Without a stored value, sound is on.
  AppConst::IsOpenSound = store.getInt("Sound", 1) != 0;
  Settings::Load();

  // Fills the text table. Before this has run, GetText finds no key and returns empty strings.
  m_LanguageManager_->Init();
  m_HttpManager_->Init();
  m_UIRoot_->Init();
  m_WindowManager_->Init();
  m_MissionManager_->Init();
  m_AdManager_->Init();
  m_SoundManager_->Init();
  // The open room is kept across runs; the start window asks it which level has one.
  m_RoomSnapshot_ = go->addComponent<RoomSnapshot>();
  m_RoomSnapshot_->Init();

  m_WindowStart_ = m_WindowManager_->OpenWindow<Window_Start>(WindowName::Window_Start);

  // The scene carries the console disabled; --console or F12 shows it.
  if (auto* console = dynamic_cast<LogToScreen*>(eng::Registry::firstOfType("LogToScreen", true))) {
    if (eng::app::options().console) console->setEnabled(true);
    // The listener can outlive the console, so it holds a weak reference and does nothing once the
    // console is gone.
    eng::Weak<LogToScreen> w(console);
    eng::input::addKeyListener([w](int key, bool, bool) {
      if (key == SDLK_F12)
        if (LogToScreen* c = w.get()) c->setEnabled(!c->enabled());
    });
  }
}

// With a room of Mission3 saved, choosing Mission3 resumes it; choosing Mission5 discards that
// room and opens Mission5 fresh.
void GameManager::StartMission(MissionName name) {
  if (m_RoomSnapshot_ && m_RoomSnapshot_->SavedMission() == name) {
    ResumeMission(name);
    return;
  }
  // One room is kept: starting another level lets the saved one go.
  if (m_RoomSnapshot_) m_RoomSnapshot_->Discard();
  m_MissionManager_->OpenMission<MissionBase>(name);
  m_WindowManager_->CloseWindow(WindowName::Window_Start);
  m_UIRoot_->MissionStart();
  // Follows OpenMission, so that the room kept from here on is the new level's.
  if (m_RoomSnapshot_) m_RoomSnapshot_->Touch();
}

// Called from StartMission once it has found a saved room, so m_RoomSnapshot_ is not null here and
// is used without a test.
void GameManager::ResumeMission(MissionName name) {
  MissionBase* level = m_MissionManager_->OpenMission<MissionBase>(name);
  m_WindowManager_->CloseWindow(WindowName::Window_Start);
  m_UIRoot_->MissionStart();
  // Two cases end here: no level opened, so there is nothing to restore into, or the room was put
  // back. Only a level that opened but did not take the room goes on.
  if (!level || m_RoomSnapshot_->Resume(level)) return;
  // The level is closed and opened a second time so that nothing a failed Resume may have left in
  // it stays. The discard in between keeps the same room from being tried again.
  m_MissionManager_->CloseMissionNow();
  m_RoomSnapshot_->Discard();
  m_MissionManager_->OpenMission<MissionBase>(name);
  m_UIRoot_->MissionStart();
  m_RoomSnapshot_->Touch();
}

// Records no progress: a level counts as finished only through GoNext, so leaving this way unlocks
// nothing.
void GameManager::BackToStart() {
  // Leaving through the home button (or after the last level) lets the room go.
  if (m_RoomSnapshot_) m_RoomSnapshot_->Discard();
  m_MissionManager_->CloseMissionNow();
  m_WindowManager_->OpenWindow<Window_Start>(WindowName::Window_Start);
  // A level that never opened (its template missing or refused) never made the bag.
  if (m_WindowManager_->m_windowDic.count(WindowName::Window_Bag)) m_WindowManager_->CloseWindow(WindowName::Window_Bag);
  m_UIRoot_->BackToStart();
}

// The room is done the moment its exit is taken: the progress and the event are
// recorded at once (quitting during the escape beat loses nothing); the next room,
// or the congratulation after the last one, follows the beat.
void GameManager::GoNext() {
  MissionBase* now = m_MissionManager_->m_MissionNow();
  if (!now) return;  // no level open: nothing to finish
  if (m_UIRoot_->EscapePlaying()) return;  // the exit tapped again during the beat
  // Serves as the next level's zero-based index and as the finished level's number counted from 1:
  // leaving Mission3 (value 2) gives 3, which is Mission4 as a MissionName. When no such level
  // exists, kGameFinishedKey is set instead of an unlock key.
  int next = int(now->m_MissionName()) + 1;
  // The progress first: a run that ends between the two never reports a level
  // finished whose successor it did not unlock.
  KeyValueStore::instance().setInt(IsMissionName(next) ? MissionNameText(MissionName(next)) : kGameFinishedKey, 1);
  eng::analytics::customEvent("mission_finished", {{"mission_index", next}});
  // A finished room is not resumed: it goes at the tap, with the progress, so a
  // kill during the beat brings back no room that was already left. The next
  // level's room is kept from its start, once the beat has opened it.
  if (m_RoomSnapshot_) m_RoomSnapshot_->Discard();
  // The callbacks run after the beat, when this manager may be gone, so they hold a weak reference
  // and test it first.
  eng::Weak<GameManager> self(this);
  if (!IsMissionName(next)) {
    // After the last level the room is not closed here; that is left to BackToStart.
    m_UIRoot_->PlayEscape(next, false, [self] {
      if (GameManager* g = self.get()) g->m_UIRoot_->ShowCongratulation();
    });
    return;
  }
  if (m_WindowStart_) m_WindowStart_->UnLockMission(next);
  m_UIRoot_->PlayEscape(next, true, [self, next] {
    GameManager* g = self.get();
    if (!g) return;
    // The finished level stays open during the beat and is closed only now, just before its
    // successor opens. Touch comes after the opening, so it concerns the new room.
    g->m_MissionManager_->CloseMissionNow();
    g->m_MissionManager_->OpenMission<MissionBase>(MissionName(next));
    g->m_UIRoot_->NewMission(MissionName(next));
    if (g->m_RoomSnapshot_) g->m_RoomSnapshot_->Touch();
    g->m_WindowManager_->OpenRectBanner();
  });
}

// Reads back what GoNext wrote: Mission3 is finished when "Mission4" is set, and the last level,
// having no successor, when kGameFinishedKey is set.
bool IsMissionFinished(MissionName m) {
  int i = int(m);
  if (IsMissionName(i + 1)) return KeyValueStore::instance().getInt(MissionNameText(MissionName(i + 1)), 0) != 0;
  return KeyValueStore::instance().getInt(kGameFinishedKey, 0) != 0;
}

// ---------------------------------------------------------------- LanguageManager

void LanguageManager::Init() {
  s_Instance = this;
  auto text = eng::res::loadText(AppConst::TextsPath + "LanguageText");
  std::string err;
  // Neither a missing nor an unreadable file stops the start: the table stays empty and each
  // GetText logs an error.
  if (!text) {
    eng::log::error("Texts/LanguageText not found");
  } else if (!eng::readRecord(*text, m_infos, &err)) {
    // Drops whatever the failed read may have left, so no half-read rows reach the table.
    m_infos = {};
  }
  int column = GetNowLanguage();
  // A broken row is a content error: it is logged and skipped, so the rest of
  // the file still works. A repeated key keeps its first row.
  for (auto& row : m_infos.Infos) {
    // The column can be as high as 6, so shorter rows must be skipped before Texts[column] is
    // read. A row with more than 7 texts passes here, though LanguageTextProblems reports it.
    if (row.Texts.size() < 7) {
      eng::log::error("LanguageText: row '" + row.ID + "' has " + std::to_string(row.Texts.size()) + " texts instead of 7; skipped");
      continue;
    }
    if (!m_nowLangeDic.emplace(row.ID, row.Texts[column]).second)
      eng::log::error("LanguageText: key '" + row.ID + "' is repeated; the first row is kept");
  }
}

// Searches only the column chosen in Init. An unknown key gives an empty string, so callers get no
// other sign of it than the log.
std::string LanguageManager::GetText(const std::string& id) {
  auto it = m_nowLangeDic.find(id);
  if (it != m_nowLangeDic.end()) return it->second;
  eng::log::error("Language Not Found");
  return {};
}

// Works on its own LanguageInfos and needs no LanguageManager. Only an unreadable text ends it
// early; otherwise it goes on collecting, and one row can add several lines.
std::vector<std::string> LanguageTextProblems(const std::string& text) {
  const std::string file = AppConst::TextsPath + "LanguageText";
  std::vector<std::string> out;
  LanguageInfos infos;
  std::string err;
  if (!eng::readRecord(text, infos, &err)) return {file + ": " + err};
  if (infos.Infos.empty()) out.push_back(file + ": no rows in \"Infos\"");
  // Holds the index of the first row with each ID, so a repeat can point to it: an ID in rows 4
  // and 9 is reported for row 9 as "first in Infos[4]".
  std::map<std::string, size_t> seen;
  for (size_t i = 0; i < infos.Infos.size(); ++i) {
    const LanguageInfo& row = infos.Infos[i];
    std::string where = file + ": Infos[" + std::to_string(i) + "] '" + row.ID + "'";
    if (row.ID.empty()) out.push_back(where + ": empty ID");
    if (row.Texts.size() != 7) out.push_back(where + ": " + std::to_string(row.Texts.size()) + " texts instead of 7");
    auto [it, fresh] = seen.emplace(row.ID, i);
    if (!fresh) out.push_back(where + ": ID repeated (first in Infos[" + std::to_string(it->second) + "])");
  }
  // This list is written out by hand: a new TextID must be added here too, or a missing row for it
  // goes unnoticed.
  for (TextID id : {TextID::Start, TextID::Levels, TextID::Continue, TextID::CloseMissionText, TextID::Yes, TextID::Cancel, TextID::Ok, TextID::Appraise,
                    TextID::TrappedTitle, TextID::Watch, TextID::Trapped, TextID::FreeTip, TextID::FullTip, TextID::Congratulations,
                    TextID::OverMission, TextID::NoAd, TextID::RoomEscaped, TextID::UrlNotOpened, TextID::VideoAd,
                    TextID::VideoRewardIn, TextID::VideoRewardEarned, TextID::VideoSkip, TextID::VideoClose,
                    TextID::SaveDiskFull, TextID::SaveCannotWrite, TextID::SaveUnreadable, TextID::Settings, TextID::SettingSound,
                    TextID::SettingSpeed, TextID::SettingReadAloud, TextID::SettingTextSize, TextID::On, TextID::Off,
                    TextID::SpeedNormal, TextID::SpeedFast, TextID::SpeedInstant})
    if (!seen.count(TextKey(id))) out.push_back(file + ": no row for the fixed text " + TextKey(id));
  return out;
}

// The result is both the column in a row's Texts and the index into the tags in GetNowLanguageTag,
// so all three must keep the order zh, en, de, ru, fr, ja, ko. Every other language falls back to
// 1, English.
int LanguageManager::GetNowLanguage() {
  const std::string lang = eng::systemLanguage().language;
  if (lang == "zh") return 0;
  if (lang == "de") return 2;
  if (lang == "ru") return 3;
  if (lang == "fr") return 4;
  if (lang == "ja") return 5;
  if (lang == "ko") return 6;
  return 1;
}

std::string LanguageManager::GetNowLanguageTag() {
  static const char* tags[] = {"zh", "en", "de", "ru", "fr", "ja", "ko"};
  return tags[GetNowLanguage()];
}

// ---------------------------------------------------------------- SoundManager

void SoundManager::Init() {
  Instance = this;
  eng::GameObject* go = gameObject();
  m_AL = go->addComponent<eng::AudioListener>();
  m_ASBGM = go->addComponent<eng::AudioSource>();
  m_ASEffect = go->addComponent<eng::AudioSource>();
  m_ASVoice = go->addComponent<eng::SpeechSource>();
  m_ACs.clear();
  // Clips are used by position: 0 music, 1 click, 2 pick-up chime, 3 escape chime. Positions
  // follow the listing and count only clips that loaded, so adding or renaming a file can change
  // which sound is which.
  for (auto& file : eng::res::listFolder("Sounds", {".wav", ".ogg"}))
    if (auto clip = eng::audio::loadClip(file)) m_ACs.push_back(clip);
  // Too few clips is logged but not fatal, since the effect methods check the count before taking
  // theirs.
  if (m_ACs.size() < 3) eng::log::error("Sounds/ must hold the music, the click and the chime");
  if (!m_ACs.empty()) m_ASBGM->setClip(m_ACs[0]);
  m_ASBGM->setLoop(true);
  Play();
}

void SoundManager::Play() {
  if (AppConst::IsOpenSound && m_ASBGM) m_ASBGM->play();
}
// Does not test IsOpenSound, because SetOpen has already cleared it when it calls this.
void SoundManager::Stop() {
  if (m_ASBGM) m_ASBGM->pause();
}
void SoundManager::PlayButtonEffect() {
  if (AppConst::IsOpenSound && m_ASEffect && m_ACs.size() > 1) m_ASEffect->playOneShot(m_ACs[1]);
}
void SoundManager::PlayGetItem() {
  // m_PlayItemSound silences the pick-up chime alone; the click and the escape chime ignore it.
  if (AppConst::IsOpenSound && m_PlayItemSound && m_ASEffect && m_ACs.size() > 2) m_ASEffect->playOneShot(m_ACs[2]);
}

void SoundManager::SetOpen(bool on) {
  // Must be set before Play(), which does nothing while the flag is false.
  AppConst::IsOpenSound = on;
  eng::KeyValueStore::instance().setInt("Sound", on ? 1 : 0);
  if (on) {
    Play();
  } else {
    Stop();
    // Stop() pauses only the music, so the voice has to be stopped separately. An effect already
    // playing runs to its end.
    StopVoice();
  }
}

void SoundManager::Speak(const std::string& text) {
  // Speech needs the sound switch as well as read aloud, so switching sound off silences it
  // without changing the read-aloud setting.
  if (!AppConst::IsOpenSound || !AppConst::IsReadAloud || !m_ASVoice || !LanguageManager::Instance()) return;
  m_ASVoice->say(eng::rich::stripTags(text), LanguageManager::Instance()->GetNowLanguageTag());
}

void SoundManager::StopVoice() {
  if (m_ASVoice) m_ASVoice->stop();
}

bool SoundManager::IsSpeaking() const { return m_ASVoice && m_ASVoice->speaking(); }

void SoundManager::PlayEscape() {
  if (!AppConst::IsOpenSound || !m_ASEffect || m_ACs.size() < 3) return;
  // The count check above also covers the fallback: with exactly 3 clips, index 2 is the last.
  m_ASEffect->playOneShot(m_ACs[m_ACs.size() > 3 ? 3 : 2]);
}

void UIPlaySound::onPointerClick(const eng::PointerEvent&) {
  if (SoundManager::Instance) SoundManager::Instance->PlayButtonEffect();
}

namespace {
// The value itself does not matter; its initialiser runs at program start and registers the types
// by name. Enum names count from 1 and values from 0, as in MissionNameText.
const bool kRegistered = [] {
  eng::registerEnum<MissionName>("MissionName", {{"Mission1", 0}, {"Mission2", 1}, {"Mission3", 2}, {"Mission4", 3}, {"Mission5", 4},
                                                 {"Mission6", 5}, {"Mission7", 6}, {"Mission8", 7}, {"Mission9", 8}, {"Mission10", 9}});
  eng::TypeBuilder<GameManager>("GameManager")
      .readonly("m_WindowStart", [](GameManager* g) -> eng::Component* { return g->m_WindowStart(); });
  eng::TypeBuilder<LanguageManager>("LanguageManager");
  eng::TypeBuilder<SoundManager>("SoundManager")
      .field("m_PlayItemSound", &SoundManager::m_PlayItemSound)
      .readonly("m_IsSpeaking", [](SoundManager* s) { return s->IsSpeaking(); });
  eng::TypeBuilder<UIPlaySound>("UIPlaySound");
  eng::TypeBuilder<HttpRequestManager>("HttpRequestManager");
  // Applies the stricter check to the file that LanguageManager::Init reads, handing back problems
  // as lines instead of skipping rows.
  eng::prefab::addContentCheck([](std::vector<std::string>& problems) {
    auto text = eng::res::loadText(AppConst::TextsPath + "LanguageText");
    if (!text) {
      problems.push_back(AppConst::TextsPath + "LanguageText: not found");
      return;
    }
    for (auto& p : LanguageTextProblems(*text)) problems.push_back(p);
  });
  return true;
}();
}  // namespace
