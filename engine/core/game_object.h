// The scene tree: GameObjects with ordered children and components.
//
// Lifecycle of a component (all on the main thread):
//   awake()    once, the first time its object is active in the hierarchy
//   onEnable() each time it becomes live (object active in hierarchy and enabled)
//   start()    once, before the first update in which it is live
//   update()   every frame while live
//   onDisable() each time it stops being live; its routines stop then
//   onDestroy() once, when its object is destroyed (end of frame)
// Destruction is deferred to the end of the frame; from the moment destroy() is
// called, Weak<> references to the object and its components read as null and
// the object neither updates nor receives input.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace eng {

class GameObject;
class RectTransform;
struct TypeInfo;

// A pointer event as the UI sees it. Positions are screen pixels with the
// origin at the bottom-left of the drawable and y pointing up.
struct PointerEvent {
  Vec2 position;       // current pointer position
  Vec2 pressPosition;  // where the press began
  Vec2 delta;          // movement since the previous event, screen pixels
  int pointerId = 0;
};

enum PointerHandler : unsigned {
  kHandlesDown = 1, kHandlesUp = 2, kHandlesClick = 4,
  kHandlesBeginDrag = 8, kHandlesDrag = 16, kHandlesEndDrag = 32,
};

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject* gameObject() const { return go_; }
  RectTransform* rectTransform() const;
  bool enabled() const { return enabled_; }
  void setEnabled(bool e);
  // Live: the object is active in the hierarchy and this component is enabled.
  bool isActiveAndEnabled() const { return live_; }
  template <class T> T* getComponent() const;

  // The registered type (set when created through the registry); null for
  // unregistered types.
  const TypeInfo* typeInfo() const { return type_; }
  std::string typeName() const;

  virtual void awake() {}
  virtual void start() {}
  virtual void update() {}
  virtual void onEnable() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}
  virtual void onApplicationPause(bool /*paused*/) {}
  virtual void onGui() {}

  // Pointer events for components on the object an event reaches. A component
  // says which it wants so the event system can find the handling object.
  virtual unsigned pointerHandlers() const { return 0; }
  virtual void onPointerDown(const PointerEvent&) {}
  virtual void onPointerUp(const PointerEvent&) {}
  virtual void onPointerClick(const PointerEvent&) {}
  virtual void onBeginDrag(const PointerEvent&) {}
  virtual void onDrag(const PointerEvent&) {}
  virtual void onEndDrag(const PointerEvent&) {}

  // Routines run while the component's object stays active.
  RoutineHandle startRoutine(Routine r, const std::string& name = {});
  void stopRoutine(const RoutineHandle& h);
  void stopRoutine(const std::string& name);
  void stopAllRoutines();

 private:
  friend class GameObject;
  friend struct ComponentAccess;
  void refreshLive();  // calls onEnable/onDisable on transitions
  GameObject* go_ = nullptr;
  const TypeInfo* type_ = nullptr;
  bool enabled_ = true;
  bool live_ = false;
  bool awoken_ = false;
  bool started_ = false;
};

class GameObject : public Object {
 public:
  explicit GameObject(std::string name = "GameObject");
  ~GameObject() override;

  // Creates an object under parent (nullptr: a scene root).
  static GameObject* create(const std::string& name, GameObject* parent = nullptr);

  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }

  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool a);

  GameObject* parent() const { return parent_; }
  const std::vector<GameObject*>& children() const { return childPtrs_; }
  int childCount() const { return int(childPtrs_.size()); }
  GameObject* child(int i) const { return childPtrs_[i]; }
  int siblingIndex() const;
  void setSiblingIndex(int i);
  void setAsLastSibling();
  // Re-parents, keeping the local layout (anchors, position, size, scale)
  // as it is. nullptr makes it a scene root.
  void setParent(GameObject* parent);

  // Path lookup relative to this object: "A/B/C". "" or "." is this object.
  GameObject* find(std::string_view path) const;
  GameObject* findChild(std::string_view name) const;
  // Full path from the scene root, "UIRoot/WindowPanel/Window_Start".
  std::string path() const;
  bool isChildOf(const GameObject* ancestor) const;

  RectTransform* rect() const { return rect_; }

  template <class T> T* addComponent() {
    auto c = std::make_unique<T>();
    T* raw = c.get();
    attach(std::move(c));
    return raw;
  }
  Component* attach(std::unique_ptr<Component> c, const TypeInfo* type = nullptr);
  template <class T> T* getComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T> std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  template <class T> T* getComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = getComponent<T>()) return t;
    for (auto* ch : childPtrs_)
      if (auto* t = ch->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T> T* getComponentInParent() const {
    for (const GameObject* g = this; g; g = g->parent_)
      if (auto* t = g->getComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Deferred: the object and its children go at the end of the frame.
  void destroy();

  // Engine internals.
  void deliverPause(bool paused);
  static void flushDestroyed();   // end of frame
  static const std::vector<GameObject*>& roots();
  static GameObject* findInScene(std::string_view nameOrPath);  // first root-level match by path, else any object by name
  static void destroyAll();       // shutdown and tests
  uint64_t layoutVersion() const { return layoutVersion_; }

 private:
  struct PendingDestroy { std::weak_ptr<Object*> token; GameObject* object; };
  static std::vector<PendingDestroy>& pendingRaw();
  void updateHierarchyActive(bool parentActive);
  void markDestroyedRecursive();
  void detach();
  std::unique_ptr<GameObject> takeChild(GameObject* c);
  std::string name_;
  bool active_ = true;
  bool activeInHierarchy_ = false;
  GameObject* parent_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<GameObject*> childPtrs_;
  std::vector<std::unique_ptr<Component>> components_;
  RectTransform* rect_ = nullptr;
  uint64_t layoutVersion_ = 0;
  friend class RectTransform;
};

namespace scene {
// One frame of the component lifecycle: start() for components that became
// live, then update() for every live component, in scene order.
void runStartsAndUpdates();
void deliverPause(bool paused);
void runGui();
}  // namespace scene

template <class T> T* Component::getComponent() const { return go_ ? go_->getComponent<T>() : nullptr; }

// Visits objects in draw order (parent before children, earlier siblings first).
template <class F> void forEachInOrder(GameObject* g, F&& f) {
  f(g);
  // Copy: a visitor may re-order or add children.
  auto kids = g->children();
  for (auto* c : kids) forEachInOrder(c, f);
}

}  // namespace eng
