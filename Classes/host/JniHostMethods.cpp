// The JNI host-method provider: class and method lookup, calls, and the text conversion for them.
#include "host/JniHostMethods.h"

#include "engine/core/Log.h"

namespace {

// A lookup turns a class path, method name and signature into a JniHostMethod, whose call forms
// compare the kept signature with one of these texts and refuse a mismatch. Strings leave as
// modified UTF-8 and come back as standard UTF-8. The method object keeps the JNIEnv and a local
// class reference, both valid only on the thread that did the lookup, so it must be used and
// destroyed there.
const char* const kNoArgument = "()V";
const char* const kOneString = "(Ljava/lang/String;)V";
const char* const kReturnsString = "()Ljava/lang/String;";

// A Java exception left pending would make every later JNI call undefined, so each call clears it.
bool clearPending(JNIEnv* env, const char* what, const std::string& name) {
  if (!env->ExceptionCheck()) return false;
  eng::log("jni: %s %s raised a Java exception", what, name.c_str());
  env->ExceptionClear();
  return true;
}

// One found static void method; holds a local reference to its class until it is destroyed.
class JniHostMethod : public eng::HostMethod {
 public:
  // Takes over the local reference cls: the destructor deletes it, so the caller must not.
  JniHostMethod(JNIEnv* env, jclass cls, jmethodID method, std::string name, std::string signature)
      : env_(env), class_(cls), method_(method), name_(std::move(name)), signature_(std::move(signature)) {}
  ~JniHostMethod() override { env_->DeleteLocalRef(class_); }

  void call() override {
    // Calling with the wrong arguments for the signature is undefined in JNI; refuse instead.
    if (signature_ != kNoArgument) {
      eng::log("jni: %s %s takes arguments; not called", name_.c_str(), signature_.c_str());
      return;
    }
    env_->CallStaticVoidMethod(class_, method_);
    clearPending(env_, "call of", name_);
  }

  void call(const std::string& utf8) override {
    if (signature_ != kOneString) {
      eng::log("jni: %s %s takes no string; not called", name_.c_str(), signature_.c_str());
      return;
    }
    // NewStringUTF reads up to a zero byte, so the conversion also keeps a U+0000 inside the text
    // from cutting it short.
    jstring text = env_->NewStringUTF(JniHostMethods::toModifiedUtf8(utf8).c_str());
    if (text == nullptr) {
      clearPending(env_, "string for", name_);
      return;
    }
    env_->CallStaticVoidMethod(class_, method_, text);
    clearPending(env_, "call of", name_);
    // Frees the reference now; otherwise it would last until native code returns to Java or the
    // thread detaches, and repeated calls would pile them up.
    env_->DeleteLocalRef(text);
  }

  std::string callForText() override {
    if (signature_ != kReturnsString) {
      eng::log("jni: %s %s returns no string; not called", name_.c_str(), signature_.c_str());
      return "";
    }
    auto text = static_cast<jstring>(env_->CallStaticObjectMethod(class_, method_));
    // The exception check comes first so that a pending exception is cleared even when the result
    // is null.
    if (clearPending(env_, "call of", name_) || text == nullptr) return "";
    const char* chars = env_->GetStringUTFChars(text, nullptr);
    std::string out = chars != nullptr ? JniHostMethods::fromModifiedUtf8(chars) : "";
    if (chars != nullptr) env_->ReleaseStringUTFChars(text, chars);
    env_->DeleteLocalRef(text);
    return out;
  }

 private:
  JNIEnv* env_;
  jclass class_;
  jmethodID method_;
  std::string name_;
  std::string signature_;
};

// Writes one UTF-16 unit (at most 0xFFFF) as one to three bytes. Zero takes the two-byte branch
// and becomes C0 80; 0xE9 becomes C3 A9.
void appendEncoded(std::string& out, unsigned unit) {
  if (unit != 0 && unit < 0x80) {
    out += static_cast<char>(unit);
  } else if (unit < 0x800) {
    out += static_cast<char>(0xC0 | (unit >> 6));
    out += static_cast<char>(0x80 | (unit & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (unit >> 12));
    out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (unit & 0x3F));
  }
}

}  // namespace

JNIEnv* JniHostMethods::environment() {
  if (vm_ == nullptr) return nullptr;
  void* env = nullptr;
  const jint state = vm_->GetEnv(&env, JNI_VERSION_1_6);
  if (state == JNI_OK) return static_cast<JNIEnv*>(env);
  // A thread the VM does not know yet is attached and left attached, since the caller goes on
  // using the returned environment.
  if (state == JNI_EDETACHED && vm_->AttachCurrentThread(&env, nullptr) == JNI_OK) {
    return static_cast<JNIEnv*>(env);
  }
  eng::log("jni: no environment for this thread (%d)", static_cast<int>(state));
  return nullptr;
}

std::unique_ptr<eng::HostMethod> JniHostMethods::find(const std::string& classPath, const std::string& name,
                                                      const std::string& signature) {
  JNIEnv* env = environment();
  if (env == nullptr) return nullptr;
  jclass cls = env->FindClass(classPath.c_str());
  if (cls == nullptr) {
    clearPending(env, "class", classPath);
    return nullptr;
  }
  jmethodID method = env->GetStaticMethodID(cls, name.c_str(), signature.c_str());
  if (method == nullptr) {
    // A missing method raises NoSuchMethodError; it is an ordinary "not found" here.
    env->ExceptionClear();
    // No JniHostMethod exists on this path to own the class reference, so it is released here.
    env->DeleteLocalRef(cls);
    return nullptr;
  }
  return std::make_unique<JniHostMethod>(env, cls, method, name, signature);
}

std::string JniHostMethods::toModifiedUtf8(const std::string& utf8) {
  constexpr unsigned kReplacement = 0xFFFD;
  std::string out;
  out.reserve(utf8.size() + 8);
  const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
  const std::size_t n = utf8.size();
  std::size_t i = 0;
  while (i < n) {
    const unsigned lead = s[i];
    // Stays the replacement for a byte that cannot start a character: 80..C1 and F5..FF.
    unsigned cp = kReplacement;
    std::size_t length = 1;
    unsigned minimum = 0;
    if (lead < 0x80) {
      cp = lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2, cp = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3, cp = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4, cp = lead & 0x07, minimum = 0x10000;
    }
    if (length > 1) {
      // A sequence cut off by the end of the text skips the loop, so no byte past the end is read.
      bool whole = i + length <= n;
      for (std::size_t k = 1; whole && k < length; ++k) {
        if ((s[i + k] & 0xC0) != 0x80) whole = false;
        cp = (cp << 6) | (s[i + k] & 0x3F);
      }
      // Overlong forms, encoded surrogates and values past U+10FFFF are not text.
      if (!whole || cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        cp = kReplacement;
        // Skips only the lead byte, so what follows is decoded afresh: E4 41 gives U+FFFD and then
        // "A".
        length = 1;
      }
    }
    i += length;
    if (cp >= 0x10000) {
      // Modified UTF-8 has no four-byte form, so the character becomes two surrogates of three
      // bytes each: U+1F600 leaves 0xF600, giving D83D and DE00.
      cp -= 0x10000;
      appendEncoded(out, 0xD800 + (cp >> 10));
      appendEncoded(out, 0xDC00 + (cp & 0x3FF));
    } else {
      appendEncoded(out, cp);
    }
  }
  return out;
}

std::string JniHostMethods::fromModifiedUtf8(const std::string& modified) {
  std::string out;
  out.reserve(modified.size());
  const auto* s = reinterpret_cast<const unsigned char*>(modified.data());
  const std::size_t n = modified.size();
  // The surrogate encoded at i (ED A0..BF xx), or 0.
  auto surrogate = [s, n](std::size_t i) -> unsigned {
    // The length test comes first, so a call near or past the end returns 0 without reading.
    if (i + 2 >= n || s[i] != 0xED || (s[i + 1] & 0xE0) != 0xA0 || (s[i + 2] & 0xC0) != 0x80) return 0;
    return 0xD000u | ((s[i + 1] & 0x3Fu) << 6) | (s[i + 2] & 0x3Fu);
  };
  std::size_t i = 0;
  while (i < n) {
    if (s[i] == 0xC0 && i + 1 < n && s[i + 1] == 0x80) {
      out += '\0';
      i += 2;
      continue;
    }
    const unsigned high = surrogate(i);
    // The second half is looked for only after a high surrogate, three bytes on.
    const unsigned low = high >= 0xD800 && high <= 0xDBFF ? surrogate(i + 3) : 0;
    if (low >= 0xDC00 && low <= 0xDFFF) {
      // Reverses the split: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
      const unsigned cp = 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
      i += 6;
      continue;
    }
    // All other bytes are the same in both encodings and are copied; an unpaired surrogate also
    // passes through unchanged.
    out += static_cast<char>(s[i]);
    ++i;
  }
  return out;
}
