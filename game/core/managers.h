// The game shell's managers: bootstrap, localisation, sound, web requests.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/audio_components.h"
#include "engine/audio/speech.h"
#include "engine/core/game_object.h"
#include "engine/platform/base64.h"
#include "engine/platform/json_record.h"
#include "engine/platform/log.h"
#include "engine/platform/web_await.h"
#include "game/core/text_id.h"
#include "game/mission/mission_name.h"

class WindowManager;
class MissionManager;
class AdManager;
class HttpRequestManager;
class LanguageManager;
class UIRoot;
class SoundManager;
class Window_Start;
class RoomSnapshot;

class GameManager : public eng::Component {
 public:
  static GameManager* Instance() { return s_Instance; }
  // Every singleton forgets itself when its object goes (a scene reload, a test).
  ~GameManager() override { if (s_Instance == this) s_Instance = nullptr; }
  void start() override;  // the start routine
  void StartMission(MissionName name);
  void BackToStart();
  void GoNext();

  WindowManager* m_WindowManager() const { return m_WindowManager_; }
  MissionManager* m_MissionManager() const { return m_MissionManager_; }
  AdManager* m_AdManager() const { return m_AdManager_; }
  HttpRequestManager* m_HttpManager() const { return m_HttpManager_; }
  LanguageManager* m_LanguageManager() const { return m_LanguageManager_; }
  UIRoot* m_UIRoot() const { return m_UIRoot_; }
  SoundManager* m_SoundManager() const { return m_SoundManager_; }
  Window_Start* m_WindowStart() const { return m_WindowStart_; }
  RoomSnapshot* m_RoomSnapshot() const { return m_RoomSnapshot_; }

 private:
  // Opens the level whose room is saved and puts the room back; when it does
  // not fit, the level opens fresh.
  void ResumeMission(MissionName name);
  static inline GameManager* s_Instance = nullptr;
  WindowManager* m_WindowManager_ = nullptr;
  MissionManager* m_MissionManager_ = nullptr;
  AdManager* m_AdManager_ = nullptr;
  HttpRequestManager* m_HttpManager_ = nullptr;
  LanguageManager* m_LanguageManager_ = nullptr;
  UIRoot* m_UIRoot_ = nullptr;
  SoundManager* m_SoundManager_ = nullptr;
  Window_Start* m_WindowStart_ = nullptr;
  RoomSnapshot* m_RoomSnapshot_ = nullptr;
};

struct LanguageInfo {
  std::string ID;
  std::vector<std::string> Texts;
  template <class V> void fields(V& v) { v("ID", ID); v("Texts", Texts); }
};
struct LanguageInfos {
  std::vector<LanguageInfo> Infos;
  template <class V> void fields(V& v) { v("Infos", Infos); }
};

// The localisation file's invariants: it reads as LanguageInfos, every row has
// a non-empty ID and seven texts, no ID is repeated, and every fixed text
// (TextID) has a row. One line per problem, naming the file; none when sound.
std::vector<std::string> LanguageTextProblems(const std::string& text);

class LanguageManager : public eng::Component {
 public:
  static LanguageManager* Instance() { return s_Instance; }
  ~LanguageManager() override { if (s_Instance == this) s_Instance = nullptr; }
  void Init();
  std::string GetText(const std::string& id);
  int GetNowLanguage();
  // The language of the texts shown, as a tag ("zh", "en", ... "ko"): what read aloud speaks.
  std::string GetNowLanguageTag();
  LanguageInfos m_infos;
  std::map<std::string, std::string> m_nowLangeDic;

 private:
  static inline LanguageManager* s_Instance = nullptr;
};

class SoundManager : public eng::Component {
 public:
  static inline SoundManager* Instance = nullptr;
  ~SoundManager() override { if (Instance == this) Instance = nullptr; }
  void Init();
  void Play();
  void Stop();
  void PlayButtonEffect();
  void PlayGetItem();
  // The sound switch: AppConst, the "Sound" key, the music (and the voice when off).
  void SetOpen(bool on);
  // Read aloud: a line or a dialog's text spoken in the language shown, when sound
  // and read aloud are on. Markup is not spoken.
  void Speak(const std::string& text);
  void StopVoice();
  bool IsSpeaking() const;
  // The door swings open: the escape chime (clip 3), or the pick-up chime where the
  // folder has no fourth clip.
  void PlayEscape();
  eng::AudioListener* m_AL = nullptr;
  eng::AudioSource* m_ASBGM = nullptr;
  eng::AudioSource* m_ASEffect = nullptr;
  eng::SpeechSource* m_ASVoice = nullptr;
  std::vector<eng::audio::ClipPtr> m_ACs;
  bool m_PlayItemSound = true;
};

// Content attaches it to tappable elements that should click.
class UIPlaySound : public eng::Component {
 public:
  unsigned pointerHandlers() const override { return eng::kHandlesClick; }
  void onPointerClick(const eng::PointerEvent&) override;
};

class HttpRequestManager : public eng::Component {
 public:
  static HttpRequestManager* Instance() { return s_Instance; }
  ~HttpRequestManager() override { if (s_Instance == this) s_Instance = nullptr; }
  void Init() { s_Instance = this; }
  // GET url; the answer is Base64 of a UTF-8 JSON object decoded into a T.
  // With FailedToDo, a failed request still calls back with a default T.
  template <class T> void Request(const std::string& url, std::function<void(T)> finishCallBack, bool FailedToDo) {
    startRoutine(RequestCoroutine<T>(url, std::move(finishCallBack), FailedToDo));
  }
  template <class T> eng::Routine RequestCoroutine(std::string url, std::function<void(T)> finishCallBack, bool FailedToDo) {
    // A named awaitable: g++ 12 mishandles non-trivial temporaries inside co_await.
    eng::WebGet get = eng::webGet(url);
    eng::WebResult r = co_await get;
    T record{};
    if (r.ok && r.error.empty()) {
      std::string err;
      auto text = eng::base64Decode(r.body, &err);
      if (!text) co_return;  // logged by the decoder; no callback
      eng::log::info("Receive:" + *text);
      if (!eng::readRecord(*text, record, &err)) co_return;  // logged by the reader
    } else if (!FailedToDo) {
      co_return;
    }
    if (finishCallBack) finishCallBack(record);
  }

 private:
  static inline HttpRequestManager* s_Instance = nullptr;
};
