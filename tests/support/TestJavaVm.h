#pragma once
// Starts the one Java VM a test program may have, with the test's compiled
// host classes on its class path and JNI checking on.

#include <jni.h>

#include <string>

namespace ombrel_test {

/// The process's VM, created on the first call; null when it cannot start.
inline JavaVM* startTestJavaVm(const std::string& classesDir) {
    static JavaVM* vm = nullptr;
    if (vm) return vm;
    std::string classPath = "-Djava.class.path=" + classesDir;
    JavaVMOption options[2];
    options[0].optionString = const_cast<char*>(classPath.c_str());
    options[1].optionString = const_cast<char*>("-Xcheck:jni");
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = 2;
    args.options = options;
    args.ignoreUnrecognized = JNI_FALSE;
    JNIEnv* env = nullptr;
    if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) vm = nullptr;
    return vm;
}

}  // namespace ombrel_test
