// The base of the listeners the input router calls.
#pragma once

#include "engine/core/Counted.h"

namespace eng {

class Node;

// Base of all listeners. A listener registered at scene-graph priority belongs to a node: for
// touches it is asked only while that node is on stage and visible with all its ancestors, and in
// drawing order (topmost first); for keys and signals, while the node is on stage. A listener at fixed priority is asked by priority (lower first): negative ones
// before the scene-graph listeners, positive ones after.
class InputListener : public Counted {
 public:
  bool enabled() const { return enabled_; }
  void setEnabled(bool e) { enabled_ = e; }
  Node* node() const { return node_; }
  int fixedPriority() const { return fixedPriority_; }
  bool registered() const { return registered_; }

 private:
  friend class InputRouter;
  bool enabled_ = true;
  bool registered_ = false;
  Node* node_ = nullptr;  // non-owning; set for scene-graph priority
  int fixedPriority_ = 0;
  unsigned order_ = 0;    // registration order, to keep equal priorities stable
};

}  // namespace eng
