// The host-method lookup the game calls, in front of whichever provider the platform installed.
#include "engine/core/HostMethods.h"

#include <atomic>

#include "engine/core/Log.h"

namespace eng {
namespace {

// Keeps one process-wide pointer to the installed provider and passes lookups on to it, logging
// those that fail. The pointer is atomic but not owning, so a provider must outlive its use here.
std::atomic<HostMethodProvider*> current{nullptr};

}  // namespace

void HostMethods::setProvider(HostMethodProvider* provider) { current.store(provider); }

HostMethodProvider* HostMethods::provider() { return current.load(); }

std::unique_ptr<HostMethod> HostMethods::find(const std::string& classPath, const std::string& name,
                                              const std::string& signature) {
  // Loaded once, so the null test and the call see the same provider even if it is replaced
  // meanwhile.
  HostMethodProvider* p = current.load();
  if (!p) {
    log("HostMethods: no host to find %s.%s%s", classPath.c_str(), name.c_str(), signature.c_str());
    return nullptr;
  }
  std::unique_ptr<HostMethod> m = p->find(classPath, name, signature);
  if (!m) log("HostMethods: the host has no %s.%s%s", classPath.c_str(), name.c_str(), signature.c_str());
  return m;
}

}  // namespace eng
