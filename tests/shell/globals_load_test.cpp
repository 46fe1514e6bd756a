// The shared globals as the process starts, before launch has run. This
// program has a test of its own so nothing has touched them yet.
#include <gtest/gtest.h>

#include <string>

#include "shell/Globals.h"

TEST(GlobalsAtLoad, EveryGlobalHoldsItsLoadValue) {
    EXPECT_EQ(designResolutionSize.width, 768.0f);
    EXPECT_EQ(designResolutionSize.height, 1024.0f);

    struct Flag {
        const char* name;
        bool value;
    } flags[] = {
        {"isAndroid", isAndroid},         {"isIphone", isIphone},
        {"isiPhoneX", isiPhoneX},         {"Is_Target_Above", Is_Target_Above},
        {"MUSIC", MUSIC},                 {"SFX", SFX},
        {"VIBRATE", VIBRATE},             {"isPushScene", isPushScene},
        {"isRateUsPopup", isRateUsPopup}, {"isAppOpenAdsTrue", isAppOpenAdsTrue},
        {"Rewards_Ads_Valable", Rewards_Ads_Valable}, {"Check_Shop_Open", Check_Shop_Open},
    };
    for (const Flag& f : flags) EXPECT_FALSE(f.value) << f.name;

    // No screen is built before launch: no device class and no extra scale yet.
    EXPECT_EQ(Scale_XY, 0.0f);
    // A one-unit board offset and no long-device shift, never changed.
    EXPECT_EQ(GameLayerPositionX, 1.0f);
    EXPECT_EQ(GameLayerPositionY, 1.0f);
    EXPECT_EQ(LongdeviceScaleYDiff, 0.0f);

    struct Int {
        const char* name;
        int value, expected;
    } ints[] = {
        {"whichLevel", whichLevel, 0},
        {"whichSubLevel", whichSubLevel, 0},
        {"whichBblLevel", whichBblLevel, 0},
        {"Check_Which_Ads_Banner_Globle", Check_Which_Ads_Banner_Globle, 0},
        {"Check_Which_Ads_Interstitial_Globle", Check_Which_Ads_Interstitial_Globle, 0},
        {"QEV_Which_Level", QEV_Which_Level, 1},  // the first data level, not 0
        {"Box_Diff", Box_Diff, 0},
        {"Count_Hardle", Count_Hardle, 0},
    };
    for (const Int& i : ints) EXPECT_EQ(i.value, i.expected) << i.name;
    for (int n : maxLvl) EXPECT_EQ(n, 0);

    EXPECT_EQ(location, Vec2(0, 0));
    EXPECT_TRUE(RewardAd.empty());
    EXPECT_TRUE(Point_Diff.empty());
    EXPECT_TRUE(Point_Diff_Grid_Data.empty());
    EXPECT_TRUE(Hardle_Image.empty());
    EXPECT_TRUE(Hardle_Image_Body.empty());
    for (const Vec2& p : Square_Point) EXPECT_EQ(p, Vec2(0, 0));
    for (const Vec2& p : Hardle_Point) EXPECT_EQ(p, Vec2(0, 0));

    // Both host class paths name the main activity in the build's package.
    const std::string suffix = "/AppActivity";
    ASSERT_GT(AppActivityPath.size(), suffix.size());
    EXPECT_EQ(AppActivityPath.substr(AppActivityPath.size() - suffix.size()), suffix);
    EXPECT_EQ(AppActivityPath, AppActivityPath1);
    EXPECT_EQ(AppActivityPath, std::string(OMBREL_HOST_PACKAGE) + suffix);
}
