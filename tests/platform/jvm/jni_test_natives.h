#pragma once
// Plain C++ side of the test host's native methods (what the exported JNI
// functions forward to).

#include <string>

struct NativeCallbackState {
    int calls = 0;
    int value = 0;
    bool flag = false;
};

NativeCallbackState& nativeCallbackState();
void onNativeCallback(int value, bool flag);
std::string nativeTextResult();
