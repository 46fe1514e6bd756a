// The platform recorders as the test stage installs them.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/EventListener.h"
#include "engine/core/Scene.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Device.h"
#include "engine/platform/Jni.h"
#include "engine/platform/SettingsStore.h"
#include "engine/testing/Recorders.h"
#include "engine/testing/Stage.h"

using eng::PlatformRecorders;
using eng::SettingsStore;

// The inner block ends the first stage before the next one is built. Everything the first one
// changed, from volume to saved settings, must then be gone.
TEST(PlatformRecorders, EachStageStartsFromAFreshInstall) {
    {
        eng::Stage stage;
        // Set before the effect is played, because the recorded event is expected to carry the
        // volume in force at that moment.
        eng::Audio::getInstance().setEffectsVolume(0.001f);
        eng::Audio::getInstance().playEffect("tap wood level.mp3");
        eng::Device::vibrate(0.02f);
        eng::Device::openURL("https://play.google.com/store/apps/dev?id=1");
        eng::jni::callStaticBooleanMethod(eng::jni::hostClassPath("AppActivity"), "internetConnected", "()Z");
        SettingsStore::getInstance().setIntegerForKey("gCoin", 500);
        // Flushed on purpose: a value that was really saved, and not just held in memory, must
        // still not reach the next stage.
        SettingsStore::getInstance().flush();

        EXPECT_EQ(PlatformRecorders::audio().countEffect("tap wood level.mp3"), 1);
        EXPECT_EQ(PlatformRecorders::audio().events().back().effectsVolume, 0.001f);
        EXPECT_EQ(PlatformRecorders::device().vibrations(), std::vector<float>{0.02f});
        EXPECT_EQ(PlatformRecorders::device().urlsOpened().size(), 1u);
        ASSERT_EQ(PlatformRecorders::countHostCalls("internetConnected"), 1);
        // No host method was registered for this call, so it is recorded all the same but marked
        // as not found.
        EXPECT_FALSE(PlatformRecorders::hostCalls()[0].found);
        EXPECT_EQ(SettingsStore::getInstance().getDataDirectory(), PlatformRecorders::settingsDirectory());
    }
    eng::Stage next;
    EXPECT_TRUE(PlatformRecorders::audio().events().empty());
    EXPECT_EQ(eng::Audio::getInstance().getEffectsVolume(), 1.0f);
    EXPECT_TRUE(PlatformRecorders::device().events().empty());
    EXPECT_TRUE(PlatformRecorders::hostCalls().empty());
    EXPECT_EQ(SettingsStore::getInstance().getIntegerForKey("gCoin"), 0);
}

TEST(PlatformRecorders, RestartKeepsOnlyWhatWasFlushed) {
    eng::Stage stage;
    // The same reference is used again after restartSettings, so the restart has to reload this
    // store in place.
    SettingsStore& store = SettingsStore::getInstance();
    store.setBoolForKey("Is_Hint_Open_1", true);
    store.flush();
    store.setIntegerForKey("HexaSort_Level_3_Rand", 2);  // written without a flush
    PlatformRecorders::restartSettings();
    EXPECT_TRUE(store.getBoolForKey("Is_Hint_Open_1"));
    // 0 is what an absent key reads as; a 2 would mean that the unflushed write had outlived the
    // restart.
    EXPECT_EQ(store.getIntegerForKey("HexaSort_Level_3_Rand"), 0);
}

TEST(PlatformRecorders, HostMethodsRegisteredByATestAreCalled) {
    eng::Stage stage;
    const std::string cls = eng::jni::hostClassPath("AppActivity");
    // The class, name and signature here must match those of the call below, as the host method is
    // looked up by them.
    eng::jni::registerHostMethod(cls, "showRewardAd", "()Z",
                                 [](const std::vector<eng::Value>&) { return eng::Value(true); });
    EXPECT_TRUE(eng::jni::callStaticBooleanMethod(cls, "showRewardAd", "()Z"));
    ASSERT_EQ(PlatformRecorders::hostCalls().size(), 1u);
    EXPECT_TRUE(PlatformRecorders::hostCalls()[0].found);
    EXPECT_EQ(PlatformRecorders::hostCalls()[0].result, eng::Value(true));
}

TEST(PlatformRecorders, TheStageCountsTheSavesOfEachInputEventAndFrame) {
    // What the soak holds every action to: one save at most. A touch that
    // saves twice is seen; saves of separate touches and frames are not added up.
    eng::Stage stage;
    eng::Scene* scene = eng::Scene::create();
    stage.runScene(scene);
    stage.step();
    eng::SettingsStore& store = eng::SettingsStore::getInstance();
    // The listener holds this and the flag below by reference, so changing them later alters what
    // the next touch does without a new listener.
    int flushes = 1;       // what the next touch does
    bool batched = false;  // and whether its flushes are one batch
    auto* listener = eng::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](eng::Touch*, eng::Event*) {
        // Declared outside the if so that the batch lives until the callback returns. Made inside
        // it, it would end before the first flush.
        std::unique_ptr<eng::SettingsStore::FlushBatch> batch;
        if (batched) batch = std::make_unique<eng::SettingsStore::FlushBatch>(store);
        for (int i = 0; i < flushes; ++i) {
            // The value changes every time, so each flush has something new to save.
            store.setIntegerForKey("gCoin", store.getIntegerForKey("gCoin") + 1);
            store.flush();
        }
        return true;
    };
    scene->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, scene);
    for (int i = 0; i < 2; ++i) {  // two touches in the same frame
        stage.touchDown({10, 10});
        stage.touchUp({10, 10});
    }
    scene->scheduleOnce(
        [&](float) {
            store.setBoolForKey("isSFX", true);
            store.flush();
        },
        0, "save");
    // Runs the frames in which the scheduled save comes due.
    stage.step(2);
    // Two touches and one scheduled callback saved once each: three saves in all, but no single
    // action made more than one.
    EXPECT_EQ(stage.mostSavesInOneAction(), 1);
    flushes = 2;
    batched = true;
    stage.tap({10, 10});
    EXPECT_EQ(stage.mostSavesInOneAction(), 1);
    batched = false;
    // The unbatched double save comes last because the count is a maximum over the whole stage:
    // once it has reached 2, a later check for 1 could not pass.
    stage.tap({10, 10});
    EXPECT_EQ(stage.mostSavesInOneAction(), 2);
}
