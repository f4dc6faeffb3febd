/*
 * Finds the tappable spots of the open level and draws pulsing outlines around them. A long press
 * seen in update, the space key or the automation command all lead to Reveal, which clears the old
 * outlines, asks Collect for the spots and builds eight bars for each. A single tween then calls
 * Draw every step and Hide at its end. Spots and bars are in the overlay's local space, so this
 * component's own object must be the parent of the bars.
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

using namespace eng;

namespace {
// Drag handlers count as well as clicks, so pieces that are dragged get an outline. A component
// that handles only the release does not.
constexpr unsigned kTakesTap = kHandlesClick | kHandlesDown | kHandlesBeginDrag | kHandlesDrag | kHandlesEndDrag;
const Color kLine{1.0f, 0.97f, 0.84f, 1};   // warm white, over a gold glow
const Color kGlow{1.0f, 0.68f, 0.12f, 0.7f};

// The object, from g upwards, whose component takes the tap (as input dispatches it).
GameObject* tapHandler(GameObject* g) {
  // Disabled components are passed over, so the search can go on to a parent that still takes the
  // tap.
  for (; g; g = g->parent())
    for (auto& c : g->components())
      if (c->isActiveAndEnabled() && (c->pointerHandlers() & kTakesTap)) return g;
  return nullptr;
}

// The result is the upright box around the four corners, so a rotated element gets a box larger
// than itself.
void corners(const RectTransform* rt, Vec2& mn, Vec2& mx) {
  Vec2 c[4];
  rt->worldCorners(c);
  mn = mx = c[0];
  for (auto& p : c) {
    mn = {std::min(mn.x, p.x), std::min(mn.y, p.y)};
    mx = {std::max(mx.x, p.x), std::max(mx.y, p.y)};
  }
}

// A full-screen element (a view's picture, a pop's dimmed backdrop) is the background.
bool coversScreen(const Vec2& mn, const Vec2& mx) {
  Vec2 ref = view::referenceSize();
  // The area decides, not the position: with a reference of 1000 x 500 the limit is 400000, so a
  // 900 x 450 element (405000) is background and an 800 x 450 one (360000) is not.
  return (mx.x - mn.x) * (mx.y - mn.y) >= 0.8f * ref.x * ref.y;
}

// A press that no tappable spot takes: nothing hit, or the background.
bool onBackground(Vec2 screen) {
  auto hits = raycastAll(screen);
  if (hits.empty()) return true;
  // Only the front hit counts, since it is what keeps the press from whatever lies beneath. Its
  // own box is measured, not that of the ancestor that takes the tap.
  GameObject* top = hits.front()->gameObject();
  if (!tapHandler(top)) return true;
  Vec2 mn, mx;
  corners(top->rect(), mn, mx);
  return coversScreen(mn, mx);
}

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
  // The listener holds the component weakly, and its id is kept so that onDestroy can remove it.
  m_KeyListener = input::addKeyListener([w = Weak<HotspotReveal>(this)](int key, bool ctrl, bool shift) {
    if (key == SDLK_SPACE && !ctrl && !shift)
      if (HotspotReveal* self = w.get()) self->Reveal();
  });
}

void HotspotReveal::onDestroy() {
  if (m_KeyListener) input::removeKeyListener(m_KeyListener);
  // A newer instance may have taken the slot in its awake; that one must stay.
  if (s_Instance == this) s_Instance = nullptr;
}

void HotspotReveal::update() {
  if (input::pointerWentDownThisFrame()) {
    // The background test is made only in the frame the press begins, so moving the pointer
    // afterwards does not disarm the hold. Releasing it does.
    m_HoldArmed = MissionManager::Instance() && MissionManager::Instance()->m_MissionNow() && !input::blocked() &&
                  onBackground(input::pointerPosition());
    m_HoldStart = time::now();
  }
  if (!input::pointerHeld()) m_HoldArmed = false;
  if (m_HoldArmed && time::now() - m_HoldStart >= m_HoldSeconds) {
    m_HoldArmed = false;  // once per press
    Reveal();
  }
}

// Walks the level's objects and keeps those with an active graphic that accepts raycasts and leads
// to a tap handler. The result is empty when no level is open.
std::vector<HotspotReveal::Spot> HotspotReveal::Collect() const {
  std::vector<Spot> out;
  MissionBase* level = MissionManager::Instance() ? MissionManager::Instance()->m_MissionNow() : nullptr;
  if (!level) return out;
  RectTransform* overlay = gameObject()->rect();
  Camera cam = view::camera();
  forEachInOrder(level->gameObject(), [&](GameObject* g) {
    if (!g->activeInHierarchy() || g->isDestroyed()) return;
    Graphic* gr = g->getComponent<Graphic>();
    if (!gr || !gr->isActiveAndEnabled() || !gr->raycastTarget_ || !tapHandler(g)) return;
    Vec2 mn, mx;
    corners(g->rect(), mn, mx);
    if (coversScreen(mn, mx) || mx.x - mn.x < 1 || mx.y - mn.y < 1) return;
    // Not covered: the spot itself is what a tap meets at its centre or one of four inner points.
    bool seen = false;
    // One visible point is enough. For a box from (0, 0) to (100, 40) the points are (50, 20),
    // (25, 10), (75, 10), (25, 30) and (75, 30).
    for (Vec2 f : {Vec2{0.5f, 0.5f}, Vec2{0.25f, 0.25f}, Vec2{0.75f, 0.25f}, Vec2{0.25f, 0.75f}, Vec2{0.75f, 0.75f}}) {
      Vec2 p = cam.worldToScreen({mn.x + (mx.x - mn.x) * f.x, mn.y + (mx.y - mn.y) * f.y});
      auto hits = raycastAll(p);
      GameObject* top = hits.empty() ? nullptr : hits.front()->gameObject();
      // A hit on a child counts as the spot itself, so a label on a button does not hide the
      // button.
      if (top && (top == g || top->isChildOf(g))) { seen = true; break; }
    }
    if (!seen) return;
    out.push_back({overlay->worldToLocal(mn), overlay->worldToLocal(mx)});
  });
  return out;
}

void HotspotReveal::Reveal() {
  // Clearing first lets a second call restart the display without leaving old bars behind.
  Hide();
  m_Spots = Collect();
  if (m_Spots.empty()) return;
  // Last among its siblings, the overlay is drawn above them.
  gameObject()->setAsLastSibling();
  auto bar = [&](Vec2 a, Vec2 b, Color c) {
    GameObject* o = GameObject::create("Outline", gameObject());
    RectTransform* rt = o->rect();
    rt->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt->setPivot({0.5f, 0.5f});
    rt->setAnchoredPosition((a + b) * 0.5f);
    rt->setSizeDelta({std::fabs(b.x - a.x), std::fabs(b.y - a.y)});
    Image* im = o->addComponent<Image>();
    im->setColor(c);
    // The bars must not take raycasts, or they would catch taps meant for the spots below and
    // spoil the next Collect.
    im->setRaycastTarget(false);
    m_Bars.push_back(im);
  };
  for (const Spot& s : m_Spots) {
    // The glow comes first so that the line lies on top, and Draw relies on this order. Each bar
    // straddles the edge: the glow reaches 5.5 units to either side. The side bars stop short of
    // the top and bottom ones, so the translucent corners are not painted twice.
    for (auto [w, col] : {std::pair{11.0f, kGlow}, std::pair{4.0f, kLine}}) {
      float h = w / 2;
      Vec2 mn = s.min, mx = s.max;
      bar({mn.x - h, mx.y - h}, {mx.x + h, mx.y + h}, col);  // top
      bar({mn.x - h, mn.y - h}, {mx.x + h, mn.y + h}, col);  // bottom
      bar({mn.x - h, mn.y + h}, {mn.x + h, mx.y - h}, col);  // left
      bar({mx.x - h, mn.y + h}, {mx.x + h, mx.y - h}, col);  // right
    }
  }
  // One clock drives every outline: fade in, three soft pulses, fade out.
  auto phase = std::make_shared<float>(0.0f);
  Weak<HotspotReveal> self(this);
  m_Pulse = tween::to(this, lifeToken(), [phase] { return *phase; },
                      [phase, self](float t) {
                        *phase = t;
                        if (HotspotReveal* r = self.get()) {
                          // At the default 1.5 s the fade-in takes 0.18 s and the fade-out 0.225
                          // s. The pulse swings between 1 and 0.5, with its first low at t = 1/6.
                          float fade = std::min({1.0f, t / 0.12f, (1.0f - t) / 0.15f});
                          float pulse = 0.75f + 0.25f * std::cos(t * 6.2831853f * 3);
                          r->Draw(std::max(0.0f, fade) * pulse);
                        }
                      },
                      1.0f, m_ShowSeconds);
  m_Pulse->setEase(Ease::Linear)->onComplete([self] {
    if (HotspotReveal* r = self.get()) r->Hide();
  });
  // Hides the new bars until the tween's first step; they were created at full colour.
  Draw(0);
}

void HotspotReveal::Draw(float alpha) {
  for (size_t i = 0; i < m_Bars.size(); ++i) {
    // Bars come in groups of four: 0 to 3 are the first spot's glow, 4 to 7 its line, 8 to 11 the
    // next spot's glow.
    bool glow = (i / 4) % 2 == 0;
    m_Bars[i]->setAlpha((glow ? kGlow.a : kLine.a) * alpha);
  }
}

void HotspotReveal::Hide() {
  // The tween is stopped before the bars go, so no later step can reach them. Calling this with
  // nothing shown is harmless.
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
