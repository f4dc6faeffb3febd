// Identity and weak references for engine objects.
//
// Every GameObject and Component derives from Object. An Object owns a small
// shared "life token"; Weak<T> holds the token weakly, so any holder (routine,
// handler, automation) can ask whether the object still exists before touching
// it. Destroying an object clears the token first.
//
// Holders that check very often (tweens, every frame) use a LifeHandle instead:
// a slot in a table of generations and the generation the object had when it
// took the slot. The object moves its slot's generation on when it is marked for
// destruction and again when it is freed, so "still alive" is one compare, with
// no reference count touched. Objects live on the main thread only.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

namespace eng {

class Object;

class LifeHandle {
 public:
  LifeHandle() = default;  // "none": refers to nothing, tracked() is false
  // The handle of the object whose life token this is (none for an empty or
  // cleared token), so code holding tokens can hand them to tweens.
  LifeHandle(const std::shared_ptr<Object*>& token);  // NOLINT: implicit on purpose
  bool tracked() const { return gen_ != 0; }
  // Not freed and not marked for destruction. A "none" handle is never alive.
  inline bool alive() const;

 private:
  friend class Object;
  LifeHandle(uint32_t slot, uint32_t gen) : slot_(slot), gen_(gen) {}
  static constexpr uint32_t kGone = 1;  // no slot ever has this generation
  uint32_t slot_ = 0;
  uint32_t gen_ = 0;
};

class Object {
 public:
  Object() : token_(std::make_shared<Object*>(this)), id_(++next_id_), slot_(takeSlot()) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() {
    *token_ = nullptr;
    releaseSlot(slot_, destroyed_);
  }

  uint64_t instanceId() const { return id_; }
  // True once destruction has been requested (the object may still be in memory
  // until the end of the frame).
  bool isDestroyed() const { return destroyed_; }
  const std::shared_ptr<Object*>& lifeToken() const { return token_; }
  LifeHandle lifeHandle() const { return {slot_, destroyed_ ? generation(slot_) - 1 : generation(slot_)}; }

 protected:
  friend class GameObject;
  void markDestroyed() {
    if (destroyed_) return;
    destroyed_ = true;
    ++gens_[slot_];
  }

 private:
  friend class LifeHandle;
  static uint32_t generation(uint32_t slot) { return gens_[slot]; }
  static uint32_t takeSlot();
  static void releaseSlot(uint32_t slot, bool destroyed);

  std::shared_ptr<Object*> token_;
  uint64_t id_;
  uint32_t slot_;
  bool destroyed_ = false;
  static inline uint64_t next_id_ = 0;
  // The generation of every slot (the table's storage, never freed, so objects
  // that outlive static destruction still find it).
  static inline uint32_t* gens_ = nullptr;
};

inline bool LifeHandle::alive() const { return gen_ != 0 && Object::generation(slot_) == gen_; }

// A reference that never dangles: get() returns nullptr once the object is gone
// (freed) or marked for destruction.
template <class T>
class Weak {
 public:
  Weak() = default;
  Weak(T* p) { reset(p); }  // NOLINT: implicit on purpose
  void reset(T* p = nullptr) {
    if (p) {
      ref_ = static_cast<const Object*>(p)->lifeToken();
      ptr_ = p;
    } else {
      ref_.reset();
      ptr_ = nullptr;
    }
  }
  T* get() const {
    auto t = ref_.lock();
    if (!t || !*t) return nullptr;
    if (static_cast<Object*>(ptr_)->isDestroyed()) return nullptr;
    return ptr_;
  }
  // Alive even if destruction was requested this frame (memory still valid).
  T* getEvenIfDestroying() const {
    auto t = ref_.lock();
    return (t && *t) ? ptr_ : nullptr;
  }
  explicit operator bool() const { return get() != nullptr; }
  T* operator->() const { return get(); }
  bool operator==(const Weak& o) const { return ptr_ == o.ptr_; }
  // Identity of the referenced object, valid for comparison even after death.
  const void* key() const { return ptr_; }

 private:
  std::weak_ptr<Object*> ref_;
  T* ptr_ = nullptr;
};

}  // namespace eng
