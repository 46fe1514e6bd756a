#pragma once
// Puts the shell's shared state back to how a fresh process starts: the
// globals at their load values, no ad-bridge instance, an empty store in a
// folder of its own, recorders for audio and device, no host methods.

#include <string>

#include "engine/platform/Audio.h"
#include "engine/platform/AudioRecorder.h"
#include "engine/platform/Device.h"
#include "engine/platform/Jni.h"
#include "engine/platform/SettingsStore.h"
#include "shell/Globals.h"
#include "shell/NativeAdNetwork.h"

inline void resetShellGlobals() {
    resetGlobalsToLoadValues();
    NativeAdNetwork::purgeInstanceForTesting();
}

/// The audio recorder in use (installs a fresh one).
inline eng::AudioRecorder& freshAudioRecorder() {
    auto rec = std::make_unique<eng::AudioRecorder>();
    eng::AudioRecorder& ref = *rec;
    eng::Audio::getInstance().setBackend(std::move(rec));
    return ref;
}

inline eng::DeviceRecorder& freshDeviceRecorder() {
    auto rec = std::make_unique<eng::DeviceRecorder>();
    eng::DeviceRecorder& ref = *rec;
    eng::Device::setBackend(std::move(rec));
    return ref;
}

/// An empty store in dir (a fresh installation).
inline void freshStore(const std::string& dir) {
    eng::SettingsStore::getInstance().setDataDirectory(dir);
    eng::SettingsStore::getInstance().reset();
}
