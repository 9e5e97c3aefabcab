// Host methods made of plain functions registered by the desktop shell and by tests.
#include "engine/core/RegisteredHostMethods.h"

#include "engine/core/Log.h"

namespace eng {
namespace {

// A registered function bound to the way its signature says it must be called.
class RegisteredMethod : public HostMethod {
 public:
  RegisteredMethod(RegisteredHostMethods::Fn fn, std::string label, bool takesString)
      : fn_(std::move(fn)), label_(std::move(label)), takesString_(takesString) {}

  void call() override {
    if (takesString_) {
      log("HostMethods: %s takes a string; called without one", label_.c_str());
      return;
    }
    fn_(nullptr);
  }

  void call(const std::string& utf8) override {
    if (!takesString_) {
      log("HostMethods: %s takes no argument; called with \"%s\"", label_.c_str(), utf8.c_str());
      return;
    }
    fn_(&utf8);
  }

 private:
  RegisteredHostMethods::Fn fn_;
  std::string label_;
  bool takesString_;
};

}  // namespace

void RegisteredHostMethods::add(const std::string& classPath, const std::string& name,
                                const std::string& signature, Fn fn) {
  methods_[{classPath, name, signature}] = std::move(fn);
}

std::unique_ptr<HostMethod> RegisteredHostMethods::find(const std::string& classPath, const std::string& name,
                                                        const std::string& signature) {
  auto it = methods_.find({classPath, name, signature});
  if (it == methods_.end() || !it->second) return nullptr;
  // Only the argument list decides how the method is called; the return type is the host's affair.
  bool takesString = signature.rfind("(Ljava/lang/String;)", 0) == 0;
  // The method keeps its own copy: a later add or removeAll must not pull it from under a caller.
  return std::make_unique<RegisteredMethod>(it->second, classPath + "." + name + signature, takesString);
}

}  // namespace eng
