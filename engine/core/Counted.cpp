// Reference counting and the per-frame release pool.
#include "engine/core/Counted.h"


namespace eng {

Counted::~Counted() = default;

void Counted::retain() { ++references_; }

void Counted::release() {
  if (--references_ == 0) delete this;
}

Counted* Counted::autorelease() {
  ReleasePool::shared().add(this);
  return this;
}

ReleasePool& ReleasePool::shared() {
  static ReleasePool pool;
  return pool;
}

void ReleasePool::add(Counted* obj) {
  if (obj) objects_.push_back(obj);
}

void ReleasePool::drain() {
  // Destructors may autorelease more objects (a removed child, a replaced texture), so keep going
  // until a round adds nothing.
  while (!objects_.empty()) {
    std::vector<Counted*> batch;
    batch.swap(objects_);
    for (Counted* obj : batch) obj->release();
  }
}

}  // namespace eng
