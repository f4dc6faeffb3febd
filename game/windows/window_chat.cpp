#include "game/windows/window_chat.h"

#include <algorithm>

#include "engine/app/automation.h"
#include "engine/core/registry.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/ui_tween.h"
#include "game/core/managers.h"
#include "game/core/settings.h"
#include "game/mission/mission.h"

using namespace eng;

namespace {
// The listener steps back: the portrait fades part way, keeping its colours (a grey
// tint would darken the skin and seem to change it between lines).
const Color kListener{1, 1, 1, 0.65f};

// Both sides without portrait, plate or name, no line, no script: what a closed window
// shows and what every script starts from.
void ResetView(Window_Chat& w) {
  for (int i = 0; i < 2; ++i) {
    tween::kill(w.m_ChacaterImages[i]);
    if (RectTransform* plate = w.m_ChacaterNameBgTrans[i]) {
      tween::kill(plate);
      plate->setSizeDelta({0, plate->sizeDelta().y});
    }
    w.m_ChacaterImages[i]->setColor({1, 1, 1, 0});
    w.m_ChacaterImages[i]->setSprite(nullptr);
    w.m_ChacaterNames[i]->setText("");
  }
  tween::kill(w.m_ContentText);  // a line still typing would write on
  w.m_ContentText->setText("");
  w.m_ContentText->visibleCharacters_ = -1;
  w.m_datas.reset();
  w.m_nowIndex = 0;
  w.m_chacaterIndex = 1;
  w.m_isTypeWord = false;
}
}  // namespace

void Window_Chat::Init(WindowManager* manager, WindowName name) {
  WindowBase::Init(manager, name);
  for (int i = 0; i < 2; ++i) {
    GameObject* parent = m_ChacaterNames[i] ? m_ChacaterNames[i]->gameObject()->parent() : nullptr;
    m_ChacaterNameBgTrans[i] = parent ? parent->rect() : nullptr;
  }
  if (m_CursorTrans) {
    m_CursorTween = ui::anchorPosY(m_CursorTrans, -80, 0.5f);
    m_CursorTween->setEase(Ease::Linear)->setLoops(-1, LoopType::Yoyo)->setAutoKill(false);
    m_CursorTween->pause();
  }
  if (m_ChacaterNameBgTrans[0]) m_NameBgHeight = m_ChacaterNameBgTrans[0]->size().y;
}

// A script without lines finishes at once: the finished action passed with it
// runs when the window closes, as for any other script.
void Window_Chat::OpenWindow(const ChatDatas& datas, Action FinishedCallBack) {
  ChatDatas script = datas;  // taken first: the reset below forgets the script being played
  if (!gameObject()->activeSelf()) Open();
  // A script still playing (the player left a level mid-dialogue) gives way to the new
  // one, from the same clean window a close leaves: otherwise the earlier speakers'
  // portraits and names would stay on screen beside the new ones.
  if (m_datas || m_isBegin) {
    stopRoutine("DelayStart");
    ResetView(*this);
    m_isBegin = false;
  }
  m_FinishedCallBack = std::move(FinishedCallBack);
  if (script.m_NPCChatData.empty()) {
    m_manager_->CloseWindow(WindowName::Window_Chat);
    return;
  }
  if (m_CursorTween) m_CursorTween->play();
  m_datas = std::move(script);
  startRoutine(DelayStart(), "DelayStart");
}

Routine Window_Chat::DelayStart() {
  co_await nextFrame();
  co_await waitUntil([this] { return !Covered(); });
  SetContentText();
  m_isBegin = true;
}

bool Window_Chat::Covered() const { return m_manager_ && m_manager_->IsShown(WindowName::Window_RectBanner); }

void Window_Chat::update() {
  // Read aloud: a tap that came while the line was still spoken goes on when the voice ends.
  if (m_WaitVoice && !(SoundManager::Instance && SoundManager::Instance->IsSpeaking())) NextLine();
  if (!m_isTypeWord || !m_TypeTween) return;
  bool hold = Covered();
  if (hold == m_typingHeld) return;
  m_typingHeld = hold;
  if (hold) m_TypeTween->pause();
  else m_TypeTween->play();
}

void Window_Chat::SetContentText(bool speak) {
  if (!m_datas || m_nowIndex >= int(m_datas->m_NPCChatData.size())) return;
  const ChatData& line = m_datas->m_NPCChatData[m_nowIndex];
  int S = line.m_NPCIndex;
  LanguageManager* lm = LanguageManager::Instance();
  std::string N = (S >= 0 && S < int(m_datas->m_NPCNamesId.size())) ? lm->GetText(m_datas->m_NPCNamesId[S]) : std::string();
  if (S >= 0 && S < int(m_datas->m_NPCSprites.size())) {
    if (m_ChacaterNames[m_chacaterIndex]->text() != N) m_chacaterIndex = 1 - m_chacaterIndex;
    int side = m_chacaterIndex, other = 1 - side;
    m_ChacaterNames[side]->setText(N);
    tween::kill(m_ChacaterImages[0]);
    tween::kill(m_ChacaterImages[1]);
    if (m_ChacaterNameBgTrans[side]) tween::kill(m_ChacaterNameBgTrans[side]);
    Image* portrait = m_ChacaterImages[side];
    portrait->setSprite(m_datas->m_NPCSprites[S]);
    ui::color(portrait, Color::white(), 0.5f);
    portrait->setNativeSize();
    if (m_ChacaterImages[other]->sprite()) ui::color(m_ChacaterImages[other], kListener, 0.5f);
    if (RectTransform* plate = m_ChacaterNameBgTrans[side])
      ui::sizeDelta(plate, {m_ChacaterNames[side]->preferredWidth() + 40, plate->sizeDelta().y}, 0.25f);
  } else {
    m_ChacaterNames[0]->setText(N);
    m_ChacaterNames[1]->setText("");
    for (int i = 0; i < 2; ++i) {
      tween::kill(m_ChacaterImages[i]);
      ui::fade(m_ChacaterImages[i], 0, 0.5f);
      if (RectTransform* plate = m_ChacaterNameBgTrans[i])
        ui::sizeDelta(plate, {m_ChacaterNames[i]->preferredWidth(), m_NameBgHeight}, 0.25f);
    }
    m_chacaterIndex = 1;
  }
  // The whole line is laid out first and revealed character by character, so a word
  // that will not fit starts on the next line rather than jumping there half typed.
  std::string T = lm->GetText(line.m_NPCTextId);
  tween::kill(m_ContentText);
  m_ContentText->setText(T);
  float pace = Settings::TypingFactor();  // the player's dialogue speed
  m_TypeTween = ui::reveal(m_ContentText, m_PerWordSpeed * pace * float(rich::visibleLength(T)));
  m_TypeTween->onComplete([this] { m_isTypeWord = false; });
  m_typingHeld = false;
  m_isTypeWord = true;
  ++m_nowIndex;
  if (pace == 0) m_TypeTween->complete(true);
  m_WaitVoice = false;
  if (speak) SoundManager::Instance->Speak(T);
}

void Window_Chat::ResumeAt(const ChatDatas& datas, int nowIndex, bool typing) {
  OpenWindow(datas, nullptr);
  if (!m_datas || nowIndex <= 0) return;  // no line shown yet: the delayed start shows the first
  stopRoutine("DelayStart");
  int lines = std::min(nowIndex, int(m_datas->m_NPCChatData.size()));
  for (int i = 0; i < lines; ++i) {
    SetContentText(i + 1 == lines);  // only the line left on screen is read aloud
    if (i + 1 == lines && typing) break;
    for (int side = 0; side < 2; ++side) {
      tween::complete(m_ChacaterImages[side], true);
      tween::complete(m_ChacaterNameBgTrans[side], true);
    }
    tween::complete(m_ContentText, true);
  }
  m_isBegin = true;
}

bool Window_Chat::Plays(const ChatDatas& datas) const {
  if (!gameObject()->activeSelf() || !m_datas) return false;
  const ChatDatas& a = *m_datas;
  if (a.m_NPCNamesId != datas.m_NPCNamesId || a.m_NPCChatData.size() != datas.m_NPCChatData.size()) return false;
  for (size_t i = 0; i < a.m_NPCChatData.size(); ++i)
    if (a.m_NPCChatData[i].m_NPCIndex != datas.m_NPCChatData[i].m_NPCIndex ||
        a.m_NPCChatData[i].m_NPCTextId != datas.m_NPCChatData[i].m_NPCTextId)
      return false;
  return true;
}

void Window_Chat::Btn_ContentClick() {
  if (!m_isBegin) return;
  if (m_isTypeWord) {
    if (m_TypeTween) m_TypeTween->complete(true);
    m_isTypeWord = false;
    return;
  }
  // Read aloud: the next line waits for the voice to finish this one; a second tap
  // does not wait.
  if (SoundManager::Instance->IsSpeaking() && !m_WaitVoice) {
    m_WaitVoice = true;
    return;
  }
  NextLine();
}

void Window_Chat::NextLine() {
  m_WaitVoice = false;
  SoundManager::Instance->StopVoice();
  if (m_datas && m_nowIndex < int(m_datas->m_NPCChatData.size())) SetContentText();
  else m_manager_->CloseWindow(WindowName::Window_Chat);
}

void Window_Chat::Close() {
  ResetView(*this);
  m_WaitVoice = false;
  if (SoundManager::Instance) SoundManager::Instance->StopVoice();
  if (m_CursorTween) m_CursorTween->pause();
  // Taken before running: the action runs once, and never again for a later script.
  Action done = std::move(m_FinishedCallBack);
  m_FinishedCallBack = nullptr;
  if (done) done();
  m_isBegin = false;
  WindowBase::Close();
}

namespace {
// replay-dialogue: the open level's opening dialogue once more from its first
// line, typing. A level's play script starts from that state, as a tap on
// Start leaves it; after a finished level the script's last wait has already
// let the next level's first line finish.
bool replayDialogueCommand(const std::vector<std::string>&, const std::string&, std::vector<std::string>& next, std::string& error) {
  MissionManager* missions = MissionManager::Instance();
  MissionBase* level = missions ? missions->m_MissionNow() : nullptr;
  if (!level || !level->m_Chat() || level->m_ChatDatas.empty()) {
    error = "no level with an opening dialogue is open";
    return false;
  }
  level->m_Chat()->OpenWindow(level->m_ChatDatas[0], nullptr);
  next.push_back("frames 2");
  return true;
}

const bool kRegistered = [] {
  automation::registerCommand("replay-dialogue", replayDialogueCommand);
  TypeBuilder<Window_Chat, WindowBase>("Window_Chat")
      .field("m_ChacaterImages", &Window_Chat::m_ChacaterImages)
      .field("m_ChacaterNames", &Window_Chat::m_ChacaterNames)
      .field("m_ContentText", &Window_Chat::m_ContentText)
      .field("m_CursorTrans", &Window_Chat::m_CursorTrans)
      .field("m_PerWordSpeed", &Window_Chat::m_PerWordSpeed)
      .readonly("m_nowIndex", [](Window_Chat* c) { return c->m_nowIndex; })
      .readonly("m_chacaterIndex", [](Window_Chat* c) { return c->m_chacaterIndex; })
      .readonly("m_isTypeWord", [](Window_Chat* c) { return c->m_isTypeWord; })
      .readonly("m_isBegin", [](Window_Chat* c) { return c->m_isBegin; })
      .readonly("m_WaitVoice", [](Window_Chat* c) { return c->m_WaitVoice; })
      .method("Btn_ContentClick", &Window_Chat::Btn_ContentClick);
  return true;
}();
}  // namespace
