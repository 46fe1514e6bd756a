#pragma once
// The game's shared globals: device class and layout factors fixed at launch,
// the player's sound choices, the current game and level, the input locks of
// overlays, the last touch point and flags exchanged with the host. Defined once, in Globals.cpp, with their load
// values; resetGlobalsToLoadValues() puts every one that can change back to it.

#include <string>
#include <vector>

#include "engine/core/Types.h"

using eng::Size;
using eng::Vec2;

// Device and layout
extern Size designResolutionSize;
extern bool isAndroid;
extern bool isIphone;
extern bool isiPhoneX;
extern float Scale_XY;
extern bool Is_Target_Above;
extern float GameLayerPositionX;
extern float GameLayerPositionY;
extern float LongdeviceScaleYDiff;

// Sound choices
extern bool MUSIC;
extern bool SFX;
extern bool VIBRATE;

// Current game and level
extern int whichLevel;
extern int whichSubLevel;
extern int whichBblLevel;
extern int maxLvl[7];

// Input locks and touches
extern bool isPushScene;
extern bool isRateUsPopup;
extern Vec2 location;

// Host and video flags
extern bool isAppOpenAdsTrue;
extern bool Rewards_Ads_Valable;
extern std::vector<std::string> RewardAd;
extern int Check_Which_Ads_Banner_Globle;
extern int Check_Which_Ads_Interstitial_Globle;
extern const std::string AppActivityPath;
extern const std::string AppActivityPath1;

// Store pages (settings of the build): the app's page and the maker's page.
extern const std::string AppStorePageURL;
extern const std::string DeveloperPageURL;

// Axis factors of the design space (both 1 in the 768 x 1024 portrait
// window): width / (768 if narrower than high, else 1024) and height /
// (1024 if not wider than high, else 768).
float designFactorX();
float designFactorY();

// Shop flag (the wood-block point tables are that game's own, in
// woodblock/WoodBlockTables.h)
extern bool Check_Shop_Open;

/// Every global above that can change, back to its load value (the value it
/// has when the program starts), and then every game's own globals through
/// the resets joined below, so a test or a soak run begins as a fresh process
/// does. The build settings (the host paths and store pages) stay.
void resetGlobalsToLoadValues();
/// Joins a game's reset of its own globals to resetGlobalsToLoadValues(),
/// from the static set-up of the file that defines them; true.
bool joinGlobalsReset(void (*reset)());
