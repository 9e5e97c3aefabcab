// Reference counting for engine objects, with a release pool drained once per frame.
#pragma once

#include <vector>

namespace eng {

// Base of every engine object that is shared by pointer: nodes, textures, tweens, listeners, updaters.
// An object starts with one reference held by its creator; create() functions hand that reference to
// the release pool, so the object dies at the end of the frame unless someone retained it meanwhile.
class Counted {
 public:
  Counted() = default;
  Counted(const Counted&) = delete;
  Counted& operator=(const Counted&) = delete;
  virtual ~Counted();

  // Adds one reference.
  void retain();
  // Drops one reference; the object is deleted when the count reaches zero. Hand-written pairs of
  // retain() and release() are for the engine's own bookkeeping; code that keeps an object holds a
  // Ref (engine/core/Ref.h) instead.
  void release();
  // Hands one reference to the current release pool, which drops it when it is drained; returns this.
  Counted* autorelease();
  // The current number of references (for tests and assertions).
  int referenceCount() const { return references_; }

 private:
  int references_ = 1;
};

// Holds the references handed over by autorelease() until drain() drops them.
// The engine drains the pool at the end of every frame.
class ReleasePool {
 public:
  // The process-wide pool.
  static ReleasePool& shared();
  // Records one reference of obj, to be dropped by the next drain().
  void add(Counted* obj);
  // Drops every recorded reference, including those added while draining.
  void drain();
  // Number of references waiting (for tests).
  std::size_t pending() const { return objects_.size(); }

 private:
  std::vector<Counted*> objects_;
};

// The two-step construction every engine object uses: allocate, run init(), then autorelease.
// Returns null (and deletes the object) when init() fails.
template <typename T, typename... Args>
T* makeAutoreleased(Args&&... args) {
  T* obj = new T();
  if (!obj->init(static_cast<Args&&>(args)...)) {
    delete obj;
    return nullptr;
  }
  obj->autorelease();
  return obj;
}

}  // namespace eng
