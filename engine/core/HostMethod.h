// One host method found by the host-method lookup, ready to be called.
#pragma once

#include <string>

namespace eng {

// One found host method, ready to be called with no argument or with one string, or for a text.
class HostMethod {
 public:
  virtual ~HostMethod() = default;
  // Calls a method that takes no argument; on a method that takes a string it logs and does nothing.
  virtual void call() = 0;
  // Calls a method that takes one string (UTF-8 here; the provider converts it); on a method that
  // takes no argument it logs and does nothing.
  virtual void call(const std::string& utf8) = 0;
  // Calls a method that takes no argument and returns a string (UTF-8 here); "" (logged) on a
  // method of another signature, and for a null string.
  virtual std::string callForText() = 0;
};

}  // namespace eng
