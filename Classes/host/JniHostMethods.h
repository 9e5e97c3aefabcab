// Finds and calls the host activity's static methods through JNI.
#pragma once

#include <jni.h>

#include <memory>
#include <string>

#include "engine/core/HostMethods.h"

// The host-method provider of a device: looks methods up on the host's classes in the Java VM that
// loaded the game, from whichever thread asks (attaching it to the VM when needed).
class JniHostMethods : public eng::HostMethodProvider {
 public:
  // A provider for this VM (not owned; it lives as long as the process).
  explicit JniHostMethods(JavaVM* vm) : vm_(vm) {}

  // The static method of that class, name and signature, or null (with the pending Java exception
  // cleared) when the class or the method does not exist or no JNI environment can be had. The method
  // is bound to the calling thread and must be called and destroyed on it.
  std::unique_ptr<eng::HostMethod> find(const std::string& classPath, const std::string& name,
                                        const std::string& signature) override;

  // The JNI environment of the calling thread, attaching the thread when it is not yet; null when the
  // VM refuses.
  [[nodiscard]] JNIEnv* environment();

  // UTF-8 text in the modified UTF-8 that JNI's NewStringUTF takes: characters beyond the BMP become
  // two encoded surrogates, NUL becomes C0 80, and malformed input becomes U+FFFD.
  static std::string toModifiedUtf8(const std::string& utf8);
  // Modified UTF-8 from GetStringUTFChars as plain UTF-8: a pair of encoded surrogates becomes the
  // one character they stand for and C0 80 a NUL; everything else is copied as it is.
  static std::string fromModifiedUtf8(const std::string& modified);

 private:
  JavaVM* vm_;
};
