/*
 * Plays a timed cutscene as one coroutine over a tree of graphics. Play resets what an earlier run
 * left behind, makes the parts transparent and starts Run, which steps through the fades and the
 * door swing. Both the natural end and a tap go through Finish, which stops the motion,
 * deactivates the object and calls the stored callback. m_Playing guards both ends: Play is
 * ignored during a run, and Finish acts once per run.
 */
#include "game/ui/escape_beat.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/registry.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_tween.h"
#include "game/core/managers.h"
#include "game/ui/extension.h"

using namespace eng;

namespace {
constexpr float kFadeIn = 0.25f;    // veil and card come up
constexpr float kSwingAt = 0.15f;   // the door starts to open, with the chime
constexpr float kSwing = 0.75f;
constexpr float kTitleAt = 0.35f;
constexpr float kFadeOut = 0.35f;   // into black, or away
constexpr float kOpenWidth = 0.14f; // of the closed leaf's width: seen nearly edge-on
constexpr float kVeil = 0.78f;      // how far the finished room dims behind the door
const Color kTurnedAway{0.72f, 0.72f, 0.72f, 1};  // the leaf's face leaves the light

void collect(GameObject* g, std::vector<Graphic*>& out) {
  for (auto& c : g->components())
    if (auto* gr = dynamic_cast<Graphic*>(c.get())) out.push_back(gr);
  for (GameObject* ch : g->children()) collect(ch, out);
}
}  // namespace

void EscapeBeat::Play(int number, bool toBlack, Action done) {
  if (m_Playing) return;
  m_Playing = true;
  m_ToBlack = toBlack;
  m_Done = std::move(done);
  GameObject* go = gameObject();
  go->setAsLastSibling();
  go->setActive(true);
  if (m_Door) {
    RectTransform* leaf = m_Door->rectTransform();
    // Measured once and kept, since a finished run leaves the leaf narrowed: a leaf 200 wide ends
    // at 28, and measuring that on the next play would shrink the door again.
    if (m_DoorWidth <= 0) m_DoorWidth = leaf->sizeDelta().x;
    tween::kill(leaf);
    leaf->setSizeDelta({m_DoorWidth, leaf->sizeDelta().y});
  }
  std::vector<Graphic*> parts;
  collect(go, parts);
  for (Graphic* g : parts) {
    tween::kill(g);
    g->setAlpha(0);
  }
  // An earlier run may have left the door tinted kTurnedAway, which resetting alpha alone would
  // not undo.
  if (m_Door) m_Door->setColor({1, 1, 1, 0});
  Extension::SetText(m_Title, TextID::RoomEscaped, std::to_string(number));
  startRoutine(Run(), "Run");
}

Routine EscapeBeat::Run() {
  std::vector<Graphic*> parts;
  collect(gameObject(), parts);
  // The three excluded parts have their own cues: the veil stops at kVeil, the title waits for
  // kTitleAt and the curtain for the ending.
  for (Graphic* g : parts)
    if (g != m_Veil && g != m_Curtain && g != m_Title) ui::fade(g, 1, kFadeIn);
  if (m_Veil) ui::fade(m_Veil, kVeil, kFadeIn);
  co_await waitSeconds(kSwingAt);
  if (SoundManager::Instance) SoundManager::Instance->PlayEscape();
  if (m_Door) {
    RectTransform* leaf = m_Door->rectTransform();
    ui::sizeDelta(leaf, {m_DoorWidth * kOpenWidth, leaf->sizeDelta().y}, kSwing);
    ui::color(m_Door, kTurnedAway, kSwing);
  }
  co_await waitSeconds(kTitleAt - kSwingAt);
  if (m_Title) ui::fade(m_Title, 1, kFadeIn);
  // With m_Length 1.5 this waits 0.8 s, so the ending starts at 1.15 s and is over at 1.5 s.
  // Lengths under 0.7 s clamp to no wait, which makes 0.7 s the shortest run without a skip.
  co_await waitSeconds(std::max(0.f, m_Length - kFadeOut - kTitleAt));
  // Without a curtain the beat clears away even when black was asked for.
  if (m_ToBlack && m_Curtain) {
    ui::fade(m_Curtain, 1, kFadeOut);
  } else {
    for (Graphic* g : parts)
      if (g != m_Curtain) ui::fade(g, 0, kFadeOut);
  }
  co_await waitSeconds(kFadeOut);
  Finish();
}

void EscapeBeat::Btn_Skip() {
  if (m_Playing) Finish();
}

void EscapeBeat::Finish() {
  if (!m_Playing) return;
  m_Playing = false;
  stopRoutine("Run");
  std::vector<Graphic*> parts;
  collect(gameObject(), parts);
  for (Graphic* g : parts) tween::kill(g);
  // The swing is a tween on the RectTransform, so killing the tweens of the graphics does not
  // reach it.
  if (m_Door) tween::kill(m_Door->rectTransform());
  gameObject()->setActive(false);
  // Moved out and called last, with m_Playing already false, so the callback may itself call Play
  // without its new m_Done being wiped here.
  Action done = std::move(m_Done);
  m_Done = nullptr;
  if (done) done();
}

namespace {
const bool kRegistered = [] {
  TypeBuilder<EscapeBeat>("EscapeBeat")
      .field("m_Veil", &EscapeBeat::m_Veil)
      .field("m_Door", &EscapeBeat::m_Door)
      .field("m_Title", &EscapeBeat::m_Title)
      .field("m_Curtain", &EscapeBeat::m_Curtain)
      .field("m_Length", &EscapeBeat::m_Length)
      .readonly("m_Playing", [](EscapeBeat* b) { return b->Playing(); })
      .method("Btn_Skip", &EscapeBeat::Btn_Skip);
  return true;
}();
}  // namespace
