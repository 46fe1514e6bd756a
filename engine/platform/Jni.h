#pragma once
// Calls of static methods of the host (the Java side of the app) by class
// path, method name and signature, with void and boolean results.
//
// Two backends: real JNI whenever a Java VM is attached (setJavaVM, done by
// the library's load hook), otherwise an in-process registry of host methods
// keyed by (class path, name, signature) that the desktop host fills. A
// lookup that fails is logged and the call skipped (a boolean call gives false).
//
// Arguments are Values: Bool for Z, Int for I/J/B/S/C, Float for F/D, String for
// Ljava/lang/String; (handed over as a new host string, released after the call).

#include <jni.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/io/Value.h"

namespace eng {

namespace jni {
/// A host method of the in-process registry; a boolean method's result is read with asBool().
using HostMethod = std::function<Value(const std::vector<Value>& args)>;
}  // namespace jni

/// A looked-up static method. With a VM: env, the local class reference and
/// the method id; release() (or the destructor) deletes the class reference.
struct JniMethodInfo {
    JNIEnv* env = nullptr;
    jclass classID = nullptr;
    jmethodID methodID = nullptr;
    std::string classPath, name, signature;

    JniMethodInfo() = default;
    JniMethodInfo(const JniMethodInfo&) = delete;
    JniMethodInfo& operator=(const JniMethodInfo&) = delete;
    ~JniMethodInfo() { release(); }

    bool valid() const { return methodID != nullptr || hostMethod != nullptr; }
    /// Deletes the local class reference (safe to call twice).
    void release();

    /// The registry entry when no VM is attached (kept alive even if unregistered meanwhile).
    std::shared_ptr<const jni::HostMethod> hostMethod;
};

/// One call as seen by the call observer (tests record these).
struct HostCall {
    std::string classPath, name, signature;
    std::vector<Value> args;
    bool found = false;
    Value result;  // Bool for boolean calls
};

namespace jni {

/// The host's package in slash form ("com/ombrel/game"), a build setting.
const char* hostPackage();
/// hostPackage() + "/" + className.
std::string hostClassPath(const std::string& className);

void setJavaVM(JavaVM* vm);
JavaVM* getJavaVM();
/// The calling thread's environment (attaching the thread when needed); null without a VM.
JNIEnv* getEnv();

/// Looks a static method up; false (logged) when the class or the method is missing.
bool getStaticMethodInfo(JniMethodInfo& info, const std::string& classPath, const std::string& name,
                         const std::string& signature);
/// Calls a looked-up method; a Java exception is logged and cleared.
void callStaticVoid(JniMethodInfo& info, const std::vector<Value>& args = {});
bool callStaticBoolean(JniMethodInfo& info, const std::vector<Value>& args = {});

/// Lookup, call and release in one step. The void form returns whether the method was found.
bool callStaticVoidMethod(const std::string& classPath, const std::string& name, const std::string& signature,
                          const std::vector<Value>& args = {});
bool callStaticBooleanMethod(const std::string& classPath, const std::string& name, const std::string& signature,
                             const std::vector<Value>& args = {});

/// A new host string from UTF-8 (invalid bytes become U+FFFD); a local reference.
jstring newHostString(JNIEnv* env, const std::string& utf8);
/// UTF-8 text of a host string ("" for null).
std::string fromHostString(JNIEnv* env, jstring s);

/// Host methods of the in-process registry (used when no VM is attached).
void registerHostMethod(const std::string& classPath, const std::string& name, const std::string& signature,
                        HostMethod fn);
void unregisterHostMethod(const std::string& classPath, const std::string& name, const std::string& signature);
void clearHostMethods();

/// Sees every call (either backend), found or not; empty to stop observing.
void setCallObserver(std::function<void(const HostCall&)> observer);

}  // namespace jni
}  // namespace eng

// Exported native callbacks: the JNI name of a native method of a host class
// in the build's host package, e.g.
//   extern "C" JNIEXPORT void JNICALL OMBREL_JNI_FUNCTION(TavloActivity, rewardAdShowDone)(JNIEnv*, jobject)
// Class and method names must not contain '_' (JNI would escape it as "_1").
#define OMBREL_JNI_JOIN_(pkg, cls, method) Java_##pkg##_##cls##_##method
#define OMBREL_JNI_JOIN(pkg, cls, method) OMBREL_JNI_JOIN_(pkg, cls, method)
#define OMBREL_JNI_FUNCTION(cls, method) OMBREL_JNI_JOIN(OMBREL_HOST_PACKAGE_JNI, cls, method)
