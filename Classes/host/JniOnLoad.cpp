// The entry the Java VM calls when it loads the game: registers the two natives of the host activity
// and makes JNI the source of host methods.
#include <jni.h>

#include "engine/core/HostMethods.h"
#include "engine/core/Log.h"
#include "host/JniHostMethods.h"
#include "host/MVTools.h"
#include "host/NativeCallbacks.h"

namespace {

// The host declares both as static natives of its activity class.
void JNICALL nativeGoTobackMessage(JNIEnv*, jclass) { goTobackMessage(); }
void JNICALL nativeRateWithTip3(JNIEnv*, jclass) { rateWithTip3(); }

}  // namespace

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
  void* raw = nullptr;
  if (vm->GetEnv(&raw, JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;
  JNIEnv* env = static_cast<JNIEnv*>(raw);

  jclass host = env->FindClass(MVTools::kHostClassPath);
  if (host == nullptr) {
    env->ExceptionClear();
    eng::log("jni: host class %s not found; natives not registered", MVTools::kHostClassPath);
    return JNI_ERR;
  }
  const JNINativeMethod natives[] = {
      {const_cast<char*>("goTobackMessage"), const_cast<char*>("()V"), reinterpret_cast<void*>(&nativeGoTobackMessage)},
      {const_cast<char*>("rateWithTip3"), const_cast<char*>("()V"), reinterpret_cast<void*>(&nativeRateWithTip3)},
  };
  const jint registered = env->RegisterNatives(host, natives, sizeof natives / sizeof natives[0]);
  env->DeleteLocalRef(host);
  if (registered != JNI_OK) {
    env->ExceptionClear();
    eng::log("jni: RegisterNatives on %s failed", MVTools::kHostClassPath);
    return JNI_ERR;
  }

  // The VM outlives every call, so one provider for the life of the process is enough.
  static JniHostMethods provider(vm);
  eng::HostMethods::setProvider(&provider);
  return JNI_VERSION_1_6;
}
