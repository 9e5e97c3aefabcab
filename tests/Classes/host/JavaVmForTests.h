// The one Java VM of a test process, with the tests' host activity class on its class path.
#pragma once

#include <jni.h>

#include <string>

// Created on first use and never destroyed: a VM cannot be created again in the same process.
// Null when the VM cannot be started.
inline JavaVM* javaVmForTests() {
  static JavaVM* vm = [] {
    static std::string classPath = std::string("-Djava.class.path=") + SUDOKU_JAVA_CLASSES;
    JavaVMOption options[] = {
        {const_cast<char*>(classPath.c_str()), nullptr},
        {const_cast<char*>("-Xmx64m"), nullptr},
        {const_cast<char*>("-XX:+UseSerialGC"), nullptr},
        {const_cast<char*>("-Xrs"), nullptr},
    };
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = sizeof options / sizeof options[0];
    args.options = options;
    args.ignoreUnrecognized = JNI_FALSE;
    JavaVM* created = nullptr;
    void* env = nullptr;
    if (JNI_CreateJavaVM(&created, &env, &args) != JNI_OK) return static_cast<JavaVM*>(nullptr);
    return created;
  }();
  return vm;
}

// The JNI environment of the calling thread (attaching it if needed), or null.
inline JNIEnv* javaEnvForTests() {
  JavaVM* vm = javaVmForTests();
  if (vm == nullptr) return nullptr;
  void* env = nullptr;
  if (vm->GetEnv(&env, JNI_VERSION_1_6) == JNI_EDETACHED && vm->AttachCurrentThread(&env, nullptr) != JNI_OK) {
    return nullptr;
  }
  return static_cast<JNIEnv*>(env);
}
