/*
 * Saves and reads the game's settings, turns its sound down and up around host activities, and
 * passes questions and events between game and host. Writes go to the settings store and are
 * flushed one by one, while reads fall back to a zero value. Host events come in through the
 * exported JNI functions at the end, which forward to the plain functions of AppActivity, and
 * these call the static methods. Volumes depend on the shared MUSIC and SFX switches.
 */
#include "shell/NativeBridge.h"

#include <jni.h>

#include "engine/core/Log.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Jni.h"
#include "engine/platform/SettingsStore.h"
#include "shell/Globals.h"

namespace {

NativeBridge* gBridge = nullptr;

eng::SettingsStore& store() { return eng::SettingsStore::getInstance(); }

}  // namespace

NativeBridge* NativeBridge::getInstance() {
    if (!gBridge) {
        gBridge = new NativeBridge();
        // No scene holds this object, so the extra reference is what keeps the static pointer
        // valid.
        gBridge->retain();  // lives for the whole run, outside any scene
    }
    return gBridge;
}

// Several settings saved in a row cost one flush each.
void NativeBridge::SetUserDefaultInt(std::string key, int value) {
    store().setIntegerForKey(key, value);
    store().flush();
}

void NativeBridge::SetUserDefaultBool(std::string key, bool value) {
    store().setBoolForKey(key, value);
    store().flush();
}

void NativeBridge::SetUserDefaultFloat(std::string key, float value) {
    store().setFloatForKey(key, value);
    store().flush();
}

void NativeBridge::SetUserDefaultString(std::string key, std::string value) {
    store().setStringForKey(key, value);
    store().flush();
}

// A stored 0 and a missing key look the same to the caller.
int NativeBridge::GetUserDefaultInt(std::string key) { return store().getIntegerForKey(key, 0); }

bool NativeBridge::GetUserDefaultBool(std::string key) { return store().getBoolForKey(key, false); }

float NativeBridge::GetUserDefaultFloat(std::string key) { return store().getFloatForKey(key, 0.0f); }

std::string NativeBridge::GetUserDefaultString(std::string key) { return store().getStringForKey(key, ""); }

bool NativeBridge::GetCompareString(std::string a, std::string b) { return a == b; }

// MUSIC and SFX stay untouched here, since SoundOn reads them to decide what to bring back.
void NativeBridge::SoundOff() {
    eng::Audio::getInstance().setBackgroundMusicVolume(0.0001f);
    eng::Audio::getInstance().setEffectsVolume(0.001f);
}

void NativeBridge::SoundOn() {
    // With MUSIC off, the music stays at the 0.0001 that SoundOff left.
    if (MUSIC) eng::Audio::getInstance().setBackgroundMusicVolume(0.15f);
    if (SFX) eng::Audio::getInstance().setEffectsVolume(1.0f);
}

void NativeBridge::ExitGame() {
    // A host without the method is skipped by the lookup.
    eng::jni::callStaticVoidMethod(AppActivityPath1, "exitGame", "()V");
}

bool NativeBridge::InternetConnected() {
    eng::log("Internet Connected Chack");
    return eng::jni::callStaticBooleanMethod(AppActivityPath1, "internetConnected", "()Z");
}

// --- Host callbacks ----------------------------------------------------------

namespace AppActivity {

void soundOn() {
    NativeBridge::getInstance();
    NativeBridge::SoundOn();
}

void soundOff() {
    NativeBridge::getInstance();
    NativeBridge::SoundOff();
}

// Does nothing beyond making sure the instance exists.
void shareComplate() { NativeBridge::getInstance(); }

}  // namespace AppActivity

extern "C" {

JNIEXPORT void JNICALL OMBREL_JNI_FUNCTION(AppActivity, soundOn)(JNIEnv*, jobject) { AppActivity::soundOn(); }

JNIEXPORT void JNICALL OMBREL_JNI_FUNCTION(AppActivity, soundOff)(JNIEnv*, jobject) { AppActivity::soundOff(); }

JNIEXPORT void JNICALL OMBREL_JNI_FUNCTION(AppActivity, shareComplate)(JNIEnv*, jobject) {
    AppActivity::shareComplate();
}

}  // extern "C"
