#include "engine/testing/Recorders.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>

#include "engine/platform/Audio.h"
#include "engine/platform/SettingsStore.h"

namespace eng {

namespace {

struct State {
    AudioRecorder* audio = nullptr;    // owned by eng::Audio
    DeviceRecorder* device = nullptr;  // owned by eng::Device
    std::vector<HostCall> hostCalls;
    std::string settingsDir;
    pid_t settingsDirOwner = 0;  // the process that made the folder (a forked child leaves it)
};

State& state() {
    static State s;
    return s;
}

// Everything the stage's games wrote there goes with it (the store's files,
// damaged ones set aside, the analytics log).
void removeSettingsDir() {
    const State& s = state();
    if (s.settingsDir.empty() || s.settingsDirOwner != ::getpid()) return;
    // With an error code, a failed removal at exit is ignored instead of throwing.
    std::error_code ec;
    std::filesystem::remove_all(s.settingsDir, ec);
}

}  // namespace

const std::string& PlatformRecorders::settingsDirectory() {
    State& s = state();
    if (s.settingsDir.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && tmp[0] ? tmp : "/tmp") + "/ombrel-stage-XXXXXX";
        // mkdtemp writes the final name over the X characters in place, hence the writable data().
        if (::mkdtemp(pattern.data())) {
            s.settingsDir = pattern;
            s.settingsDirOwner = ::getpid();
            // Registered after state() has built its static object, so at exit the handler runs
            // before that object is destroyed.
            std::atexit(removeSettingsDir);
        } else {
            s.settingsDir = "ombrel-stage-settings";
        }
    }
    return s.settingsDir;
}

void PlatformRecorders::reset() {
    State& s = state();

    auto audio = std::make_unique<AudioRecorder>();
    // The pointer is taken before the move hands over ownership. A reference from before a reset
    // is no longer the active recorder, so fetch it again.
    s.audio = audio.get();
    Audio::getInstance().reset(std::move(audio));

    auto device = std::make_unique<DeviceRecorder>();
    s.device = device.get();
    Device::setBackend(std::move(device));

    s.hostCalls.clear();
    jni::setJavaVM(nullptr);
    jni::clearHostMethods();
    jni::setCallObserver([](const HostCall& call) { state().hostCalls.push_back(call); });

    SettingsStore& store = SettingsStore::getInstance();
    // The folder comes before the reset, so the store already points at the private one when it is
    // emptied.
    store.setDataDirectory(settingsDirectory());
    store.reset();
}

AudioRecorder& PlatformRecorders::audio() {
    // This first call does a full reset, which also clears host calls and settings recorded so
    // far.
    if (!state().audio) reset();
    return *state().audio;
}

DeviceRecorder& PlatformRecorders::device() {
    if (!state().device) reset();
    return *state().device;
}

// This is the live list, not a copy: it grows with new calls and is emptied by reset() and
// clearHostCalls().
const std::vector<HostCall>& PlatformRecorders::hostCalls() { return state().hostCalls; }

int PlatformRecorders::countHostCalls(const std::string& method) {
    int n = 0;
    for (const HostCall& c : state().hostCalls)
        if (c.name == method) ++n;
    return n;
}

void PlatformRecorders::clearHostCalls() { state().hostCalls.clear(); }

void PlatformRecorders::restartSettings() { SettingsStore::getInstance().setDataDirectory(settingsDirectory()); }

}  // namespace eng
