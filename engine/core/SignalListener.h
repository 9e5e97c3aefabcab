// A listener for named signals posted through the input router.
#pragma once

#include <any>
#include <functional>
#include <string>

#include "engine/core/InputListener.h"

namespace eng {

// Receives named signals posted through the router (for example the asset updater's events).
class SignalListener : public InputListener {
 public:
  // A listener for signals of this name; autoreleased; never null.
  [[nodiscard]] static SignalListener* create(const std::string& name, std::function<void(const std::any&)> fn);
  const std::string& name() const { return name_; }
  void deliver(const std::any& payload) { if (fn_) fn_(payload); }

 private:
  std::string name_;
  std::function<void(const std::any&)> fn_;
};

}  // namespace eng
