#pragma once
// The fixture of the shell's scene tests: a headless stage, a fresh store in
// a folder of its own, recorders of sounds, device calls and host calls, and
// a desktop host whose methods each test chooses.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Sprite.h"
#include "engine/core/Transition.h"
#include "engine/testing/Recorders.h"
#include "engine/testing/Stage.h"
#include "shell/ShellState.h"

class ShellFixture : public testing::Test {
protected:
    void SetUp() override {
        stage = std::make_unique<eng::Stage>();
        resetShellGlobals();
        stage->clearLog();
    }
    /// A fresh stage (the old one is gone first): a new director, fresh
    /// recorders, no host methods and an empty store.
    void newStage() {
        stage.reset();
        stage = std::make_unique<eng::Stage>();
    }
    void TearDown() override {
        stage.reset();
        resetShellGlobals();
    }

    /// A host method of AppActivity answering with result (Null for void).
    void hostMethod(const std::string& name, const std::string& signature, eng::Value result = eng::Value()) {
        eng::jni::registerHostMethod(AppActivityPath, name, signature,
                                     [result](const std::vector<eng::Value>&) { return result; });
    }
    const std::vector<eng::HostCall>& calls() const { return eng::PlatformRecorders::hostCalls(); }
    void clearCalls() { eng::PlatformRecorders::clearHostCalls(); }
    /// Calls of a host method that reached the host.
    int hostCalls(const std::string& name) const {
        int n = 0;
        for (const auto& c : calls())
            if (c.name == name && c.found) ++n;
        return n;
    }
    /// The host methods called (those the host has), by name in order.
    std::vector<std::string> hostAsked() const {
        std::vector<std::string> out;
        for (const auto& c : calls())
            if (c.found) out.push_back(c.name);
        return out;
    }

    eng::AudioRecorder& audio() const { return eng::PlatformRecorders::audio(); }
    eng::DeviceRecorder& device() const { return eng::PlatformRecorders::device(); }
    float effectsVolume() const { return eng::Audio::getInstance().getEffectsVolume(); }
    float musicVolume() const { return eng::Audio::getInstance().getBackgroundMusicVolume(); }
    eng::SettingsStore& store() const { return eng::SettingsStore::getInstance(); }
    /// The store as a new process would read it from its file.
    eng::SettingsStore storeOnDisk() const { return eng::SettingsStore(eng::PlatformRecorders::settingsDirectory()); }
    /// A restart of the app: a new director, the store read back from its file.
    void restartApp() {
        eng::Director::resetInstance();
        eng::drainAutoreleasePool();
        eng::PlatformRecorders::restartSettings();
        NativeAdNetwork::purgeInstanceForTesting();
    }
    /// The wood-block level counters as the first launch leaves them, so that
    /// the wood-block game can build its first level.
    void seedWoodBlockStart() const {
        store().setIntegerForKey("QEV_Count_Level", 1);
        store().setIntegerForKey("QEV_Display_Level", 1);
    }
    eng::Director* director() const { return eng::Director::getInstance(); }
    bool inputOn() const { return director()->getEventDispatcher()->isEnabled(); }

    /// The centre of a node's box in world coordinates (its position when it
    /// has no size), where a tap hits it.
    static eng::Vec2 centre(const eng::Node* n) {
        const eng::Rect box = n->getBoundingBox();
        const eng::Vec2 mid(box.getMidX(), box.getMidY());
        return n->getParent() ? n->getParent()->convertToWorldSpace(mid) : mid;
    }
    void tapOn(const eng::Node* n) { stage->tap(centre(n)); }

    /// The first node of type T in the running scene (during a fade, the
    /// incoming one).
    template <class T>
    T* findLayer() const {
        return static_cast<T*>(stage->find([](eng::Node* x) { return dynamic_cast<T*>(x) != nullptr; }));
    }
    /// The fade under way (null when none).
    eng::TransitionFade* fade() const { return dynamic_cast<eng::TransitionFade*>(director()->getTransition()); }
    int effectCount(const std::string& file) const { return audio().countEffect(file); }

    std::unique_ptr<eng::Stage> stage;
};
