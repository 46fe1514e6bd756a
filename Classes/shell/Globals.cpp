#include "shell/Globals.h"

#ifndef OMBREL_HOST_PACKAGE
#define OMBREL_HOST_PACKAGE "com/ombrel/game"
#endif

Size designResolutionSize(768.0f, 1024.0f);
bool isAndroid = false;
bool isIphone = false;
bool isiPhoneX = false;
float Scale_XY = 0.0f;
bool Is_Target_Above = false;
float GameLayerPositionX = 1.0f;
float GameLayerPositionY = 1.0f;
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

int QEV_Which_Level = 1;
Vec2 Square_Point[500];
Vec2 Box_Point[500];
Vec2 Machine_Point[500];
Vec2 Border_Point[100];
Vec2 Corner_Point[100];
Vec2 Hardle_Point[100];
std::vector<Vec2> Point_Diff;
std::vector<int> Point_Diff_Grid_Data;
std::vector<int> Hardle_Image;
std::vector<int> Hardle_Image_Body;
int Box_Diff = 0;
int Count_Hardle = 0;
bool Check_Shop_Open = false;
