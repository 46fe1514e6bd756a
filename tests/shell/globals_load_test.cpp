// The shared globals as the process starts, before launch has run, and the
// reset that returns them there. This program has a test of its own so
// nothing has touched them before it.
#include <gtest/gtest.h>

#include <string>

#include "shell/Globals.h"
#include "woodblock/WoodBlockTables.h"

// Checks the globals in the state the process gives them, then checks that
// resetGlobalsToLoadValues brings a changed set back to it. The first test only reads, so the
// second still finds untouched globals when it starts. The second works from kGlobals, which pairs
// a change with a test of the load value for each global listed: it confirms the load values,
// changes the globals one after another, resets once and confirms the values again. Expected
// values are written here by hand, so a new global needs a row to be covered.
TEST(GlobalsAtLoad, EveryGlobalHoldsItsLoadValue) {
    EXPECT_EQ(designResolutionSize.width, 768.0f);
    EXPECT_EQ(designResolutionSize.height, 1024.0f);

    struct Flag {
        const char* name;
        bool value;
    } flags[] = {
        {"isAndroid", isAndroid},
        {"isIphone", isIphone},
        {"isiPhoneX", isiPhoneX},
        {"Is_Target_Above", Is_Target_Above},
        {"MUSIC", MUSIC},
        {"SFX", SFX},
        {"VIBRATE", VIBRATE},
        {"isPushScene", isPushScene},
        {"isRateUsPopup", isRateUsPopup},
        {"isAppOpenAdsTrue", isAppOpenAdsTrue},
        {"Rewards_Ads_Valable", Rewards_Ads_Valable},
        {"Check_Shop_Open", Check_Shop_Open},
    };
    for (const Flag& f : flags) EXPECT_FALSE(f.value) << f.name;

    // No screen is built before launch: no device class and no extra scale yet.
    EXPECT_EQ(Scale_XY, 0.0f);
    // A one-unit board offset and no long-device shift, never changed.
    EXPECT_EQ(GameLayerPositionX, 1.0f);
    EXPECT_EQ(GameLayerPositionY, 1.0f);
    EXPECT_EQ(LongdeviceScaleYDiff, 0.0f);

    // Rows carry an expected value, unlike the flags, because QEV_Which_Level loads as 1 and a
    // blanket zero check would fail for it.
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
    // Stops the test before the subtraction below: sizes are unsigned, so a path shorter than the
    // suffix would wrap round and make substr throw. The strict comparison also demands some
    // package in front of the suffix.
    ASSERT_GT(AppActivityPath.size(), suffix.size());
    EXPECT_EQ(AppActivityPath.substr(AppActivityPath.size() - suffix.size()), suffix);
    EXPECT_EQ(AppActivityPath, AppActivityPath1);
    EXPECT_EQ(AppActivityPath, std::string(OMBREL_HOST_PACKAGE) + suffix);
}

namespace {

// Taking the array by reference keeps its length in N, so the whole table is compared and not just
// the element a row changed; passed as a pointer, the length would be lost. The element type needs
// nothing but ==.
template <class T, size_t N>
bool allAre(const T (&table)[N], const T& value) {
    for (const T& v : table)
        if (!(v == value)) return false;
    return true;
}

/// One row per global that can change: how a run changes it, and whether it
/// holds its load value (written out here, not read from the definitions).
struct Global {
    const char* name;
    // A lambda without captures converts to a plain function pointer, so building the table
    // touches no global; a write happens only when the row is called.
    void (*change)();
    // True while the load value holds. It is called three times per row: before the run, after the
    // change and after the reset.
    bool (*atLoad)();
};

// An array row changes one element, some of them far in, such as Square_Point[499] or
// Machine_Point[250], and then tests the whole array, so a reset that covered only the start would
// fail. The values written must differ from the load values, and the indexes must stay inside
// their arrays. GameLayerPositionX, GameLayerPositionY and QEV_Which_Level load as 1, so a reset
// that just zeroed the globals would fail too.
const Global kGlobals[] = {
    {"designResolutionSize", [] { designResolutionSize = Size(1024, 768); },
     [] { return designResolutionSize.width == 768.0f && designResolutionSize.height == 1024.0f; }},
    {"isAndroid", [] { isAndroid = true; }, [] { return !isAndroid; }},
    {"isIphone", [] { isIphone = true; }, [] { return !isIphone; }},
    {"isiPhoneX", [] { isiPhoneX = true; }, [] { return !isiPhoneX; }},
    {"Scale_XY", [] { Scale_XY = 0.63f; }, [] { return Scale_XY == 0.0f; }},
    {"Is_Target_Above", [] { Is_Target_Above = true; }, [] { return !Is_Target_Above; }},
    {"GameLayerPositionX", [] { GameLayerPositionX = 7.0f; }, [] { return GameLayerPositionX == 1.0f; }},
    {"GameLayerPositionY", [] { GameLayerPositionY = 7.0f; }, [] { return GameLayerPositionY == 1.0f; }},
    {"LongdeviceScaleYDiff", [] { LongdeviceScaleYDiff = 3.0f; }, [] { return LongdeviceScaleYDiff == 0.0f; }},
    {"MUSIC", [] { MUSIC = true; }, [] { return !MUSIC; }},
    {"SFX", [] { SFX = true; }, [] { return !SFX; }},
    {"VIBRATE", [] { VIBRATE = true; }, [] { return !VIBRATE; }},
    {"whichLevel", [] { whichLevel = 2; }, [] { return whichLevel == 0; }},
    {"whichSubLevel", [] { whichSubLevel = 30; }, [] { return whichSubLevel == 0; }},
    {"whichBblLevel", [] { whichBblLevel = 5; }, [] { return whichBblLevel == 0; }},
    {"maxLvl", [] { maxLvl[6] = 41; }, [] { return allAre(maxLvl, 0); }},
    {"isPushScene", [] { isPushScene = true; }, [] { return !isPushScene; }},
    {"isRateUsPopup", [] { isRateUsPopup = true; }, [] { return !isRateUsPopup; }},
    {"location", [] { location = Vec2(12, 34); }, [] { return location == Vec2(0, 0); }},
    {"isAppOpenAdsTrue", [] { isAppOpenAdsTrue = true; }, [] { return !isAppOpenAdsTrue; }},
    {"Rewards_Ads_Valable", [] { Rewards_Ads_Valable = true; }, [] { return !Rewards_Ads_Valable; }},
    {"RewardAd", [] { RewardAd.push_back("reward"); }, [] { return RewardAd.empty(); }},
    {"Check_Which_Ads_Banner_Globle", [] { Check_Which_Ads_Banner_Globle = 2; },
     [] { return Check_Which_Ads_Banner_Globle == 0; }},
    {"Check_Which_Ads_Interstitial_Globle", [] { Check_Which_Ads_Interstitial_Globle = 2; },
     [] { return Check_Which_Ads_Interstitial_Globle == 0; }},
    {"QEV_Which_Level", [] { QEV_Which_Level = 120; }, [] { return QEV_Which_Level == 1; }},
    {"Square_Point", [] { Square_Point[499] = Vec2(1, 2); }, [] { return allAre(Square_Point, Vec2()); }},
    {"Box_Point", [] { Box_Point[1] = Vec2(1, 2); }, [] { return allAre(Box_Point, Vec2()); }},
    {"Machine_Point", [] { Machine_Point[250] = Vec2(1, 2); }, [] { return allAre(Machine_Point, Vec2()); }},
    {"Border_Point", [] { Border_Point[99] = Vec2(1, 2); }, [] { return allAre(Border_Point, Vec2()); }},
    {"Corner_Point", [] { Corner_Point[0] = Vec2(1, 2); }, [] { return allAre(Corner_Point, Vec2()); }},
    {"Hardle_Point", [] { Hardle_Point[50] = Vec2(1, 2); }, [] { return allAre(Hardle_Point, Vec2()); }},
    {"Point_Diff", [] { Point_Diff.push_back(Vec2(1, 2)); }, [] { return Point_Diff.empty(); }},
    {"Point_Diff_Grid_Data", [] { Point_Diff_Grid_Data.push_back(3); }, [] { return Point_Diff_Grid_Data.empty(); }},
    {"Hardle_Image", [] { Hardle_Image.push_back(3); }, [] { return Hardle_Image.empty(); }},
    {"Hardle_Image_Body", [] { Hardle_Image_Body.push_back(3); }, [] { return Hardle_Image_Body.empty(); }},
    {"Box_Diff", [] { Box_Diff = 100; }, [] { return Box_Diff == 0; }},
    {"Count_Hardle", [] { Count_Hardle = 4; }, [] { return Count_Hardle == 0; }},
    {"Check_Shop_Open", [] { Check_Shop_Open = true; }, [] { return !Check_Shop_Open; }},
};

}  // namespace

TEST(GlobalsAtLoad, TheResetReturnsEveryChangedGlobalToItsLoadValue) {
    for (const Global& g : kGlobals) EXPECT_TRUE(g.atLoad()) << g.name << " before the run";
    // A row whose change had no effect would pass the last loop without proving anything, so each
    // change is confirmed here. The changes pile up before the single reset, which therefore has
    // to restore the listed globals together.
    for (const Global& g : kGlobals) {
        g.change();
        EXPECT_FALSE(g.atLoad()) << g.name << " was not changed";
    }
    resetGlobalsToLoadValues();
    for (const Global& g : kGlobals) EXPECT_TRUE(g.atLoad()) << g.name << " after the reset";
}
