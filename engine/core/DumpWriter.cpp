// The tree as JSON, for scripts and tests to read back.
#include "engine/core/DumpWriter.h"

#include <nlohmann/json.hpp>

#include "engine/core/Node.h"

namespace eng {

namespace {

// Puts the fields a node reports into its JSON record.
class JsonRecord : public DumpWriter {
 public:
  explicit JsonRecord(nlohmann::json& record) : record_(record) {}
  // Callers need a real std::string here: a bare string literal converts to bool in preference and
  // would pick that overload.
  void field(const char* key, const std::string& value) override { record_[key] = value; }
  void field(const char* key, double value) override { record_[key] = value; }
  void field(const char* key, bool value) override { record_[key] = value; }
  void field(const char* key, Rgb value) override { record_[key] = {value.r, value.g, value.b}; }

 private:
  // Not owned, so the record must outlive this writer.
  nlohmann::json& record_;
};

nlohmann::json describeTree(const Node& node) {
  nlohmann::json record = nlohmann::json::object();
  record["kind"] = node.kind();
  record["tag"] = node.tag();
  record["z"] = node.zOrder();
  record["visible"] = node.visible();
  record["scaleX"] = node.scaleX();
  record["scaleY"] = node.scaleY();
  Rect world = node.worldTransform().applyRect({{0, 0}, node.contentSize()});
  // Each inner pair starts with a string, so the JSON library builds an object here, not an array
  // of arrays.
  record["rect"] = {{"x", world.origin.x}, {"y", world.origin.y}, {"w", world.size.width}, {"h", world.size.height}};
  JsonRecord fields(record);
  // Runs after the common keys are set, so a node reporting "tag" itself would replace the value
  // above.
  node.describe(fields);
  // Made an array explicitly so that a leaf gives [] rather than null.
  nlohmann::json children = nlohmann::json::array();
  for (const Node* child : node.children()) children.push_back(describeTree(*child));
  record["children"] = std::move(children);
  return record;
}

}  // namespace

// Indents by two spaces; throws if a string in the tree is not valid UTF-8.
std::string dumpTreeJson(const Node& root) { return describeTree(root).dump(2); }

}  // namespace eng
