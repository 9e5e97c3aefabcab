// A stand-in host activity for tests: the seven host methods, each recording its call.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/HostMethods.h"
#include "engine/core/RegisteredHostMethods.h"
#include "host/MVTools.h"

// Registers the host's methods (all of them, or all but the named ones) and records every call as
// "name" or "name:argument" in calls.
class RecordingHost {
 public:
  explicit RecordingHost(const std::vector<std::string>& missing = {}) {
    const struct {
      const char* name;
      const char* signature;
    } methods[] = {{"exitGame", "()V"},     {"rateWithTip", "()V"},  {"openApplicationMarket", "()V"},
                   {"showBannerAd", "()V"}, {"hideBannerAd", "()V"}, {"ShowInterstitial", "()V"},
                   {"Messagedd", "(Ljava/lang/String;)V"}};
    for (const auto& m : methods) {
      bool skip = false;
      for (const std::string& name : missing) skip = skip || name == m.name;
      if (skip) continue;
      const std::string name = m.name;
      methods_.add(MVTools::kHostClassPath, name, m.signature, [this, name](const std::string* argument) {
        calls.push_back(argument ? name + ":" + *argument : name);
        if (onCall) onCall(name);
      });
    }
    eng::HostMethods::setProvider(&methods_);
  }
  ~RecordingHost() {
    if (eng::HostMethods::provider() == &methods_) eng::HostMethods::setProvider(nullptr);
  }
  RecordingHost(const RecordingHost&) = delete;
  RecordingHost& operator=(const RecordingHost&) = delete;

  // Adds one more method later (lookups are made anew on every call).
  void add(const std::string& name, const std::string& signature) {
    methods_.add(MVTools::kHostClassPath, name, signature,
                 [this, name](const std::string* argument) { calls.push_back(argument ? name + ":" + *argument : name); });
  }

  std::vector<std::string> calls;
  // Runs after each recorded call, as a host that answers a dialog would.
  std::function<void(const std::string& name)> onCall;

 private:
  eng::RegisteredHostMethods methods_;
};
