// libFuzzer target for the store's values as each game reads them: counters,
// balances, toy stocks, level numbers and flags set to anything a damaged or
// edited store can hold (the ends of the int range, text, reals, a flag where
// a count is kept), then one screen built on the headless stage and played
// for a few seconds. Sanitizers catch an overflow or a bad index on the way
// from the store to the screen; the build itself must not fail.
//
// Input: one byte for the screen, then entries of a key byte, a kind byte
// and four value bytes.
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/SettingsStore.h"
#include "engine/testing/Stage.h"
#include "fuzz/FuzzFolder.h"
#include "hexasort/HexaSort_PlayArea.h"
#include "popit/PAPopIt.h"
#include "shell/AppDelegate.h"
#include "shell/MainScreen.h"
#include "shell/ShellState.h"
#include "tangram/LvlBblTangram.h"
#include "trade/ToyCatalogue.h"
#include "trade/Trade.h"
#include "woodblock/QEV_Play_Area_New.h"

namespace {

const std::vector<std::string>& keys() {
    static const std::vector<std::string> all = [] {
        std::vector<std::string> k = {"Coin_Count",
                                      "gCoin",
                                      "gCoinWon",
                                      "gCoinWonUnpaid",
                                      "gRCoin",
                                      "gBTHint",
                                      "gBblTanPro",
                                      "gRateusCnt",
                                      "RateUsShow",
                                      "Mini_Game_Data",
                                      "RewardAdUserDefalt",
                                      "QEV_Display_Level",
                                      "QEV_Count_Level",
                                      "QEV_COunt_Level_Data_One",
                                      "QEV_COunt_Level_Data_Two",
                                      "QEV_COunt_Level_Data_Three",
                                      "QEV_COunt_Level_Data_Four",
                                      "HexaSort_Level_No",
                                      "HexaSort_Level_351_Rand",
                                      "HexaSort_Level_400_Rand",
                                      "isDemo",
                                      "isPopItDemo",
                                      "isGameLaunch3",
                                      "isBblTanDemo",
                                      "Is_Review_Done",
                                      "FirstTimeRateUs",
                                      "isSFX",
                                      "isMUSIC",
                                      "isVIBRATE",
                                      "LaunchZELK",
                                      "LaunchZELK1",
                                      "Hexa_Is_Hint_Open_1",
                                      "Hexa_Is_Hint_Open_2",
                                      "Hexa_Is_Hint_Open_3"};
        for (int i = 0; i < 3; ++i) k.push_back("total_hint" + std::to_string(i));
        for (int i = 0; i < 3; ++i) k.push_back("Is_Hint_Open_" + std::to_string(i + 1));
        for (int i = 0; i < 2; ++i) k.push_back("RewardAd_" + std::to_string(i));
        for (int p = 0; p < 6; ++p) {
            k.push_back("gCrntBblTan_" + std::to_string(p));
            k.push_back("gIsBblTan_" + std::to_string(p));
        }
        for (int t = 0; t < 3; ++t)
            for (int i = 0; i < 6; ++i) k.push_back("gPnlPopIt_" + std::to_string(t) + "_" + std::to_string(i));
        // A few toys of each family, on the panel and on the table.
        for (int f = 0; f < kToyFamilies; ++f)
            for (int o : {0, 1, 2, 3, kToyObjTotal[f] - 1}) {
                const std::string id = std::to_string(f) + "_" + std::to_string(o);
                k.push_back("gPnlObj_" + id);
                k.push_back("gPnlObjTable_" + id);
            }
        return k;
    }();
    return all;
}

void setValue(eng::SettingsStore& store, const std::string& key, uint8_t kind, int32_t raw) {
    switch (kind % 10) {
        case 0:
        case 1:
        case 2: store.setIntegerForKey(key, raw); break;
        case 3: store.setIntegerForKey(key, INT_MAX - (raw & 15)); break;
        case 4: store.setIntegerForKey(key, INT_MIN + (raw & 15)); break;
        case 5: store.setIntegerForKey(key, (raw & 31) - 8); break;
        case 6: store.setStringForKey(key, std::to_string(raw) + (raw & 1 ? "x" : "")); break;
        case 7: store.setFloatForKey(key, static_cast<float>(raw) * 1e3f); break;
        case 8: store.setBoolForKey(key, raw & 1); break;
        default: store.setIntegerForKey(key, raw % 400); break;
    }
}

const std::string& folder() {
    static const std::string dir = fuzz::makeRunFolder("values");
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int screen = data[0] % 8;
    ++data;
    --size;
    {
        resetShellGlobals();
        eng::Stage stage(1, OMBREL_ASSET_DIR);
        eng::SettingsStore& store = eng::SettingsStore::getInstance();
        store.setDataDirectory(folder());
        store.reset();
        for (; size >= 6; data += 6, size -= 6) {
            int32_t raw = 0;
            std::memcpy(&raw, data + 2, 4);
            setValue(store, keys()[data[0] % keys().size()], data[1], raw);
        }
        store.flush();
        stage.launch<AppDelegate>(eng::Size(1080, 1920));
        if (screen == 0) {
            stage.advance(9.0);  // the splash, with its first-launch block, to the hub
        } else {
            stage.step(2);
            eng::Scene* scene = nullptr;
            switch (screen) {
                case 1: scene = MainScreen::createScene(); break;
                case 2: scene = Trade::createScene(); break;
                case 3: scene = PAPopIt::createScene(); break;
                case 4:
                case 5: scene = LvlBblTangram::createScene(); break;
                case 6: scene = HexaSort_PlayArea::createScene(); break;
                default: scene = QEV_Play_Area_New::createScene(); break;
            }
            if (!scene) std::abort();
            eng::Director::getInstance()->replaceScene(scene);
            stage.advance(2.0);
            if (screen == 5) {
                stage.tap(eng::Vec2(384, 700));  // the first pack, at its saved level
                stage.advance(2.0);
            }
        }
    }
    eng::clearLogLines();
    return 0;
}
