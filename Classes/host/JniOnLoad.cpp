// The entry the Java VM calls when it loads the game: registers the natives of the host activity
// and makes JNI the source of host methods.
#include <jni.h>

#include "engine/core/HostMethods.h"
#include "engine/core/Log.h"
#include "host/JniHostMethods.h"
#include "host/MVTools.h"
#include "host/NativeCallbacks.h"

namespace {

// The host declares them as static natives of its activity class.
void JNICALL nativeGoTobackMessage(JNIEnv*, jclass) { goTobackMessage(); }
void JNICALL nativeRateWithTip3(JNIEnv*, jclass) { rateWithTip3(); }
void JNICALL nativeSurfaceSizeChanged(JNIEnv*, jclass, jint width, jint height) { surfaceSizeChanged(width, height); }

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
  if (registered != JNI_OK) {
    env->DeleteLocalRef(host);
    env->ExceptionClear();
    eng::log("jni: RegisterNatives on %s failed", MVTools::kHostClassPath);
    return JNI_ERR;
  }
  // A host that turns with the device reports its new surface size; one that declares no such
  // native keeps the two above and stays in the shape it started in.
  const JNINativeMethod turning[] = {
      {const_cast<char*>("surfaceSizeChanged"), const_cast<char*>("(II)V"), reinterpret_cast<void*>(&nativeSurfaceSizeChanged)},
  };
  if (env->RegisterNatives(host, turning, 1) != JNI_OK) {
    env->ExceptionClear();
    eng::log("jni: %s reports no surface size changes", MVTools::kHostClassPath);
  }
  env->DeleteLocalRef(host);

  // The VM outlives every call, so one provider for the life of the process is enough.
  static JniHostMethods provider(vm);
  eng::HostMethods::setProvider(&provider);
  return JNI_VERSION_1_6;
}
