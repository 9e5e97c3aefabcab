// Conversions between the kinds of property-list value.
#include "engine/core/PlistValue.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace eng {
namespace {

// Converting a double outside the int range is undefined, so the bounds are tested before the
// cast. NaN compares false with both bounds and needs its own test. The cast drops the fraction:
// -2.7 gives -2, while 3e9 gives INT_MAX.
int clampToInt(double d) {
  if (std::isnan(d)) return 0;
  if (d >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (d <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(d);
}

}  // namespace

std::string PlistValue::asString() const {
  if (const auto* s = std::get_if<std::string>(&v_)) return *s;
  if (const auto* i = std::get_if<std::int64_t>(&v_)) return std::to_string(*i);
  if (const auto* d = std::get_if<double>(&v_)) {
    // The shortest text that reads back as the same double, so a real survives a round trip.
    char buf[32];
    // to_chars writes no terminating null, so r.ptr marks the end of the text. A whole real loses
    // its point: 2.0 becomes "2".
    auto r = std::to_chars(buf, buf + sizeof buf, *d);
    return std::string(buf, r.ptr);
  }
  if (const auto* b = std::get_if<bool>(&v_)) return *b ? "true" : "false";
  return "";
}

int PlistValue::asInt() const {
  if (const auto* s = std::get_if<std::string>(&v_)) return std::atoi(s->c_str());
  if (const auto* i = std::get_if<std::int64_t>(&v_)) {
    if (*i > INT_MAX) return INT_MAX;
    if (*i < INT_MIN) return INT_MIN;
    return static_cast<int>(*i);
  }
  if (const auto* d = std::get_if<double>(&v_)) return clampToInt(*d);
  if (const auto* b = std::get_if<bool>(&v_)) return *b ? 1 : 0;
  return 0;
}

double PlistValue::asDouble() const {
  if (const auto* s = std::get_if<std::string>(&v_)) return std::atof(s->c_str());
  // Integers beyond 2^53 may round: 9007199254740993 becomes 9007199254740992.
  if (const auto* i = std::get_if<std::int64_t>(&v_)) return static_cast<double>(*i);
  if (const auto* d = std::get_if<double>(&v_)) return *d;
  if (const auto* b = std::get_if<bool>(&v_)) return *b ? 1.0 : 0.0;
  return 0.0;
}

bool PlistValue::asBool() const {
  // The match is exact, so "True" reads as false; "0.5" is true here though asInt gives 0 for it.
  if (const auto* s = std::get_if<std::string>(&v_)) return *s == "true" || std::atof(s->c_str()) != 0.0;
  if (const auto* i = std::get_if<std::int64_t>(&v_)) return *i != 0;
  if (const auto* d = std::get_if<double>(&v_)) return *d != 0.0;
  if (const auto* b = std::get_if<bool>(&v_)) return *b;
  return false;
}

const PlistDict& PlistValue::asDict() const {
  // One static empty dictionary serves every mismatch, so the returned reference never dangles in
  // that case.
  static const PlistDict empty;
  if (const auto* d = std::get_if<std::shared_ptr<PlistDict>>(&v_)) return **d;
  return empty;
}

const PlistArray& PlistValue::asArray() const {
  static const PlistArray empty;
  // Copies of a value share one array; the reference lasts while one of them still holds it.
  if (const auto* a = std::get_if<std::shared_ptr<PlistArray>>(&v_)) return **a;
  return empty;
}

}  // namespace eng
