// The exported native methods of the test host class: thin wrappers named by
// the JNI rule from the build's host package. Java loads this library; the
// plain functions it forwards to live in the test program.
#include "jni_test_natives.h"

#include "engine/platform/Jni.h"

extern "C" JNIEXPORT void JNICALL OMBREL_JNI_FUNCTION(JniTestHost, nativeCallback)(JNIEnv*, jclass, jint value,
                                                                                   jboolean flag) {
    onNativeCallback(value, flag != JNI_FALSE);
}

extern "C" JNIEXPORT jstring JNICALL OMBREL_JNI_FUNCTION(JniTestHost, nativeText)(JNIEnv* env, jclass) {
    return eng::jni::newHostString(env, nativeTextResult());
}
