/*
 * Defines the shared globals once and returns them to their load values on request. Values other
 * than zero come from named constants used in both places, so a definition and its reset agree; a
 * new global that can change needs a line in each. Games add their own resets during static
 * set-up, and those run last.
 */
#include "shell/Globals.h"

#include <algorithm>
#include <iterator>

#include "engine/core/Director.h"

#ifndef OMBREL_HOST_PACKAGE
// The build may define its own value. The slashes are the form JNI expects in class names.
#define OMBREL_HOST_PACKAGE "com/ombrel/game"
#endif
#ifndef OMBREL_APP_STORE_URL
#define OMBREL_APP_STORE_URL "https://play.google.com/store/apps/details?id=com.ombrel.game"
#endif
#ifndef OMBREL_DEVELOPER_PAGE_URL
#define OMBREL_DEVELOPER_PAGE_URL "https://play.google.com/store/apps/dev?id=ombrel"
#endif

namespace {

// The load values that are not zero, each written once: the definitions start
// from them and the reset at the end of this file returns to them.
const Size kDesignResolution(768.0f, 1024.0f);
constexpr float kGameLayerPosition = 1.0f;

}  // namespace

Size designResolutionSize = kDesignResolution;
bool isAndroid = false;
bool isIphone = false;
bool isiPhoneX = false;
float Scale_XY = 0.0f;
bool Is_Target_Above = false;
float GameLayerPositionX = kGameLayerPosition;
float GameLayerPositionY = kGameLayerPosition;
float LongdeviceScaleYDiff = 0.0f;

bool MUSIC = false;
bool SFX = false;
bool VIBRATE = false;

int whichLevel = 0;
int whichSubLevel = 0;
int whichBblLevel = 0;
int maxLvl[7] = {0, 0, 0, 0, 0, 0, 0};

bool isPushScene = false;
bool isRateUsPopup = false;
Vec2 location(0.0f, 0.0f);

bool isAppOpenAdsTrue = false;
bool Rewards_Ads_Valable = false;
std::vector<std::string> RewardAd;
int Check_Which_Ads_Banner_Globle = 0;
int Check_Which_Ads_Interstitial_Globle = 0;
const std::string AppActivityPath = std::string(OMBREL_HOST_PACKAGE) + "/AppActivity";
const std::string AppActivityPath1 = std::string(OMBREL_HOST_PACKAGE) + "/AppActivity";

const std::string AppStorePageURL = OMBREL_APP_STORE_URL;
const std::string DeveloperPageURL = OMBREL_DEVELOPER_PAGE_URL;

float designFactorX() {
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    // A 1536 x 2048 window gives 1536 / 768 = 2 here and 2048 / 1024 = 2 for height. A square
    // window divides by 1024 on both axes, which is why one test is < and the other <=.
    return win.width / (win.width < win.height ? 768.0f : 1024.0f);
}

float designFactorY() {
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    return win.height / (win.width <= win.height ? 1024.0f : 768.0f);
}

bool Check_Shop_Open = false;

namespace {

/// The games' resets of their own globals, in the order they joined.
std::vector<void (*)()>& joinedResets() {
    // Built on the first call, so a static initialiser in another file can join before this file's
    // own globals are set up.
    static std::vector<void (*)()> resets;
    return resets;
}

}  // namespace

// The result lets a namespace-scope variable be initialised by the call, which runs it at load. A
// reset joined twice runs twice.
bool joinGlobalsReset(void (*reset)()) {
    joinedResets().push_back(reset);
    return true;
}

void resetGlobalsToLoadValues() {
    designResolutionSize = kDesignResolution;
    isAndroid = false;
    isIphone = false;
    isiPhoneX = false;
    Scale_XY = 0.0f;
    Is_Target_Above = false;
    GameLayerPositionX = kGameLayerPosition;
    GameLayerPositionY = kGameLayerPosition;
    LongdeviceScaleYDiff = 0.0f;

    MUSIC = false;
    SFX = false;
    VIBRATE = false;

    whichLevel = 0;
    whichSubLevel = 0;
    whichBblLevel = 0;
    std::fill(std::begin(maxLvl), std::end(maxLvl), 0);

    isPushScene = false;
    isRateUsPopup = false;
    location = Vec2(0.0f, 0.0f);

    isAppOpenAdsTrue = false;
    Rewards_Ads_Valable = false;
    RewardAd.clear();
    Check_Which_Ads_Banner_Globle = 0;
    Check_Which_Ads_Interstitial_Globle = 0;

    Check_Shop_Open = false;
    // The order in which files join isn't fixed, so no game's reset may rely on another's.
    for (void (*reset)() : joinedResets()) reset();
}
