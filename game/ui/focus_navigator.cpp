#include "game/ui/focus_navigator.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/resources.h"
#include "engine/app/automation.h"
#include "engine/core/registry.h"
#include "engine/platform/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/platform/ads.h"
#include "engine/ui/canvas.h"
#include "engine/ui/events.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "game/bag/window_bag.h"
#include "game/mission/mission.h"
#include "game/ui/hotspot_reveal.h"
#include "game/ui/ui_root.h"
#include "game/ui/window_manager.h"

using namespace eng;
using NavAction = nav::Action;

namespace {
const Color kRingDark{0.11f, 0.10f, 0.09f, 0.9f};
const Color kRingLight{1, 1, 1, 1};
constexpr float kRingMargin = 5;
constexpr float kScrollStep = 120;  // reference units per arrow press in a scrolling view

bool Holds(unsigned mask) {
  return (mask & (kHandlesBeginDrag | kHandlesDrag | kHandlesEndDrag)) || ((mask & kHandlesDown) && !(mask & kHandlesClick));
}

// The view, window or row of buttons that an element belongs to: the child of a
// level (its room, a zoomed view, a close-up), a window, or a child of the screen root.
GameObject* GroupOf(GameObject* g) {
  UIRoot* root = UIRoot::Instance();
  GameObject* windows = root && root->m_WindowPanel ? root->m_WindowPanel->gameObject() : nullptr;
  for (GameObject* p = g; p; p = p->parent()) {
    GameObject* up = p->parent();
    if (!up || up->getComponent<MissionBase>() || up == windows || (root && up == root->gameObject())) return p;
  }
  return nullptr;
}

// The bag and the row of screen buttons come after the view on top.
int RankOf(GameObject* group) {
  UIRoot* root = UIRoot::Instance();
  if (group && group->getComponent<Window_Bag>()) return 1;
  if (root && root->m_HomeBtnGo && group == root->m_HomeBtnGo->parent()) return 2;
  return 0;
}

Vec2 Centre(const TapTarget& t) { return (t.min + t.max) * 0.5f; }

// Rows from the top, each left to right.
template <class T> void ReadingOrder(std::vector<T*>& v) {
  std::sort(v.begin(), v.end(), [](T* a, T* b) { return a->t.max.y != b->t.max.y ? a->t.max.y > b->t.max.y : a->t.min.x < b->t.min.x; });
  for (size_t i = 0; i < v.size();) {
    float lo = v[i]->t.min.y, hi = v[i]->t.max.y;
    size_t j = i + 1;
    while (j < v.size() && Centre(v[j]->t).y >= lo && Centre(v[j]->t).y <= hi) ++j;
    std::sort(v.begin() + long(i), v.begin() + long(j), [](T* a, T* b) { return a->t.min.x < b->t.min.x; });
    i = j;
  }
}

GameObject* FindBound(GameObject* root, std::string_view method) {
  GameObject* found = nullptr;
  if (!root || !root->activeInHierarchy()) return nullptr;
  forEachInOrder(root, [&](GameObject* g) {
    if (found || !g->activeInHierarchy() || g->isDestroyed()) return;
    auto* eb = g->getComponent<EventBindings>();
    if (eb && eb->isActiveAndEnabled() && eb->bindsHandler(method, nullptr)) found = g;
  });
  return found;
}

bool Usable(GameObject* g) { return g && g->activeInHierarchy() && !g->isDestroyed(); }
}  // namespace

void FocusNavigator::awake() {
  s_Instance = this;
  Weak<FocusNavigator> self(this);
  m_Listener = nav::addListener([self](const nav::Event& e) {
    if (FocusNavigator* f = self.get(); f && f->isActiveAndEnabled()) f->OnNav(e);
  });
  // The ring: a dark frame under a light one, so it reads on any picture; and the
  // marker of a held press.
  GameObject* ring = GameObject::create("FocusRing", gameObject());
  ring->rect()->setAnchors({0, 0}, {1, 1});
  ring->rect()->setSizeDelta({0, 0});
  AddFrame(ring, {0, 0}, {1, 1}, 10, kRingDark, m_Ring);
  AddFrame(ring, {0, 0}, {1, 1}, 4, kRingLight, m_Ring);
  ring->setActive(false);
  GameObject* cursor = GameObject::create("FocusCursor", gameObject());
  cursor->rect()->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  cursor->rect()->setSizeDelta({44, 44});
  m_Cursor = cursor->addComponent<Image>();
  m_Cursor->setSprite(res::sprite("Sprites/Common/focus_cursor"));
  m_Cursor->setRaycastTarget(false);
  cursor->setActive(false);
}

void FocusNavigator::onDestroy() {
  if (m_Listener) nav::removeListener(m_Listener);
  m_Listener = 0;
  if (s_Instance == this) s_Instance = nullptr;
}

void FocusNavigator::update() {
  // A mouse or a finger took over: the ring goes, the focus is kept for the next key.
  if (input::devicePressedThisFrame()) {
    if (m_Hold) EndHold(false);
    Hide();
  }
  if (m_Hold) {
    if (!input::pointerHeld() || input::pointerOrigin() != input::PointerOrigin::Navigation) {
      EndHold(false);
    } else {
      Vec2 d = nav::heldDirection();
      if (d != Vec2{}) {
        Rect area = view::canvasScreenRect();
        m_HoldPos += d * (m_MoveSpeed * view::camera().scale * time::deltaTime());
        m_HoldPos = {std::clamp(m_HoldPos.x, area.x, area.x + area.w), std::clamp(m_HoldPos.y, area.y, area.y + area.h)};
        input::pointerMove(m_HoldPos, input::PointerOrigin::Navigation);
      }
      m_Cursor->rectTransform()->setAnchoredPosition(gameObject()->rect()->worldToLocal(view::camera().screenToWorld(m_HoldPos)));
    }
  }
  if (!m_Shown) return;
  m_RefreshIn -= time::deltaTime();
  size_t signature = ViewSignature();
  if (m_RefreshIn <= 0 || signature != m_Signature) {
    m_RefreshIn = m_RefreshSeconds;
    Refresh();
  }
  DrawRing();
}

size_t FocusNavigator::ViewSignature() const {
  size_t h = 0;
  auto mix = [&h](const GameObject* g) {
    h = h * 1000003u ^ (reinterpret_cast<uintptr_t>(g) + (g->activeSelf() ? 1 : 2));
  };
  UIRoot* root = UIRoot::Instance();
  if (!root) return h;
  for (GameObject* layer : root->gameObject()->children()) {
    mix(layer);
    for (GameObject* g : layer->children()) mix(g);  // windows, levels
  }
  if (MissionManager::Instance() && MissionManager::Instance()->m_MissionNow())
    for (GameObject* g : MissionManager::Instance()->m_MissionNow()->gameObject()->children()) mix(g);  // its room, views, close-ups
  return h;
}

std::vector<FocusNavigator::Item> FocusNavigator::Collect() const {
  std::vector<Item> items;
  UIRoot* root = UIRoot::Instance();
  if (!root) return items;
  std::vector<TapTarget> targets = CollectTapTargets(root->gameObject());
  std::map<GameObject*, int> top;  // per group: the draw index of its topmost element
  for (size_t i = 0; i < targets.size(); ++i) {
    const TapTarget& t = targets[i];
    if (t.object->isChildOf(gameObject()) || t.object == gameObject()) continue;
    // An empty bag slot only clicks: nothing to do there.
    if (auto* slot = t.handler->getComponent<BagItem>(); slot && !slot->m_Info()) continue;
    Item it;
    it.t = t;
    it.group = GroupOf(t.object);
    it.rank = RankOf(it.group);
    unsigned mask = TapHandlers(t.handler);
    if (auto* sr = t.handler->getComponent<ScrollRect>(); sr && !(mask & (kHandlesClick | kHandlesDown))) {
      // A scrolling view is worth a stop only while it has more than it shows.
      if (!sr->content_ || sr->content_->rect().h <= t.handler->rect()->rect().h + 1) continue;
      it.scroll = true;
    }
    it.hold = !it.scroll && Holds(mask);
    items.push_back(it);
    top[it.group] = int(i);
  }
  // A scrolling view is focused for itself only when nothing inside it is.
  std::erase_if(items, [&](const Item& a) {
    if (!a.scroll) return false;
    for (const Item& b : items)
      if (&b != &a && b.t.object->isChildOf(a.t.object)) return true;
    return false;
  });
  // Tab order: groups by rank, the group drawn on top first; each group in reading order.
  std::vector<Item*> order;
  for (auto& it : items) order.push_back(&it);
  std::stable_sort(order.begin(), order.end(), [&](Item* a, Item* b) {
    if (a->rank != b->rank) return a->rank < b->rank;
    return top[a->group] > top[b->group];
  });
  std::vector<Item> sorted;
  for (size_t i = 0; i < order.size();) {
    size_t j = i;
    while (j < order.size() && order[j]->group == order[i]->group) ++j;
    std::vector<Item*> g(order.begin() + long(i), order.begin() + long(j));
    ReadingOrder(g);
    for (Item* p : g) sorted.push_back(*p);
    i = j;
  }
  return sorted;
}

const FocusNavigator::Item* FocusNavigator::Find(GameObject* g) const {
  if (!g) return nullptr;
  for (auto& it : m_Items)
    if (it.t.object == g) return &it;
  return nullptr;
}

void FocusNavigator::Refresh() {
  m_Signature = ViewSignature();
  GameObject* old = m_Focus.get();
  m_Items = Collect();
  if (m_Items.empty()) {
    m_TopGroup.reset();
    return;
  }
  GameObject* topGroup = m_Items.front().group;
  auto firstOf = [&](GameObject* group) -> GameObject* {
    auto remembered = m_LastInGroup.find(group);
    if (remembered != m_LastInGroup.end())
      if (GameObject* g = remembered->second.get(); g && Find(g)) return g;
    GameObject* first = nullptr;
    for (auto& it : m_Items) {
      if (it.group != group) continue;
      if (it.t.object->getComponent<FocusFirst>() || it.t.handler->getComponent<FocusFirst>()) return it.t.object;
      if (!first) first = it.t.object;
    }
    return first;
  };
  const Item* now = Find(old);
  if (m_TopGroup.get() != topGroup) {
    // A new view came on top (or the one on top went): the focus goes into it.
    m_TopGroup = topGroup;
    if (!now || now->group != topGroup) SetFocus(firstOf(topGroup));
  } else if (!now) {
    // The focused element went (a pick-up taken): the nearest one left in its view.
    GameObject* nearest = nullptr;
    float best = 0;
    for (auto& it : m_Items) {
      if (it.group != m_FocusGroup.get()) continue;
      float d = (Centre(it.t) - m_FocusCentre).length();
      if (!nearest || d < best) {
        nearest = it.t.object;
        best = d;
      }
    }
    SetFocus(nearest ? nearest : firstOf(topGroup));
  }
}

void FocusNavigator::SetFocus(GameObject* g) {
  m_Focus = g;
  const Item* it = Find(g);
  if (it) {
    m_LastInGroup[it->group] = g;
    m_FocusGroup = it->group;
    m_FocusCentre = Centre(it->t);
  }
  std::erase_if(m_LastInGroup, [](auto& p) { return !p.second.get(); });
  // Typing ends where the focus leaves the field.
  if (InputField* f = InputField::focusedField(); f && (!it || it->t.handler != f->gameObject())) f->blur();
  // In a scrolling column (the bag) the focused element is scrolled into view.
  if (g)
    for (GameObject* p = g->parent(); p; p = p->parent()) {
      auto* sr = p->getComponent<ScrollRect>();
      if (!sr || !sr->content_) continue;
      Vec2 emn, emx, vmn, vmx;
      WorldBounds(g->rect(), emn, emx);
      WorldBounds(p->rect(), vmn, vmx);
      float dy = emx.y > vmx.y ? emx.y - vmx.y : emn.y < vmn.y ? emn.y - vmn.y : 0;
      if (dy != 0) {
        Vec2 pos = sr->content_->anchoredPosition();
        sr->content_->setAnchoredPosition({pos.x, pos.y - dy});
        sr->clampContent();
      }
    }
  DrawRing();
}

void FocusNavigator::Step(int dir) {
  if (m_Items.empty()) return;
  int n = int(m_Items.size()), at = -1;
  for (int i = 0; i < n; ++i)
    if (m_Items[i].t.object == m_Focus.get()) at = i;
  int next = at < 0 ? (dir > 0 ? 0 : n - 1) : ((at + dir) % n + n) % n;
  SetFocus(m_Items[next].t.object);
}

// The nearest element in a direction. Elements in line with the focused one (overlapping
// it across the direction by half the narrower of the two) come first; among them, and
// among the rest when none is in line, the distance from edge to edge along the
// direction, plus twice the gap across and half the centres' offset across.
void FocusNavigator::MoveTowards(Vec2 d) {
  const Item* cur = Find(m_Focus.get());
  if (!cur) {
    Step(1);
    return;
  }
  Vec2 cc = Centre(cur->t);
  const Item* best = nullptr;
  float bestScore = 0;
  bool bestInLine = false;
  bool horizontal = d.x != 0;
  for (auto& it : m_Items) {
    if (&it == cur) continue;
    Vec2 c = Centre(it.t);
    float ahead = horizontal ? (c.x - cc.x) * d.x : (c.y - cc.y) * d.y;
    if (ahead <= 1) continue;
    float edge = horizontal ? (d.x > 0 ? it.t.min.x - cur->t.max.x : cur->t.min.x - it.t.max.x)
                            : (d.y > 0 ? it.t.min.y - cur->t.max.y : cur->t.min.y - it.t.max.y);
    float lo = horizontal ? std::max(it.t.min.y, cur->t.min.y) : std::max(it.t.min.x, cur->t.min.x);
    float hi = horizontal ? std::min(it.t.max.y, cur->t.max.y) : std::min(it.t.max.x, cur->t.max.x);
    float extent = horizontal ? std::min(it.t.max.y - it.t.min.y, cur->t.max.y - cur->t.min.y)
                              : std::min(it.t.max.x - it.t.min.x, cur->t.max.x - cur->t.min.x);
    bool inLine = hi - lo >= 0.5f * extent;
    float across = horizontal ? std::fabs(c.y - cc.y) : std::fabs(c.x - cc.x);
    float score = std::max(edge, 0.0f) + 2 * std::max(0.0f, lo - hi) + 0.5f * across;
    if (!best || (inLine && !bestInLine) || (inLine == bestInLine && score < bestScore)) {
      best = &it;
      bestScore = score;
      bestInLine = inLine;
    }
  }
  if (best) SetFocus(best->t.object);
}

bool FocusNavigator::ScrollFocused(float dy) {
  const Item* cur = Find(m_Focus.get());
  if (!cur || !cur->scroll || dy == 0) return false;
  auto* sr = cur->t.handler->getComponent<ScrollRect>();
  if (!sr || !sr->content_) return false;
  Vec2 before = sr->content_->anchoredPosition();
  sr->content_->setAnchoredPosition({before.x, before.y + dy});
  sr->clampContent();
  return sr->content_->anchoredPosition() != before;
}

void FocusNavigator::Activate(bool down) {
  if (!down) {
    if (m_Hold) EndHold(true);
    return;
  }
  const Item* it = Find(m_Focus.get());
  Vec2 p;
  if (!it || !TapPoint(it->t.object, p)) return;
  if (it->hold) {
    input::pointerDown(p, input::PointerOrigin::Navigation);
    m_Hold = true;
    m_HoldPos = p;
    m_Cursor->gameObject()->setActive(true);
    m_Cursor->rectTransform()->setAnchoredPosition(gameObject()->rect()->worldToLocal(view::camera().screenToWorld(p)));
  } else {
    input::tapAt(p, input::PointerOrigin::Navigation);
  }
  m_RefreshIn = 0;
}

void FocusNavigator::EndHold(bool release) {
  if (release && input::pointerHeld() && input::pointerOrigin() == input::PointerOrigin::Navigation)
    input::pointerUp(m_HoldPos, input::PointerOrigin::Navigation);
  m_Hold = false;
  m_Cursor->gameObject()->setActive(false);
  m_RefreshIn = 0;
}

void FocusNavigator::Show() {
  m_Shown = true;
  m_RefreshIn = m_RefreshSeconds;
  Refresh();
  DrawRing();
}

void FocusNavigator::Hide() {
  m_Shown = false;
  DrawRing();
}

void FocusNavigator::DrawRing() {
  GameObject* ringGo = m_Ring.empty() ? nullptr : m_Ring[0]->gameObject()->parent();
  if (!ringGo) return;
  GameObject* g = m_Focus.get();
  bool on = m_Shown && Usable(g);
  if (ringGo->activeSelf() != on) ringGo->setActive(on);
  if (!on) return;
  // Over everything: the confirmation box puts itself last when it opens.
  GameObject* layer = gameObject();
  while (layer->parent() && layer->parent()->parent()) layer = layer->parent();
  if (layer->parent() && layer->siblingIndex() != int(layer->parent()->children().size()) - 1) layer->setAsLastSibling();
  Vec2 mn, mx;
  WorldBounds(g->rect(), mn, mx);
  RectTransform* local = ringGo->rect();
  Vec2 a = local->worldToLocal(mn), b = local->worldToLocal(mx);
  Vec2 lo{std::min(a.x, b.x) - kRingMargin, std::min(a.y, b.y) - kRingMargin};
  Vec2 hi{std::max(a.x, b.x) + kRingMargin, std::max(a.y, b.y) + kRingMargin};
  PlaceFrame(&m_Ring[0], lo, hi, 10);
  PlaceFrame(&m_Ring[4], lo, hi, 4);
}

void FocusNavigator::TapCentre(GameObject* g) {
  Vec2 p;
  if (Usable(g) && TapPoint(g, p)) input::tapAt(p, input::PointerOrigin::Navigation);
  m_RefreshIn = 0;
}

GameObject* FocusNavigator::BackTarget() const {
  UIRoot* root = UIRoot::Instance();
  if (!root) return nullptr;
  if (Usable(root->m_CWGo))
    return FindBound(root->m_CWGo, Usable(root->m_CWYNGo) ? "Btn_CWCancel" : "Btn_CWYes");
  WindowManager* wm = WindowManager::Instance();
  if (wm && wm->m_Root()) {
    std::vector<GameObject*> windows = wm->m_Root()->gameObject()->children();  // a copy: a tap may reorder them
    for (auto w = windows.rbegin(); w != windows.rend(); ++w) {
      if (!Usable(*w)) continue;
      if ((*w)->getComponent<Window_Bag>()) {
        if (GameObject* close = FindBound(*w, "Btn_CloseBig")) return close;
        continue;  // the bag stays; what lies under it is next
      }
      // The dialogue has no way back, and the start window is where backing out ends.
      if (GameObject* close = FindBound(*w, "Btn_CloseWindow")) return close;
      return nullptr;
    }
  }
  for (GameObject* b : {root->m_OtherCloseGo, root->m_PanelCloseGo, root->m_HomeBtnGo})
    if (Usable(b)) return b;
  return nullptr;
}

void FocusNavigator::OnNav(const nav::Event& e) {
  if (!e.down) {
    if (e.action == NavAction::Activate) Activate(false);
    return;
  }
  // The video advert covers the game: its one button answers Enter, Escape, A and B.
  if (ads::videoPlaying()) {
    if ((e.action == NavAction::Activate || e.action == NavAction::Back) && !e.repeat) ads::pressVideoButton();
    return;
  }
  switch (e.action) {
    case NavAction::Back:
      if (!e.repeat && !m_Hold) TapCentre(BackTarget());
      return;
    case NavAction::Reveal:
      if (!e.repeat && HotspotReveal::Instance()) HotspotReveal::Instance()->Reveal();
      return;
    case NavAction::Hint:
      if (!e.repeat && UIRoot::Instance()) TapCentre(UIRoot::Instance()->m_HelpBtnGo);
      return;
    default:
      break;
  }
  if (m_Hold) return;  // the held press moves in update()
  if (!m_Shown) {
    // The first key after the pointer shows where the focus is, without moving it.
    if (!e.repeat) Show();
    return;
  }
  Refresh();
  switch (e.action) {
    case NavAction::Next: Step(1); break;
    case NavAction::Prev: Step(-1); break;
    case NavAction::Up:
      if (!ScrollFocused(-kScrollStep)) MoveTowards({0, 1});
      break;
    case NavAction::Down:
      if (!ScrollFocused(kScrollStep)) MoveTowards({0, -1});
      break;
    case NavAction::Left: MoveTowards({-1, 0}); break;
    case NavAction::Right: MoveTowards({1, 0}); break;
    case NavAction::Activate:
      if (!e.repeat) Activate(true);
      break;
    default: break;
  }
}

std::vector<GameObject*> FocusNavigator::TabOrder() {
  Refresh();
  std::vector<GameObject*> out;
  for (auto& it : m_Items) out.push_back(it.t.object);
  return out;
}

namespace {
// focus-order: the elements a Tab goes through now, in order, written to the
// log (the focused one marked), for writing scripts that play without a pointer.
bool focusOrderCommand(const std::vector<std::string>&, const std::string&, std::vector<std::string>&, std::string& error) {
  FocusNavigator* f = FocusNavigator::Instance();
  if (!f) {
    error = "no focus navigator in this scene";
    return false;
  }
  std::string text = "focus order:";
  for (GameObject* g : f->TabOrder()) text += std::string("\n  ") + (g == f->m_Focused() ? "> " : "  ") + g->path();
  log::info(text);
  return true;
}

const bool kRegistered = [] {
  automation::registerCommand("focus-order", focusOrderCommand);
  TypeBuilder<FocusNavigator>("FocusNavigator")
      .field("m_MoveSpeed", &FocusNavigator::m_MoveSpeed)
      .field("m_RefreshSeconds", &FocusNavigator::m_RefreshSeconds)
      .readonly("m_Focused", [](FocusNavigator* f) { return f->m_Focused(); })
      .readonly("m_RingShown", [](FocusNavigator* f) { return f->m_RingShown(); })
      .readonly("m_Holding", [](FocusNavigator* f) { return f->m_Holding(); })
      .readonly("m_BackTarget", [](FocusNavigator* f) { return f->BackTarget(); });
  TypeBuilder<FocusFirst>("FocusFirst");
  return true;
}();
}  // namespace
