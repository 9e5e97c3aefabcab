// Host methods made of plain functions, for the desktop shell and tests.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "engine/core/HostMethodProvider.h"

namespace eng {

// A provider backed by plain functions registered by the desktop shell (and by tests). A method
// registered with the signature "()V" takes no argument, one with "(Ljava/lang/String;)V" takes a
// string; calling it the other way logs and does not call it, as it would break on a device.
class RegisteredHostMethods : public HostMethodProvider {
 public:
  // Receives null for a call without argument, else the string passed.
  using Fn = std::function<void(const std::string* arg)>;
  // Registers fn under class path, name and signature, replacing an earlier one.
  void add(const std::string& classPath, const std::string& name, const std::string& signature, Fn fn);
  // Gives the text a method that returns one answers with.
  using TextFn = std::function<std::string()>;
  // Registers fn as a method of signature "()Ljava/lang/String;", replacing an earlier one.
  void addText(const std::string& classPath, const std::string& name, TextFn fn);
  // Forgets every registered function.
  void removeAll() {
    methods_.clear();
    textMethods_.clear();
  }
  // The function registered under exactly this class path, name and signature, or null.
  std::unique_ptr<HostMethod> find(const std::string& classPath, const std::string& name,
                                   const std::string& signature) override;

 private:
  std::map<std::tuple<std::string, std::string, std::string>, Fn> methods_;
  std::map<std::tuple<std::string, std::string>, TextFn> textMethods_;
};

}  // namespace eng
