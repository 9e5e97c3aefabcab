// Reads XML property lists into values.
//
// The XML goes through pugixml: it is small, fast and maintained, builds a DOM that suits the
// recursive shape of a property list, and reports where a document breaks (an offset and a reason),
// which is what the one log line about a malformed list needs.
#include "engine/core/PropertyList.h"

#include <pugixml.hpp>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace eng {
namespace {

// Deeper nesting than this is no list of ours; refusing it keeps a hostile file off the stack.
constexpr int kMaxDepth = 256;

bool blank(const char* s) {
  for (; *s; ++s) {
    if (!std::strchr(" \t\r\n", *s)) return false;
  }
  return true;
}

// The text of an element, pieces split by comments or CDATA sections joined again.
std::string textOf(const pugi::xml_node& node) {
  std::string text;
  for (const pugi::xml_node& child : node.children()) {
    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) text += child.value();
  }
  return text;
}

class Reader {
 public:
  std::string why;

  bool value(const pugi::xml_node& node, PlistValue& out, int depth) {
    if (depth > kMaxDepth) return fail(node, "nesting too deep");
    const char* name = node.name();
    if (!std::strcmp(name, "dict")) return dict(node, out, depth);
    if (!std::strcmp(name, "array")) return array(node, out, depth);
    if (!std::strcmp(name, "string") || !std::strcmp(name, "date") || !std::strcmp(name, "data")) {
      out = PlistValue(textOf(node));
      return true;
    }
    if (!std::strcmp(name, "integer")) return integer(node, out);
    if (!std::strcmp(name, "real")) return real(node, out);
    if (!std::strcmp(name, "true")) {
      out = PlistValue(true);
      return true;
    }
    if (!std::strcmp(name, "false")) {
      out = PlistValue(false);
      return true;
    }
    return fail(node, std::string("unknown element <") + name + ">");
  }

 private:
  bool fail(const pugi::xml_node& node, const std::string& reason) {
    why = reason + " at offset " + std::to_string(node.offset_debug());
    return false;
  }

  // Stray text between the elements of a dict or an array means a broken list, not padding.
  bool strayText(const pugi::xml_node& child) {
    return (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) && !blank(child.value());
  }

  bool dict(const pugi::xml_node& node, PlistValue& out, int depth) {
    PlistDict d;
    const char* key = nullptr;
    for (const pugi::xml_node& child : node.children()) {
      if (strayText(child)) return fail(node, "text outside the elements of a <dict>");
      if (child.type() != pugi::node_element) continue;
      if (!key) {
        if (std::strcmp(child.name(), "key") != 0) return fail(child, "a <dict> value without a <key>");
        key = child.child_value();
        continue;
      }
      if (!std::strcmp(child.name(), "key")) return fail(child, "a <key> without a value");
      PlistValue v;
      if (!value(child, v, depth + 1)) return false;
      d[key] = std::move(v);
      key = nullptr;
    }
    if (key) return fail(node, std::string("the <key> ") + key + " without a value");
    out = PlistValue(std::move(d));
    return true;
  }

  bool array(const pugi::xml_node& node, PlistValue& out, int depth) {
    PlistArray a;
    for (const pugi::xml_node& child : node.children()) {
      if (strayText(child)) return fail(node, "text outside the elements of an <array>");
      if (child.type() != pugi::node_element) continue;
      PlistValue v;
      if (!value(child, v, depth + 1)) return false;
      a.push_back(std::move(v));
    }
    out = PlistValue(std::move(a));
    return true;
  }

  bool integer(const pugi::xml_node& node, PlistValue& out) {
    std::string text = textOf(node);
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    long long n = std::strtoll(begin, &end, 10);
    if (end == begin || !blank(end) || errno == ERANGE) return fail(node, "a bad <integer> \"" + text + "\"");
    out = PlistValue(static_cast<std::int64_t>(n));
    return true;
  }

  bool real(const pugi::xml_node& node, PlistValue& out) {
    std::string text = textOf(node);
    const char* begin = text.c_str();
    char* end = nullptr;
    double d = std::strtod(begin, &end);
    if (end == begin || !blank(end)) return fail(node, "a bad <real> \"" + text + "\"");
    out = PlistValue(d);
    return true;
  }
};

// Parses text; on failure out is null and why says what broke where.
bool parseText(const std::string& text, PlistValue& out, std::string& why) {
  out = PlistValue();
  pugi::xml_document doc;
  // Whitespace-only text is kept where it is an element's only content: <string> </string> is " ".
  pugi::xml_parse_result r =
      doc.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
  if (!r) {
    why = std::string(r.description()) + " at offset " + std::to_string(r.offset);
    return false;
  }
  pugi::xml_node root = doc.document_element();
  if (std::strcmp(root.name(), "plist") != 0) {
    why = root ? std::string("the root element is <") + root.name() + ">, not <plist>" : "no root element";
    return false;
  }
  pugi::xml_node top;
  for (const pugi::xml_node& child : root.children()) {
    if (child.type() == pugi::node_pcdata && !blank(child.value())) {
      why = "text directly inside <plist>";
      return false;
    }
    if (child.type() != pugi::node_element) continue;
    if (top) {
      why = "more than one value inside <plist>";
      return false;
    }
    top = child;
  }
  if (!top) {
    why = "an empty <plist>";
    return false;
  }
  Reader reader;
  PlistValue v;
  if (!reader.value(top, v, 0)) {
    why = reader.why;
    return false;
  }
  out = std::move(v);
  return true;
}

}  // namespace

bool PropertyList::parse(const std::string& text, PlistValue& out) {
  std::string why;
  if (parseText(text, out, why)) return true;
  log("PropertyList: malformed property list: %s", why.c_str());
  return false;
}

PlistDict PropertyList::readDictionary(const std::string& name) {
  Files& files = Files::shared();
  if (!files.exists(name)) {
    log("PropertyList: %s is not in the file search", name.c_str());
    return {};
  }
  bool ok = false;
  std::vector<std::uint8_t> bytes = files.readAll(name, &ok);
  if (!ok) return {};
  PlistValue v;
  std::string why;
  if (!parseText(std::string(bytes.begin(), bytes.end()), v, why)) {
    log("PropertyList: %s is malformed: %s", name.c_str(), why.c_str());
    return {};
  }
  if (!v.isDict()) {
    log("PropertyList: %s has no dictionary at its root", name.c_str());
    return {};
  }
  return v.asDict();
}

}  // namespace eng
