// Writes the tree as JSON for scripts and tests to read back.
#pragma once

#include <string>

#include "engine/core/Geometry.h"

namespace eng {

class Node;

// Collects the fields of one node record; nodes add their own fields in Node::describe.
class DumpWriter {
 public:
  virtual ~DumpWriter() = default;
  virtual void field(const char* key, const std::string& value) = 0;
  virtual void field(const char* key, double value) = 0;
  virtual void field(const char* key, bool value) = 0;
  virtual void field(const char* key, Rgb value) = 0;
};

// The tree under root as a JSON document: for every node its kind, tag, z-order, visibility,
// scale, world rectangle and the fields of its kind, with its children nested in drawing order.
std::string dumpTreeJson(const Node& root);

}  // namespace eng
