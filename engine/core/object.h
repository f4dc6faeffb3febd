// Identity and weak references for engine objects.
//
// Every GameObject and Component derives from Object. An Object owns a small
// shared "life token"; Weak<T> holds the token weakly, so any holder (tween,
// routine, handler, automation) can ask whether the object still exists before
// touching it. Destroying an object clears the token first.
#pragma once
#include <cstdint>
#include <memory>

namespace eng {

class Object {
 public:
  Object() : token_(std::make_shared<Object*>(this)), id_(++next_id_) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() { *token_ = nullptr; }

  uint64_t instanceId() const { return id_; }
  // True once destruction has been requested (the object may still be in memory
  // until the end of the frame).
  bool isDestroyed() const { return destroyed_; }
  const std::shared_ptr<Object*>& lifeToken() const { return token_; }

 protected:
  friend class GameObject;
  void markDestroyed() { destroyed_ = true; }

 private:
  std::shared_ptr<Object*> token_;
  uint64_t id_;
  bool destroyed_ = false;
  static inline uint64_t next_id_ = 0;
};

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
