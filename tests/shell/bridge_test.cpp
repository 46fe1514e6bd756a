// The settings wrappers, the sound switch and the host calls of NativeBridge.
#include <gtest/gtest.h>

#include "shell/NativeBridge.h"
#include "shell/ShellFixture.h"

// Covers the NativeBridge calls that wrap the settings store, the two volumes and the host. The
// fixture supplies a fresh store, an audio recorder and a host without methods, so a test
// registers the ones it needs. MUSIC and SFX decide what SoundOn raises, and tests set them before
// switching the sound.
class BridgeTest : public ShellFixture {};

TEST_F(BridgeTest, MissingKeysReadAsZero) {
    EXPECT_EQ(NativeBridge::GetUserDefaultInt("never"), 0);
    EXPECT_FALSE(NativeBridge::GetUserDefaultBool("never"));
    EXPECT_FLOAT_EQ(NativeBridge::GetUserDefaultFloat("never"), 0.0f);
    EXPECT_EQ(NativeBridge::GetUserDefaultString("never"), "");
}

// One write of each type, with no flush call in the test, must already be in the file.
TEST_F(BridgeTest, EveryWriteIsFlushedAtOnce) {
    NativeBridge::SetUserDefaultInt("gCoin", 120);
    NativeBridge::SetUserDefaultBool("isSFX", true);
    NativeBridge::SetUserDefaultFloat("AdScale", 0.5f);
    NativeBridge::SetUserDefaultString("RewardAd_0", "UNITY");
    EXPECT_EQ(NativeBridge::GetUserDefaultInt("gCoin"), 120);
    // A second store on the same folder sees only what reached the file.
    eng::SettingsStore onDisk = storeOnDisk();
    EXPECT_EQ(onDisk.getIntegerForKey("gCoin"), 120);
    EXPECT_TRUE(onDisk.getBoolForKey("isSFX"));
    EXPECT_FLOAT_EQ(onDisk.getFloatForKey("AdScale"), 0.5f);
    EXPECT_EQ(onDisk.getStringForKey("RewardAd_0"), "UNITY");
}

// The comparison covers the whole string and respects case: ADMOB differs from both ADMOBS and
// admob.
TEST_F(BridgeTest, CompareString) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {{"ADMOB", "ADMOB", true},
                 {"ADMOB", "ADMOBS", false},
                 {"", "", true},
                 {"ADMOB", "admob", false},
                 {"a", "", false}};
    for (const Case& c : cases) EXPECT_EQ(NativeBridge::GetCompareString(c.a, c.b), c.same) << c.a << "|" << c.b;
}

// SoundOff lowers both volumes regardless of the choices. SoundOn then raises music to 0.15 and
// effects to 1.0, each only if its own choice is on; the other stays at its lowered level.
TEST_F(BridgeTest, SoundOnRaisesOnlyTheChoicesThatAreOn) {
    struct Case {
        bool music, sfx;
        float musicAfter, effectsAfter;
    } cases[] = {
        {true, true, 0.15f, 1.0f},
        {false, true, 0.0001f, 1.0f},
        {true, false, 0.15f, 0.001f},
        {false, false, 0.0001f, 0.001f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "music " << c.music << " sfx " << c.sfx);
        MUSIC = c.music;
        SFX = c.sfx;
        NativeBridge::SoundOff();
        EXPECT_FLOAT_EQ(musicVolume(), 0.0001f);
        EXPECT_FLOAT_EQ(effectsVolume(), 0.001f);
        NativeBridge::SoundOn();
        EXPECT_FLOAT_EQ(musicVolume(), c.musicAfter);
        EXPECT_FLOAT_EQ(effectsVolume(), c.effectsAfter);
    }
}

// Without the host method the answer is false and no call is recorded, yet the log line is still
// written.
TEST_F(BridgeTest, InternetConnectedAsksTheHost) {
    EXPECT_FALSE(NativeBridge::InternetConnected()) << "a host without the method is offline";
    EXPECT_EQ(hostCalls("internetConnected"), 0);
    EXPECT_TRUE(stage->hasLog("Internet Connected Chack"));

    hostMethod("internetConnected", "()Z", eng::Value(true));
    EXPECT_TRUE(NativeBridge::InternetConnected());
    hostMethod("internetConnected", "()Z", eng::Value(false));
    EXPECT_FALSE(NativeBridge::InternetConnected());
    // Three questions were asked but only two count, since the first found no method.
    EXPECT_EQ(hostCalls("internetConnected"), 2);
    for (const auto& c : calls()) EXPECT_EQ(c.classPath, std::string(OMBREL_HOST_PACKAGE) + "/AppActivity");
}

TEST_F(BridgeTest, ExitGameAsksTheHost) {
    NativeBridge::ExitGame();  // no host method: nothing happens
    hostMethod("exitGame", "()V");
    NativeBridge::ExitGame();
    EXPECT_EQ(hostCalls("exitGame"), 1);
    // back() needs at least one recorded call, so the test ends here if there is none.
    ASSERT_FALSE(calls().empty());
    EXPECT_EQ(calls().back().signature, "()V");
}

// The host's callbacks act like SoundOff and SoundOn and keep to the same choices, so with music
// off only the effects come back.
TEST_F(BridgeTest, HostSoundCallbacks) {
    MUSIC = false;
    SFX = true;
    AppActivity::soundOff();
    EXPECT_NE(NativeBridge::getInstance(), nullptr);
    EXPECT_FLOAT_EQ(musicVolume(), 0.0001f);
    EXPECT_FLOAT_EQ(effectsVolume(), 0.001f);
    AppActivity::soundOn();
    EXPECT_FLOAT_EQ(musicVolume(), 0.0001f) << "music is off: its volume stays";
    EXPECT_FLOAT_EQ(effectsVolume(), 1.0f);
    AppActivity::shareComplate();
    EXPECT_EQ(NativeBridge::getInstance(), NativeBridge::getInstance());
}
