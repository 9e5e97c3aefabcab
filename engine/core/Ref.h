// The owning handle of a counted engine object.
#pragma once

#include <utility>

#include "engine/core/Counted.h"

namespace eng {

// Holds one reference to a counted object for as long as the handle lives: a handle made from a
// plain pointer retains it, a copy retains again, and destruction, reset and reassignment release.
// adopt() takes over the one reference an object is born with instead. A plain pointer anywhere
// else in the engine and the game owns nothing (see engine/OWNERSHIP.md).
template <typename T>
class Ref {
 public:
  // An empty handle.
  Ref() = default;
  // Retains p (null gives an empty handle).
  explicit Ref(T* p) : p_(p) {
    if (p_) p_->retain();
  }
  Ref(const Ref& other) : Ref(other.p_) {}
  Ref(Ref&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  // A handle of a derived type retains its object again.
  template <typename U>
  Ref(const Ref<U>& other) : Ref(other.get()) {}
  ~Ref() { reset(); }

  Ref& operator=(Ref other) noexcept {
    std::swap(p_, other.p_);
    return *this;
  }

  // Takes over a reference the caller already holds (a texture a renderer returns, a new object);
  // nothing is retained.
  static Ref adopt(T* p) {
    Ref r;
    r.p_ = p;
    return r;
  }

  // Releases the object (if any) and holds p instead, retained; the same object stays held.
  void reset(T* p = nullptr) {
    if (p) p->retain();
    T* old = std::exchange(p_, p);
    if (old) old->release();
  }

  // Hands the reference to the release pool and empties the handle: the object stays valid until
  // the end of the frame, for the plain pointers that handlers on the call stack may still hold.
  void releaseAtFrameEnd() {
    if (p_) std::exchange(p_, nullptr)->autorelease();
  }

  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  // The plain pointer: not owned, valid while this handle (or another owner) holds the object.
  operator T*() const { return p_; }

 private:
  T* p_ = nullptr;
};

}  // namespace eng
