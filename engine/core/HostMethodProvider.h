// The source of host methods behind the host-method lookup.
#pragma once

#include <memory>
#include <string>

#include "engine/core/HostMethod.h"

namespace eng {

// Where host methods come from: JNI on a device, the shell's own functions on the desktop.
class HostMethodProvider {
 public:
  virtual ~HostMethodProvider() = default;
  // The method, or null when the host has none of that class, name and signature.
  virtual std::unique_ptr<HostMethod> find(const std::string& classPath, const std::string& name,
                                           const std::string& signature) = 0;
};

}  // namespace eng
