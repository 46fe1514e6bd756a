#pragma once
// Counts the settings store's saves per player action: each input event
// (a touch, a key, a trip to the background) and each frame's own work are
// one action apiece. One action saves once, so a power cut keeps all of its
// keys or none; an action with a second save has split its keys over files a
// cut can separate. The headless runner and the test stage keep one.

#include "engine/platform/SettingsStore.h"

namespace eng {

class SavesPerAction {
public:
    explicit SavesPerAction(const SettingsStore& store = SettingsStore::getInstance())
        : store_(store), last_(store.saveCount()) {}

    /// After each input event and each frame: the saves it made.
    int actionEnded() {
        const long now = store_.saveCount();
        const int saves = static_cast<int>(now - last_);
        last_ = now;
        if (saves > most_) most_ = saves;
        return saves;
    }
    /// Saves made so far (a test's own set-up of the store) count for no action.
    void startHere() { last_ = store_.saveCount(); }
    /// The most saves one action has made so far.
    int most() const { return most_; }

private:
    const SettingsStore& store_;
    long last_;
    int most_ = 0;
};

}  // namespace eng
