#pragma once
// The player's sound and music choices, as every toggle of the hub and the
// settings overlay applies them: the global, the volume (sound is switched by
// volume, never by skipping playback) and the stored key, flushed at once.

#include "engine/platform/Audio.h"
#include "engine/platform/SettingsStore.h"
#include "shell/Globals.h"

inline void applySoundChoice(bool on) {
    SFX = on;
    eng::Audio::getInstance().setEffectsVolume(on ? 1.0f : 0.0001f);
    eng::SettingsStore::getInstance().setBoolForKey("isSFX", SFX);
    eng::SettingsStore::getInstance().flush();
}

inline void applyMusicChoice(bool on) {
    MUSIC = on;
    eng::Audio::getInstance().setBackgroundMusicVolume(on ? 0.2f : 0.0f);
    eng::SettingsStore::getInstance().setBoolForKey("isMUSIC", MUSIC);
    eng::SettingsStore::getInstance().flush();
}
