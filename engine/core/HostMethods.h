// Finds and calls the host's static methods by class path, name and signature.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>

namespace eng {

// One found host method, ready to be called with no argument or with one string.
class HostMethod {
 public:
  virtual ~HostMethod() = default;
  // Calls a method that takes no argument.
  virtual void call() = 0;
  // Calls a method that takes one string (UTF-8 here; the provider converts it).
  virtual void call(const std::string& utf8) = 0;
};

// Where host methods come from: JNI on a device, the shell's own functions on the desktop.
class HostMethodProvider {
 public:
  virtual ~HostMethodProvider() = default;
  // The method, or null when the host has none of that class, name and signature.
  virtual std::unique_ptr<HostMethod> find(const std::string& classPath, const std::string& name,
                                           const std::string& signature) = 0;
};

// A provider backed by plain functions registered by the desktop shell (and by tests).
class RegisteredHostMethods : public HostMethodProvider {
 public:
  using Fn = std::function<void(const std::string* arg)>;
  // Registers fn under class path, name and signature, replacing an earlier one.
  void add(const std::string& classPath, const std::string& name, const std::string& signature, Fn fn);
  void removeAll() { methods_.clear(); }
  std::unique_ptr<HostMethod> find(const std::string& classPath, const std::string& name,
                                   const std::string& signature) override;

 private:
  std::map<std::tuple<std::string, std::string, std::string>, Fn> methods_;
};

// The lookup the game uses.
class HostMethods {
 public:
  // The provider in use (not owned; null: no host, every lookup fails).
  static void setProvider(HostMethodProvider* provider);
  static HostMethodProvider* provider();
  // Looks the method up anew; null when there is no provider or no such method.
  static std::unique_ptr<HostMethod> find(const std::string& classPath, const std::string& name,
                                          const std::string& signature);
};

}  // namespace eng
