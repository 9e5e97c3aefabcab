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

  std::string callForText() override {
    log("HostMethods: %s returns no text; not called", label_.c_str());
    return "";
  }

 private:
  RegisteredHostMethods::Fn fn_;
  std::string label_;
  bool takesString_;
};

// A registered function that answers with a text.
class RegisteredTextMethod : public HostMethod {
 public:
  RegisteredTextMethod(RegisteredHostMethods::TextFn fn, std::string label)
      : fn_(std::move(fn)), label_(std::move(label)) {}
  void call() override { log("HostMethods: %s returns a text; call it for one", label_.c_str()); }
  void call(const std::string&) override { log("HostMethods: %s takes no argument", label_.c_str()); }
  std::string callForText() override { return fn_(); }

 private:
  RegisteredHostMethods::TextFn fn_;
  std::string label_;
};

const char* const kTextSignature = "()Ljava/lang/String;";

}  // namespace

void RegisteredHostMethods::addText(const std::string& classPath, const std::string& name, TextFn fn) {
  textMethods_[{classPath, name}] = std::move(fn);
}

void RegisteredHostMethods::add(const std::string& classPath, const std::string& name,
                                const std::string& signature, Fn fn) {
  methods_[{classPath, name, signature}] = std::move(fn);
}

std::unique_ptr<HostMethod> RegisteredHostMethods::find(const std::string& classPath, const std::string& name,
                                                        const std::string& signature) {
  if (signature == kTextSignature) {
    auto text = textMethods_.find({classPath, name});
    if (text == textMethods_.end() || !text->second) return nullptr;
    return std::make_unique<RegisteredTextMethod>(text->second, classPath + "." + name + signature);
  }
  auto it = methods_.find({classPath, name, signature});
  if (it == methods_.end() || !it->second) return nullptr;
  // Only the argument list decides how the method is called; the return type is the host's affair.
  bool takesString = signature.rfind("(Ljava/lang/String;)", 0) == 0;
  // The method keeps its own copy: a later add or removeAll must not pull it from under a caller.
  return std::make_unique<RegisteredMethod>(it->second, classPath + "." + name + signature, takesString);
}

}  // namespace eng
