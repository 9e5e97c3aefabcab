// Finds and calls the host's static methods by class path, name and signature.
#pragma once

#include <memory>
#include <string>

#include "engine/core/HostMethod.h"
#include "engine/core/HostMethodProvider.h"
#include "engine/core/RegisteredHostMethods.h"

namespace eng {

// The lookup the game uses.
class HostMethods {
 public:
  // The provider in use (not owned; null: no host, every lookup fails).
  static void setProvider(HostMethodProvider* provider);
  // The provider in use, or null.
  static HostMethodProvider* provider();
  // Looks the method up anew; null and one log line when there is no provider or no such method.
  static std::unique_ptr<HostMethod> find(const std::string& classPath, const std::string& name,
                                          const std::string& signature);
};

}  // namespace eng
