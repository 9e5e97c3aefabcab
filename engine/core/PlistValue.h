// A value of a property list: string, integer, real, boolean, array or dictionary.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace eng {

class PlistValue;
using PlistArray = std::vector<PlistValue>;
using PlistDict = std::map<std::string, PlistValue>;

// A property-list value. Conversions never fail: a value of another kind converts as well as it can
// (a numeric text to its number as atoi/atof read it, anything else to 0, "" or false; a number to
// its shortest decimal text; a bool to "true"/"false" or 1/0; the text "true" to true).
class PlistValue {
 public:
  PlistValue() = default;
  PlistValue(std::string s) : v_(std::move(s)) {}
  PlistValue(const char* s) : v_(std::string(s)) {}
  PlistValue(std::int64_t i) : v_(i) {}
  PlistValue(double d) : v_(d) {}
  PlistValue(bool b) : v_(b) {}
  PlistValue(PlistArray a) : v_(std::make_shared<PlistArray>(std::move(a))) {}
  PlistValue(PlistDict d) : v_(std::make_shared<PlistDict>(std::move(d))) {}

  bool isNull() const { return v_.index() == 0; }
  bool isString() const { return std::holds_alternative<std::string>(v_); }
  bool isDict() const { return std::holds_alternative<std::shared_ptr<PlistDict>>(v_); }
  bool isArray() const { return std::holds_alternative<std::shared_ptr<PlistArray>>(v_); }
  bool isInt() const { return std::holds_alternative<std::int64_t>(v_); }
  bool isReal() const { return std::holds_alternative<double>(v_); }
  bool isBool() const { return std::holds_alternative<bool>(v_); }

  // The value as text.
  std::string asString() const;
  // The value as an int; numbers outside the int range are clamped to it, a NaN gives 0.
  int asInt() const;
  // The value as a double.
  double asDouble() const;
  // The value as a bool: a non-zero number, true, or a text that is "true" or a non-zero number.
  bool asBool() const;
  // The dictionary (an empty one for other kinds).
  const PlistDict& asDict() const;
  // The array (an empty one for other kinds).
  const PlistArray& asArray() const;

 private:
  std::variant<std::monostate, std::string, std::int64_t, double, bool, std::shared_ptr<PlistArray>,
               std::shared_ptr<PlistDict>>
      v_;
};

}  // namespace eng
