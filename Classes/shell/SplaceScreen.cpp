#include "shell/SplaceScreen.h"

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/platform/Audio.h"
#include "engine/platform/SettingsStore.h"
#include "shell/Balance.h"
#include "shell/Globals.h"
#include "shell/NativeAdNetwork.h"
#include "shell/NativeBridge.h"
#include "shell/Navigation.h"

eng::Scene* SplaceScreen::createScene() {
    eng::Scene* scene = eng::Scene::create();
    auto* layer = new SplaceScreen();
    if (layer->init()) scene->addChild(layer);
    return scene;
}

bool SplaceScreen::init() {
    if (!eng::Layer::init()) return false;
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    const float sx = designFactorX();
    const float sy = designFactorY();

    background = eng::Sprite::create("LaunchScreenBackground.png");
    background->setPosition(win.width / 2, win.height / 2);
    background->setScale(sx, Scale_XY * sy);
    addChild(background, 0);

    Load_Spine_Data();
    scheduleOnce(&SplaceScreen::gotoHome, 5.5f);

    if (isIphone) {
        setScale(1.11f);
    } else if (isiPhoneX) {
        setScale(1.32f);
    }
    return true;
}

void SplaceScreen::Load_Spine_Data() {
    eng::SettingsStore& store = eng::SettingsStore::getInstance();
    // The flushes of the writes below (the wrappers' and the one after the
    // per-launch writes) come down to one save, made when this returns.
    const eng::SettingsStore::FlushBatch oneSave(store);

    // The three first-launch blocks run once per installation each; the first
    // two write without a flush (the flush below stores them).
    if (!store.getBoolForKey("LaunchZELK")) {
        store.setBoolForKey("LaunchZELK", true);
        store.setBoolForKey("isSFX", true);
        store.setBoolForKey("isMUSIC", true);
        store.setBoolForKey("isVIBRATE", true);
        Balance::set("gCoin", 500, Balance::Flush::Later);
    }
    if (!store.getBoolForKey("LaunchZELK1")) {
        store.setBoolForKey("LaunchZELK1", true);
        Balance::set("gBTHint", 5, Balance::Flush::Later);
    }
    if (!NativeBridge::GetUserDefaultBool("isGameLaunch3")) {
        NativeBridge::SetUserDefaultInt("Mini_Game_Data", 0);
        NativeBridge::SetUserDefaultBool("isGameLaunch3", true);
        Balance::set("Coin_Count", 300);
        NativeBridge::SetUserDefaultInt("QEV_Count_Level", 1);
        NativeBridge::SetUserDefaultInt("QEV_Display_Level", 1);
        NativeBridge::SetUserDefaultInt("QEV_COunt_Level_Data_One", 90);
        NativeBridge::SetUserDefaultInt("QEV_COunt_Level_Data_Two", 140);
        NativeBridge::SetUserDefaultInt("QEV_COunt_Level_Data_Three", 220);
        NativeBridge::SetUserDefaultInt("QEV_COunt_Level_Data_Four", 0);
    }
    // The next mini-game offered after a trade is one of three; a damaged
    // value starts the rotation again.
    const int miniGame = store.getIntegerForKey("Mini_Game_Data");
    if (miniGame < 0 || miniGame > 2) {
        eng::logWarning("Mini_Game_Data=%d is out of range; reset to 0", miniGame);
        NativeBridge::SetUserDefaultInt("Mini_Game_Data", 0);
    }

    // The default pop-it boards are unlocked at every launch and every other
    // board gets its key (locked) when it has none yet; boards the player
    // bought stay unlocked.
    for (int tab = 0; tab < 2; ++tab) {
        for (int item = 0; item < 25; ++item) {
            const std::string key = eng::format("gPnlPopIt_%d_%d", tab, item);
            if (isDefaultPopItBoard(item)) {
                store.setBoolForKey(key, true);
            } else if (store.values().count(key) == 0) {
                store.setBoolForKey(key, false);
            }
        }
    }
    store.flush();

    SFX = store.getBoolForKey("isSFX");
    MUSIC = store.getBoolForKey("isMUSIC");
    VIBRATE = store.getBoolForKey("isVIBRATE");

    const int packLevels[6] = {41, 41, 60, 67, 51, 58};
    for (int i = 0; i < 6; ++i) maxLvl[i] = packLevels[i];

    // Silent until the hub sets the volume the player chose.
    eng::Audio::getInstance().playBackgroundMusic("bg_snd_wrd_cnt.mp3", true);
    eng::Audio::getInstance().setBackgroundMusicVolume(0.0f);
}

void SplaceScreen::gotoHome() {
    NativeAdNetwork::getInstance();
    NativeAdNetwork::App_Open_Ads_Call();
    NativeAdNetwork::getInstance()->rewardStatus = 0;
    Navigation::open(Screen::Hub, 1.0f);
}
