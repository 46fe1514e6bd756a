#pragma once
// The game's small service for persistent settings and a few host matters:
// typed wrappers over the settings store (each write flushed at once), the
// sound switch around host activities, the connectivity question and leaving
// the app. Every host method it calls is a static method of AppActivity.

#include <string>

#include "engine/core/Layer.h"

class NativeBridge : public eng::Layer {
public:
    /// The one instance, created on first use and kept for the whole run.
    static NativeBridge* getInstance();
    bool init() override { return true; }

    /// Store wrappers: a write is followed by a flush; a missing key reads as
    /// 0, false, 0.0 or "".
    static void SetUserDefaultInt(std::string key, int value);
    static void SetUserDefaultBool(std::string key, bool value);
    static void SetUserDefaultFloat(std::string key, float value);
    static void SetUserDefaultString(std::string key, std::string value);
    static int GetUserDefaultInt(std::string key);
    static bool GetUserDefaultBool(std::string key);
    static float GetUserDefaultFloat(std::string key);
    static std::string GetUserDefaultString(std::string key);

    /// True when both texts have the same length and bytes.
    static bool GetCompareString(std::string a, std::string b);

    /// Music 0.0001 and effects 0.001 while the host covers the game.
    static void SoundOff();
    /// Music 0.15 when MUSIC is on, effects 1.0 when SFX is on; a choice that
    /// is off keeps its volume.
    static void SoundOn();

    /// Asks the host to leave the app.
    static void ExitGame();
    /// The host's connectivity answer; false when the host lacks the method.
    static bool InternetConnected();

private:
    NativeBridge() = default;
};

// Native callbacks of the host's main activity (the exported JNI functions
// forward here; the desktop host and tests call these directly).
namespace AppActivity {
void soundOn();
void soundOff();
void shareComplate();
}  // namespace AppActivity
