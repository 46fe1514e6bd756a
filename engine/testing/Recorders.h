#pragma once
// Recorders of the platform services for headless runs and tests. Every
// Stage resets them when it is made and when it is destroyed:
//  - audio: a fresh AudioRecorder behind eng::Audio, volumes back to 1;
//  - device: a fresh DeviceRecorder (vibrations, URLs, exit requests);
//  - host: every JNI host call (found or not) is recorded; the host registry
//    is emptied (no VM is attached);
//  - settings: the store is emptied in a private folder of this process, as
//    on a fresh install. restartSettings() reloads it from its file, as a
//    new process would (what was not flushed is gone).

#include <string>
#include <vector>

#include "engine/platform/AudioRecorder.h"
#include "engine/platform/Device.h"
#include "engine/platform/Jni.h"

namespace eng {

class PlatformRecorders {
public:
    /// What a Stage calls; also usable without a stage.
    static void reset();

    static AudioRecorder& audio();
    static DeviceRecorder& device();

    static const std::vector<HostCall>& hostCalls();
    /// Calls of a host method by name (any class and signature).
    static int countHostCalls(const std::string& method);
    static void clearHostCalls();

    /// The folder of the store file in this process.
    static const std::string& settingsDirectory();
    /// Reloads the store from its file, dropping what was not flushed.
    static void restartSettings();
};

}  // namespace eng
