/*
 * Outlines the tappable spots of the open level for a moment, on a long press on the background,
 * the space key or the reveal-hotspots command. Each route ends in Reveal(), which clears the
 * outlines on show, collects the spots afresh, builds their bars and starts one tween. The tween
 * feeds Draw() an alpha at each step and calls Hide() when it completes. Spot positions are read
 * once per reveal, so an outline does not follow an element that moves meanwhile.
 */
#include "game/ui/hotspot_reveal.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/app/automation.h"
#include "engine/core/registry.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/mission/mission.h"
#include "game/ui/tap_targets.h"

using namespace eng;

namespace {
const Color kLine{1.0f, 0.97f, 0.84f, 1};   // warm white, over a gold glow
const Color kGlow{1.0f, 0.68f, 0.12f, 0.7f};

bool revealCommand(const std::vector<std::string>&, const std::string&, std::vector<std::string>&, std::string& error) {
  if (!HotspotReveal::Instance()) {
    error = "no hotspot reveal in this scene";
    return false;
  }
  HotspotReveal::Instance()->Reveal();
  return true;
}
}  // namespace

void HotspotReveal::awake() {
  s_Instance = this;
  m_KeyListener = input::addKeyListener([w = Weak<HotspotReveal>(this)](int key, bool ctrl, bool shift) {
    if (key == SDLK_SPACE && !ctrl && !shift)
      if (HotspotReveal* self = w.get()) self->Reveal();
  });
}

void HotspotReveal::onDestroy() {
  if (m_KeyListener) input::removeKeyListener(m_KeyListener);
  // Cleared only while it still points here, so an instance that woke later keeps its place.
  if (s_Instance == this) s_Instance = nullptr;
}

void HotspotReveal::update() {
  if (input::pointerWentDownThisFrame()) {
    // Where the press began decides once: sliding onto the background later does not arm it.
    m_HoldArmed = MissionManager::Instance() && MissionManager::Instance()->m_MissionNow() && !input::blocked() &&
                  OnBackground(input::pointerPosition());
    m_HoldStart = time::now();
  }
  if (!input::pointerHeld()) m_HoldArmed = false;
  if (m_HoldArmed && time::now() - m_HoldStart >= m_HoldSeconds) {
    m_HoldArmed = false;  // once per press
    Reveal();
  }
}

std::vector<HotspotReveal::Spot> HotspotReveal::Collect() const {
  std::vector<Spot> out;
  MissionBase* level = MissionManager::Instance() ? MissionManager::Instance()->m_MissionNow() : nullptr;
  if (!level) return out;
  RectTransform* overlay = gameObject()->rect();
  for (const TapTarget& t : CollectTapTargets(level->gameObject())) out.push_back({overlay->worldToLocal(t.min), overlay->worldToLocal(t.max)});
  return out;
}

void HotspotReveal::Reveal() {
  Hide();
  m_Spots = Collect();
  if (m_Spots.empty()) return;
  gameObject()->setAsLastSibling();
  for (const Spot& s : m_Spots) {
    AddFrame(gameObject(), s.min, s.max, 11.0f, kGlow, m_Bars);
    AddFrame(gameObject(), s.min, s.max, 4.0f, kLine, m_Bars);
  }
  // One clock drives every outline: fade in, three soft pulses, fade out.
  auto phase = std::make_shared<float>(0.0f);
  Weak<HotspotReveal> self(this);
  m_Pulse = tween::to(this, lifeHandle(), [phase] { return *phase; },
                      [phase, self](float t) {
                        *phase = t;
                        if (HotspotReveal* r = self.get()) {
                          // t runs from 0 to 1 over m_ShowSeconds: at 1.5 s the fade-in ends at
                          // 0.18 s and the fade-out starts at 1.275 s. The pulse swings between
                          // 0.5 and 1; at t = 0.5 the cosine is -1, so the alpha is 0.5.
                          float fade = std::min({1.0f, t / 0.12f, (1.0f - t) / 0.15f});
                          float pulse = 0.75f + 0.25f * std::cos(t * 6.2831853f * 3);
                          r->Draw(std::max(0.0f, fade) * pulse);
                        }
                      },
                      1.0f, m_ShowSeconds);
  m_Pulse->setEase(Ease::Linear)->onComplete([self] {
    if (HotspotReveal* r = self.get()) r->Hide();
  });
  Draw(0);
}

void HotspotReveal::Draw(float alpha) {
  for (size_t i = 0; i < m_Bars.size(); ++i) {
    // Relies on Reveal() adding four glow bars, then four line bars, for each spot: bars 0-3 are
    // glow, 4-7 line, 8-11 glow again.
    bool glow = (i / 4) % 2 == 0;
    m_Bars[i]->setAlpha((glow ? kGlow.a : kLine.a) * alpha);
  }
}

// The tween is killed along with its bars, so an old clock cannot drive the bars of the next
// reveal.
void HotspotReveal::Hide() {
  if (m_Pulse) m_Pulse->kill();
  m_Pulse.reset();
  for (Image* b : m_Bars) b->gameObject()->destroy();
  m_Bars.clear();
  m_Spots.clear();
}

namespace {
const bool kRegistered = [] {
  TypeBuilder<HotspotReveal>("HotspotReveal")
      .field("m_HoldSeconds", &HotspotReveal::m_HoldSeconds)
      .field("m_ShowSeconds", &HotspotReveal::m_ShowSeconds)
      .readonly("m_Count", [](HotspotReveal* r) { return r->m_Count(); })
      .method("Reveal", &HotspotReveal::Reveal);
  automation::registerCommand("reveal-hotspots", revealCommand);
  return true;
}();
}  // namespace
