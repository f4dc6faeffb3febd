/*
 * Keeps the tree of game objects and takes their components through awake, enable, start, update,
 * pause and destroy. A parent owns its children in one list and mirrors them as raw pointers in
 * another; parentless objects have the same pair of lists here, and both must change together. A
 * change of active flag or parent flows down through updateHierarchyActive(), which has components
 * recompute their own state in refreshLive(). Destruction has two steps: destroy() marks and
 * silences a subtree at once, and flushDestroyed() later frees it. The scene passes walk snapshots
 * of weak handles, so callbacks may change the tree meanwhile.
 */
#include "engine/core/game_object.h"

#include <algorithm>

#include "engine/core/registry.h"
#include "engine/platform/log.h"
#include "engine/ui/rect_transform.h"

namespace eng {

struct ComponentAccess {
  static bool started(Component* c) { return c->started_; }
  static void markStarted(Component* c) { c->started_ = true; }
  // Takes a component down whatever its enabled flag says. Clearing live_ first means onDisable()
  // cannot start new routines and a second call does nothing.
  static void forceDown(Component* c) {
    if (c->live_) {
      c->live_ = false;
      c->stopAllRoutines();
      c->onDisable();
    }
  }
};

namespace {
// Owns the parentless objects. A function-local static is built on first use, so objects may be
// created during static initialisation.
std::vector<std::unique_ptr<GameObject>>& rootStore() {
  static std::vector<std::unique_ptr<GameObject>> r;
  return r;
}
std::vector<GameObject*>& rootPtrs() {
  static std::vector<GameObject*> r;
  return r;
}
}  // namespace

// ---------------------------------------------------------------- Component

Component::~Component() = default;

RectTransform* Component::rectTransform() const { return go_ ? go_->rect() : nullptr; }

std::string Component::typeName() const { return type_ ? type_->name : std::string("Component"); }

void Component::setEnabled(bool e) {
  if (enabled_ == e) return;
  enabled_ = e;
  refreshLive();
}

// Brings the component in line with its enabled flag and its object's state, calling back only on
// a change. awake() waits for the first time the component should be live, so one attached to an
// inactive object has not been awoken yet.
void Component::refreshLive() {
  bool want = enabled_ && go_ && go_->activeInHierarchy() && !go_->isDestroyed();
  if (want && !awoken_) {
    // Set before the call, so that a nested refreshLive() from within awake() does not run it
    // again.
    awoken_ = true;
    awake();
  }
  if (want == live_) return;
  // Also set before the callbacks: onEnable() may already start routines, which startRoutine()
  // refuses while live_ is false.
  live_ = want;
  if (want) {
    onEnable();
  } else {
    stopAllRoutines();
    onDisable();
  }
}

RoutineHandle Component::startRoutine(Routine r, const std::string& name) {
  if (!live_) {
    log::error("Routine '" + name + "' could not start: the component's object is inactive");
    return {};
  }
  return routines::start(this, std::move(r), name);
}
void Component::stopRoutine(const RoutineHandle& h) { routines::stop(h); }
void Component::stopRoutine(const std::string& name) { routines::stopNamed(this, name); }
void Component::stopAllRoutines() { routines::stopAll(this); }

// ---------------------------------------------------------------- GameObject

GameObject::GameObject(std::string name) : name_(std::move(name)) {
  // The RectTransform is wired up by hand instead of through attach(). Being the first component,
  // it is also the last one destroyed, so rect_ stays valid while the others are torn down.
  auto rt = std::make_unique<RectTransform>();
  rect_ = rt.get();
  rt->go_ = this;
  rt->type_ = Registry::find("RectTransform");
  components_.push_back(std::move(rt));
}

GameObject::~GameObject() {
  // Children first, then our components (reverse order of addition).
  children_.clear();
  childPtrs_.clear();
  while (!components_.empty()) components_.pop_back();
}

// The returned pointer is borrowed: the parent or the root store owns the object.
GameObject* GameObject::create(const std::string& name, GameObject* parent) {
  auto g = std::make_unique<GameObject>(name);
  GameObject* raw = g.get();
  if (parent) {
    raw->parent_ = parent;
    parent->childPtrs_.push_back(raw);
    parent->children_.push_back(std::move(g));
    raw->updateHierarchyActive(parent->activeInHierarchy_);
  } else {
    rootPtrs().push_back(raw);
    rootStore().push_back(std::move(g));
    raw->updateHierarchyActive(true);
  }
  return raw;
}

// An explicit type wins over one the component already has, and the registry is asked last.
// refreshLive() comes at the end so that awake() finds the object, the type and the component list
// in place; on an active object it runs before attach() returns.
Component* GameObject::attach(std::unique_ptr<Component> c, const TypeInfo* type) {
  Component* raw = c.get();
  raw->go_ = this;
  if (type) raw->type_ = type;
  else if (!raw->type_) raw->type_ = Registry::findFor(raw);
  components_.push_back(std::move(c));
  raw->refreshLive();
  return raw;
}

void GameObject::setActive(bool a) {
  if (active_ == a) return;
  active_ = a;
  updateHierarchyActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void GameObject::updateHierarchyActive(bool parentActive) {
  bool now = parentActive && active_;
  // If this object's effective state stays the same, so does that of everything below it. Calling
  // setActive(true) under an inactive parent stops here, with no callbacks.
  if (now == activeInHierarchy_) {
    return;
  }
  activeInHierarchy_ = now;
  ++layoutVersion_;
  // Components of this object first, then children: enabling runs top-down,
  // so a parent's onEnable sees its children still inactive (as engines do).
  if (now) {
    // These loops go by index and read the size afresh because callbacks may add components or
    // children, which would invalidate iterators.
    for (size_t i = 0; i < components_.size(); ++i) components_[i]->refreshLive();
    for (size_t i = 0; i < childPtrs_.size(); ++i) childPtrs_[i]->updateHierarchyActive(true);
  } else {
    // Disabling runs the other way, children before their parent's components, so a parent is
    // still live while its children shut down.
    for (size_t i = 0; i < childPtrs_.size(); ++i) childPtrs_[i]->updateHierarchyActive(false);
    for (size_t i = 0; i < components_.size(); ++i) components_[i]->refreshLive();
  }
}

int GameObject::siblingIndex() const {
  const auto& list = parent_ ? parent_->childPtrs_ : rootPtrs();
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : int(it - list.begin());
}

void GameObject::setSiblingIndex(int i) {
  auto& ptrs = parent_ ? parent_->childPtrs_ : rootPtrs();
  auto& store = parent_ ? parent_->children_ : rootStore();
  int cur = siblingIndex();
  if (cur < 0) return;
  // The index is the final position, counted after the object has been removed: moving A to 2 in
  // A, B, C gives B, C, A. An index out of range goes to the nearest end.
  i = std::clamp(i, 0, int(ptrs.size()) - 1);
  if (i == cur) return;
  auto p = ptrs[cur];
  ptrs.erase(ptrs.begin() + cur);
  ptrs.insert(ptrs.begin() + i, p);
  // Keep the owning store in the same order (destruction order follows it).
  auto sit = std::find_if(store.begin(), store.end(), [&](auto& u) { return u.get() == this; });
  // Ownership is moved out first, so erasing the emptied slot does not delete this object.
  auto own = std::move(*sit);
  store.erase(sit);
  store.insert(store.begin() + i, std::move(own));
  if (parent_) ++parent_->layoutVersion_;
}

void GameObject::setAsLastSibling() {
  const auto& list = parent_ ? parent_->childPtrs_ : rootPtrs();
  setSiblingIndex(int(list.size()) - 1);
}

// Hands ownership to the caller, or null if c is not a direct child. The child's parent_ is left
// as it was, for the caller to update.
std::unique_ptr<GameObject> GameObject::takeChild(GameObject* c) {
  auto& store = children_;
  auto it = std::find_if(store.begin(), store.end(), [&](auto& u) { return u.get() == c; });
  if (it == store.end()) return nullptr;
  auto own = std::move(*it);
  store.erase(it);
  childPtrs_.erase(std::find(childPtrs_.begin(), childPtrs_.end(), c));
  ++layoutVersion_;
  return own;
}

void GameObject::setParent(GameObject* parent) {
  if (parent == parent_) return;
  // The walk begins at the new parent itself, so making an object its own parent is refused too.
  // Either case would cut the subtree off from the roots in a cycle.
  for (GameObject* g = parent; g; g = g->parent_)
    if (g == this) {
      log::error("setParent: '" + name_ + "' cannot become a child of its own descendant");
      return;
    }
  // Holds the object while it is in neither tree; without it, leaving the old list would delete
  // the object.
  std::unique_ptr<GameObject> own;
  if (parent_) {
    own = parent_->takeChild(this);
  } else {
    auto& store = rootStore();
    auto it = std::find_if(store.begin(), store.end(), [&](auto& u) { return u.get() == this; });
    own = std::move(*it);
    store.erase(it);
    rootPtrs().erase(std::find(rootPtrs().begin(), rootPtrs().end(), this));
  }
  parent_ = parent;
  if (parent) {
    parent->childPtrs_.push_back(this);
    parent->children_.push_back(std::move(own));
    ++parent->layoutVersion_;
  } else {
    rootPtrs().push_back(this);
    rootStore().push_back(std::move(own));
  }
  // Done last, so callbacks see the finished tree. Moving between two active parents triggers
  // none.
  updateHierarchyActive(parent ? parent->activeInHierarchy_ : true);
}

// Takes the first match in sibling order. Objects destroyed but not yet freed are skipped, so a
// replacement of the same name is found at once.
GameObject* GameObject::findChild(std::string_view name) const {
  for (auto* c : childPtrs_)
    if (c->name_ == name && !c->isDestroyed()) return c;
  return nullptr;
}

GameObject* GameObject::find(std::string_view path) const {
  const GameObject* cur = this;
  if (path.empty() || path == ".") return const_cast<GameObject*>(this);
  size_t pos = 0;
  // Allowing pos to equal the size covers a trailing slash: "a/" ends in an empty part, which
  // stays on a. Empty parts also make "a//b" the same as "a/b". Going ".." above a root gives null
  // and ends the walk.
  while (cur && pos <= path.size()) {
    size_t slash = path.find('/', pos);
    std::string_view part = path.substr(pos, slash == std::string_view::npos ? std::string_view::npos : slash - pos);
    if (part == "..") cur = cur->parent_;
    else if (!part.empty() && part != ".") cur = cur->findChild(part);
    if (slash == std::string_view::npos) break;
    pos = slash + 1;
  }
  return const_cast<GameObject*>(cur);
}

std::string GameObject::path() const {
  if (!parent_) return name_;
  return parent_->path() + "/" + name_;
}

// True at any depth, but not for the object itself.
bool GameObject::isChildOf(const GameObject* a) const {
  for (const GameObject* g = parent_; g; g = g->parent_)
    if (g == a) return true;
  return false;
}

void GameObject::markDestroyedRecursive() {
  markDestroyed();
  for (auto& c : components_) c->markDestroyed();  // components share the object's fate
  for (auto* c : childPtrs_) c->markDestroyedRecursive();
}

void GameObject::destroy() {
  if (isDestroyed()) return;
  // The whole subtree is marked before any onDisable() runs, so callbacks already see all of it as
  // destroyed.
  markDestroyedRecursive();
  // Destroyed objects stop running at once: routines and updates end now.
  std::vector<GameObject*> stack{this};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    // The active flags do not change on destruction, so no refresh would come from the hierarchy
    // and live components are taken down directly.
    for (auto& c : g->components_) ComponentAccess::forceDown(c.get());
    for (auto* ch : g->childPtrs_) stack.push_back(ch);
  }
  // Weak<> reads destroyed objects as null, so keep a token-checked raw pointer.
  pendingRaw().push_back({lifeToken(), this});
}

void GameObject::deliverPause(bool paused) {
  if (!activeInHierarchy_ || isDestroyed()) return;
  for (size_t i = 0; i < components_.size(); ++i)
    if (components_[i]->isActiveAndEnabled()) components_[i]->onApplicationPause(paused);
  // Walks a copy because a pause callback may add, remove or reorder children.
  auto kids = childPtrs_;
  for (auto* c : kids) c->deliverPause(paused);
}

void GameObject::detach() {
  if (parent_) {
    auto own = parent_->takeChild(this);
    own.release();  // caller deletes
  } else {
    auto& store = rootStore();
    auto it = std::find_if(store.begin(), store.end(), [&](auto& u) { return u.get() == this; });
    if (it != store.end()) { it->release(); store.erase(it); }
    auto& rp = rootPtrs();
    auto pit = std::find(rp.begin(), rp.end(), this);
    if (pit != rp.end()) rp.erase(pit);
  }
  parent_ = nullptr;
}

std::vector<GameObject::PendingDestroy>& GameObject::pendingRaw() {
  static std::vector<PendingDestroy> p;
  return p;
}

void GameObject::flushDestroyed() {
  // onDestroy may destroy more objects: loop until nothing is pending.
  while (!pendingRaw().empty()) {
    // Moving the list out lets onDestroy() queue more objects without disturbing this iteration;
    // the outer loop picks them up.
    auto batch = std::move(pendingRaw());
    pendingRaw().clear();
    for (auto& p : batch) {
      auto tok = p.token.lock();
      if (!tok || !*tok) continue;  // already freed with an ancestor
      GameObject* g = p.object;
      // Skip if an ancestor is also pending: it takes this one with it.
      bool ancestorPending = false;
      // When a child and then its parent are destroyed before a flush, the child's entry is
      // skipped here and the parent's entry frees both.
      for (GameObject* a = g->parent_; a; a = a->parent_)
        if (a->isDestroyed()) { ancestorPending = true; break; }
      if (ancestorPending) continue;
      std::vector<GameObject*> all;
      // The subtree is listed before any callback can alter it. Every onDestroy() in it then runs
      // before anything is freed, so its objects can still reach one another.
      forEachInOrder(g, [&](GameObject* o) { all.push_back(o); });
      for (auto* o : all)
        for (auto& c : o->components_) c->onDestroy();
      // Detaching releases the owner's unique_ptr, leaving the delete below as the only one.
      g->detach();
      delete g;
    }
  }
}

const std::vector<GameObject*>& GameObject::roots() { return rootPtrs(); }

GameObject* GameObject::findInScene(std::string_view path) {
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  // Several roots may share a name: for "Canvas/Title", a Canvas without a Title is passed over
  // and the next one tried. A bare name prefers a root to any deeper object.
  for (auto* r : rootPtrs()) {
    if (r->isDestroyed() || r->name_ != first) continue;
    if (slash == std::string_view::npos) return r;
    if (auto* g = r->find(path.substr(slash + 1))) return g;
  }
  if (slash != std::string_view::npos) return nullptr;
  // A bare name: any object in the scene with that name (breadth-first).
  std::vector<GameObject*> queue(rootPtrs().begin(), rootPtrs().end());
  // Goes by index since the queue grows as it is read. The children of a destroyed object are not
  // queued.
  for (size_t i = 0; i < queue.size(); ++i) {
    GameObject* g = queue[i];
    if (g->isDestroyed()) continue;
    if (g->name_ == path) return g;
    for (auto* c : g->childPtrs_) queue.push_back(c);
  }
  return nullptr;
}

void GameObject::destroyAll() {
  // A copy, because onDisable() callbacks may add or remove roots.
  auto roots = rootPtrs();
  for (auto* r : roots) r->destroy();
  flushDestroyed();
}

namespace scene {
namespace {
// An inactive or destroyed object cuts off its whole branch. Parents are listed before their
// children, and the scene passes call back in that order.
void collectLive(GameObject* g, std::vector<Weak<Component>>& out) {
  if (!g->activeInHierarchy() || g->isDestroyed()) return;
  for (auto& c : g->components())
    if (c->isActiveAndEnabled()) out.emplace_back(c.get());
  for (auto* ch : g->children()) collectLive(ch, out);
}
// Components added during a pass are not in its list and wait for the next one; those destroyed
// meanwhile read as null.
std::vector<Weak<Component>> snapshot() {
  std::vector<Weak<Component>> out;
  auto roots = GameObject::roots();
  for (auto* r : roots) collectLive(r, out);
  return out;
}
}  // namespace

// Every start() in the snapshot runs before the first update(), so an update can rely on what
// other components set up. Each component is checked again on its turn, as earlier callbacks may
// have disabled it.
void runStartsAndUpdates() {
  auto live = snapshot();
  for (auto& w : live) {
    Component* c = w.get();
    if (c && c->isActiveAndEnabled() && !ComponentAccess::started(c)) {
      ComponentAccess::markStarted(c);
      c->start();
    }
  }
  for (auto& w : live) {
    Component* c = w.get();
    // A component enabled by a later start() in the first loop has missed its own, so its update()
    // is held back to the next pass.
    if (c && c->isActiveAndEnabled() && ComponentAccess::started(c)) c->update();
  }
}

void deliverPause(bool paused) {
  auto roots = GameObject::roots();
  for (auto* r : roots) r->deliverPause(paused);
}

// Unlike updates, this does not ask whether start() has run.
void runGui() {
  auto live = snapshot();
  for (auto& w : live)
    if (Component* c = w.get(); c && c->isActiveAndEnabled()) c->onGui();
}
}  // namespace scene

}  // namespace eng
