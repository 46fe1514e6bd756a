// One player action, one save: every action that stores more than one key,
// played on a disk that loses power at each step of the action's save. After
// the restart the action's keys are all as they were before it or all as it
// left them, never some of each.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/platform/SettingsStore.h"
#include "engine/testing/PowerCutFiles.h"
#include "engine/testing/Recorders.h"
#include "engine/testing/Stage.h"
#include "hexasort/HexaSort_PlayArea.h"
#include "popit/PAPopIt.h"
#include "shell/Balance.h"
#include "shell/Globals.h"
#include "shell/NativeAdNetwork.h"
#include "tangram/LCBblTangram.h"
#include "tangram/LvlBblTangram.h"
#include "trade/LCTrade.h"
#include "trade/Trade.h"
#include "trade/TradeMoves.h"
#include "woodblock/QEV_Play_Area_New.h"

using eng::PowerCutFiles;
using eng::SettingsStore;
using eng::Stage;

namespace {

// Replays a list of game actions on a simulated disk and checks that the keys each one stores
// survive a power cut as a group. An uncut run first records the values before and after the
// action and how many disk operations it took. The action is then replayed once for each of those
// operations and each kind of loss, with the power cut at that point, and a new store reads back
// what the disk kept. Every replay has to begin from the same state, so globals, singletons and
// the store's disk are set up anew each time.
constexpr const char* kDir = "/data/ombrel";

// The process-wide store the scenes write to. Each replay points it at a new disk, so values must
// be set after that, in the action's own steps.
SettingsStore& store() { return SettingsStore::getInstance(); }

/// One action: how the player comes to it, and the action itself.
struct Action {
    const char* name;
    std::vector<std::string> keys;      // what it stores
    std::function<void(Stage&)> reach;  // the game up to the action (its saves are not cut)
    std::function<void(Stage&)> act;    // the action, up to the frame its save is made in
};

/// A key's value as the store holds it ("-" when it holds none).
std::vector<std::string> valuesOf(const eng::ValueMap& values, const std::vector<std::string>& keys) {
    // The result follows the order of the keys, so two results can be compared entry by entry.
    // Values are compared as strings whatever type they were stored with.
    std::vector<std::string> out;
    for (const std::string& key : keys) {
        const auto it = values.find(key);
        out.push_back(it == values.end() ? "-" : it->second.asString());
    }
    return out;
}

// Pairs keys with values by index, so both lists must have the same length: keys a and b with
// values 1 and - give "a 1, b -".
std::string describe(const std::vector<std::string>& keys, const std::vector<std::string>& values) {
    std::string out;
    for (size_t i = 0; i < keys.size(); ++i) out += (i ? ", " : "") + keys[i] + " " + values[i];
    return out;
}

// The lists follow the order of the action's keys. `before` and `after` come from the live store's
// memory, `restarted` from a second store that read the disk.
struct Played {
    std::vector<std::string> before, after, restarted;
    long operations = 0;  // disk operations of the action
};

/// Plays the action on a fresh disk, the power cut after `cutAfter` of its
/// disk operations (never when negative), and restarts on what the disk kept.
Played play(const Action& a, long cutAfter, PowerCutFiles::Loss loss) {
    Played p;
    // Declared outside the block below because it has to outlive the stage and still be there for
    // the restart.
    PowerCutFiles disk(7);
    {
        Stage stage(3);
        // Scenes read and change these globals, so leftovers from the previous replay could alter
        // the way to the action and the number of disk operations.
        resetGlobalsToLoadValues();
        isAndroid = isIphone = true;
        NativeAdNetwork::purgeInstanceForTesting();
        Balance::resetReported();
        store().setDataDirectory(kDir, disk);
        a.reach(stage);
        // Writes out what the way to the action stored, before counting starts and the cut is
        // armed. Without it those writes would be mixed with the action's, and a cut could lose
        // part of the starting state.
        store().flush();
        p.before = valuesOf(store().values(), a.keys);
        const long start = disk.operations();
        // The cut is counted from here, so 0 means that none of the action's disk operations goes
        // through.
        disk.armCut(cutAfter);
        testing::internal::CaptureStderr();  // the store's complaints once the power is gone
        a.act(stage);
        testing::internal::GetCapturedStderr();
        p.operations = disk.operations() - start;
        // Taken from memory, so it holds what the action meant to store even when the power was
        // cut. It must be read before the store is pointed elsewhere on the next line, which also
        // detaches the long-lived store from this function's local disk.
        p.after = valuesOf(store().values(), a.keys);
        // What the scenes store as they go is no longer the action's.
        store().setDataDirectory(eng::PlatformRecorders::settingsDirectory());
    }
    resetGlobalsToLoadValues();
    NativeAdNetwork::purgeInstanceForTesting();
    // Applied after an uncut run too, so reading back the action's values there shows that its
    // save had really reached the disk by the end of the action.
    disk.powerLoss(loss);
    testing::internal::CaptureStderr();
    // A separate store rather than the singleton, which has been moved to another folder and has
    // lived through the action in memory.
    SettingsStore restarted(kDir, disk);
    p.restarted = valuesOf(restarted.values(), a.keys);
    testing::internal::GetCapturedStderr();
    return p;
}

// --- How the player comes to each action -----------------------------------------------

eng::Layer* emptyScene(Stage& stage) {
    // A running scene with a bare layer to hang an overlay on, so that no game scene adds saves of
    // its own. The step lets the scene start before the caller uses it.
    eng::Scene* scene = eng::Scene::create();
    eng::Layer* layer = eng::Layer::create();
    scene->addChild(layer);
    stage.runScene(scene);
    stage.step();
    return layer;
}

QEV_Play_Area_New* woodLayer(Stage& stage) {
    // The predicate has already checked the type with dynamic_cast, so the static_cast merely
    // converts the node it found.
    return static_cast<QEV_Play_Area_New*>(
        stage.find([](eng::Node* n) { return dynamic_cast<QEV_Play_Area_New*>(n) != nullptr; }));
}

void openWoodLevel(Stage& stage) {
    stage.runScene(QEV_Play_Area_New::createScene());
    stage.step();
}

HexaSort_PlayArea* hexaLayer(Stage& stage) {
    return static_cast<HexaSort_PlayArea*>(
        stage.find([](eng::Node* n) { return dynamic_cast<HexaSort_PlayArea*>(n) != nullptr; }));
}

Trade* tradeLayer(Stage& stage) {
    return static_cast<Trade*>(stage.find([](eng::Node* n) { return dynamic_cast<Trade*>(n) != nullptr; }));
}

/// A trade with one toy of the player's on the table, past the trader's answer.
Trade* tradeUnderWay(Stage& stage, bool guided) {
    store().setIntegerForKey("gCoin", 500);
    // The flag is stored inverted: true means the guided trade is already behind the player, so a
    // guided run needs false.
    store().setBoolForKey("isDemo", !guided);
    store().setIntegerForKey("RateUsShow", 1);
    store().setBoolForKey("FirstTimeRateUs", true);
    stage.runScene(Trade::createScene());
    stage.step();
    stage.advance(1.05);
    Trade* t = tradeLayer(stage);
    // The callback runs a frame between the moves of the drag, so the scene handles them as they
    // come.
    trade_test::dragToy(stage, t, 0, 0, eng::Vec2(384, 600), [&] { stage.step(); });
    stage.advance(4.2);
    if (guided) {
        // The guided trade asks for more first; then reject and accept light up.
        stage.tap(trade_test::worldCentre(t->youButtons[1]));
        stage.advance(6.0);
    }
    return t;
}

void decide(Stage& stage, int button) {
    // Button 0 rejects and 2 accepts; button 1, used on the way to a guided decision, asks for
    // more.
    Trade* t = tradeLayer(stage);
    // Fixes both totals and the number of toys placed, so the decision doesn't hang on what the
    // trader happened to put on the table.
    t->aiTotal = 300;
    t->youTotal = 200;
    t->youPlacedCount = 1;
    stage.tap(trade_test::worldCentre(t->youButtons[button]));
}

/// The level counts of the bubble-tangram packs, as the splash sets them.
void setTangramPacks() {
    // Held in globals, not in the store, so each action that needs the packs sets them on its way.
    // The seventh pack has no levels.
    const int levels[7] = {41, 41, 60, 67, 51, 58, 0};
    for (int i = 0; i < 7; ++i) maxLvl[i] = levels[i];
}

const std::vector<Action>& actions() {
    // Built once and shared by all replays. The lambdas capture nothing, so one replay leaves
    // nothing in them for the next.
    static const std::vector<Action> list = {
        {"wood block: a level completed",
         {"QEV_Count_Level", "Coin_Count", "QEV_Display_Level"},
         [](Stage& stage) {
             store().setIntegerForKey("QEV_Display_Level", 1);
             store().setIntegerForKey("QEV_Count_Level", 1);
             store().setIntegerForKey("Coin_Count", 300);
             openWoodLevel(stage);
         },
         [](Stage& stage) {
             // Calls the completion directly instead of playing the board, which keeps moves and
             // their saves out of the action.
             woodLayer(stage)->Level_Complated_Popup();
             stage.step();
         }},
        {"wood block: a level entered that opens the hints",
         {"QEV_COunt_Level_Data_Three", "Is_Hint_Open_1", "Is_Hint_Open_2", "Is_Hint_Open_3"},
         [](Stage&) {
             // Only stores values and opens no scene, because entering the level is itself the
             // action under test.
             store().setIntegerForKey("QEV_Display_Level", 150);
             store().setIntegerForKey("QEV_Count_Level", 150);
             store().setIntegerForKey("QEV_COunt_Level_Data_Three", 221);
             store().setIntegerForKey("Coin_Count", 300);
         },
         openWoodLevel},
        {"hexa sort: the first entry grants the starter tools",
         {"HexaSort_Level_No", "total_hint0", "total_hint1", "total_hint2"},
         [](Stage&) { store().setIntegerForKey("Coin_Count", 300); },
         [](Stage& stage) {
             // Only Coin_Count was stored on the way, so the level number and the three tool
             // counts start out absent and read "-" before the action.
             stage.runScene(HexaSort_PlayArea::createScene(), eng::Size(1080, 1920));
             stage.step();
         }},
        {"hexa sort: a tool bought with coins",
         {"Coin_Count", "total_hint2"},
         [](Stage& stage) {
             // With none of the third tool in stock and 250 coins in hand, tapping its button buys
             // one instead of using one. Coins and tool count must then change together.
             store().setIntegerForKey("Coin_Count", 250);
             store().setIntegerForKey("HexaSort_Level_No", 8);
             store().setIntegerForKey("total_hint2", 0);
             stage.runScene(HexaSort_PlayArea::createScene(), eng::Size(1080, 1920));
             stage.step();
             stage.advance(0.8);
         },
         [](Stage& stage) {
             HexaSort_PlayArea* a = hexaLayer(stage);
             // The button's position is relative to the layer, while a tap takes world
             // coordinates.
             stage.tap(a->convertToWorldSpace(a->toolButtons[2]->getPosition()));
         }},
        {"trade: the table opens and tops the stock up",
         {"gPnlObj_0_0", "gPnlObj_1_0", "gPnlObj_2_0", "gPnlObj_3_2"},
         [](Stage&) {
             store().setIntegerForKey("gCoin", 500);
             store().setBoolForKey("isDemo", true);
         },
         [](Stage& stage) {
             stage.runScene(Trade::createScene());
             // Two frames, since the action has to run up to the frame in which its save is made.
             stage.step(2);
         }},
        {"trade: the guided trade accepted",
         {"isDemo", "gCoinWon", "gCoinWonUnpaid", "gPnlObjTable_0_0"},
         [](Stage& stage) { tradeUnderWay(stage, true); },
         [](Stage& stage) { decide(stage, 2); }},
        {"trade: the guided trade rejected",
         {"isDemo", "gPnlObj_0_0", "gPnlObjTable_0_0"},
         [](Stage& stage) { tradeUnderWay(stage, true); },
         [](Stage& stage) { decide(stage, 0); }},
        {"trade: an accepted trade ends in its overlay",
         {"RateUsShow", "Mini_Game_Data", "gRCoin"},
         [](Stage& stage) {
             tradeUnderWay(stage, false);
             decide(stage, 2);
             // Stops just short of the overlay. The acceptance has its own save, flushed before
             // the cut is armed, and the action's 0.4 seconds then cover the stretch from 4.3 to
             // 4.7 seconds in which the overlay opens.
             stage.advance(4.3);
         },
         [](Stage& stage) { stage.advance(0.4); }},
        {"trade: the accepted-trade overlay opens",
         {"Mini_Game_Data", "gRCoin"},
         [](Stage& stage) {
             store().setIntegerForKey("gCoinWon", 100);
             store().setIntegerForKey("gCoinWonUnpaid", 100);
             emptyScene(stage);
         },
         [](Stage& stage) {
             // Creates the overlay by itself, without the trade that normally leads to it; the
             // unpaid win it reads was stored on the way.
             auto* lc = new LCTrade();
             lc->init();
             stage.runningScene()->getChildren().front()->addChild(lc, 1000);
             stage.step();
         }},
        {"trade: the accepted-trade overlay pays and opens the mini game",
         {"gCoin", "gCoinWonUnpaid", "HexaSort_Level_No", "total_hint0"},
         [](Stage& stage) {
             store().setIntegerForKey("gCoin", 500);
             store().setIntegerForKey("gCoinWon", 100);
             store().setIntegerForKey("gCoinWonUnpaid", 100);
             store().setIntegerForKey("Mini_Game_Data", 1);  // the hexa sort comes next
             store().setIntegerForKey("Coin_Count", 300);
             eng::Layer* below = emptyScene(stage);
             auto* lc = new LCTrade();
             lc->init();
             below->addChild(lc, 1000);
             // Lets the overlay's opening, with the save tested in the previous action, finish
             // first, so that only the payment and the entry into the mini game are cut.
             stage.advance(2.5);
         },
         [](Stage& stage) {
             auto* lc =
                 static_cast<LCTrade*>(stage.find([](eng::Node* n) { return dynamic_cast<LCTrade*>(n) != nullptr; }));
             stage.tap(trade_test::worldCentre(lc->atMiniGameBtn));
         }},
        {"bubble tangram: the pack list opens every pack earned",
         {"gIsBblTan_3", "gIsBblTan_4"},
         [](Stage&) {
             setTangramPacks();
             // Progress equal to a pack's level count means the pack is finished, which opens the
             // next one: 60 in pack 2 opens pack 3, and 67 in pack 3 opens pack 4. Two packs open
             // at once, so the list has two keys to save together.
             store().setIntegerForKey("gCrntBblTan_2", maxLvl[2]);
             store().setIntegerForKey("gCrntBblTan_3", maxLvl[3]);
         },
         [](Stage& stage) {
             stage.runScene(LvlBblTangram::createScene());
             stage.step();
         }},
        {"pop-it: a pop that pays the first bonus and ends the guide",
         {"gCoin", "gCoinWon", "isPopItDemo"},
         [](Stage& stage) {
             store().setIntegerForKey("gCoin", 500);
             // The scene takes its level from these globals, so they are set before it is created.
             whichLevel = 1;
             whichSubLevel = 0;
             stage.runScene(PAPopIt::createScene());
             stage.step();
             stage.advance(1.0);
             auto* play =
                 static_cast<PAPopIt*>(stage.find([](eng::Node* n) { return dynamic_cast<PAPopIt*>(n) != nullptr; }));
             // Sets the count directly, so no earlier pop has already taken the bonus. The
             // division drops the remainder: 20 or 21 bubbles both give 11.
             play->popCount = play->bubbleTotal / 2 + 1;  // the next pop pays
         },
         [](Stage& stage) {
             // Runs the pop's own handler rather than a touch, so it doesn't matter where the
             // bubbles lie.
             static_cast<PAPopIt*>(stage.find([](eng::Node* n) {
                 return dynamic_cast<PAPopIt*>(n) != nullptr;
             }))->logic();
             stage.step();
         }},
        {"bubble tangram: a level cleared fills the gift bar",
         {"gBblTanPro", "gCrntBblTan_0"},
         [](Stage& stage) {
             setTangramPacks();
             whichBblLevel = 0;
             // The same number as the progress stored for this pack below, so clearing the level
             // moves that progress on; the test requires the key to change.
             whichSubLevel = 3;
             store().setIntegerForKey("gBblTanPro", 2);
             store().setIntegerForKey("gCrntBblTan_0", 3);
             store().setBoolForKey("FirstTimeRateUs", true);
             emptyScene(stage);
         },
         [](Stage& stage) {
             auto* lc = new LCBblTangram();
             // The overlay joins the scene only when its init succeeds.
             if (lc->init()) stage.runningScene()->getChildren().front()->addChild(lc, 1000);
             stage.step();
         }},
    };
    return list;
}

}  // namespace

TEST(ActionSaves, APowerCutAtAnyStepOfAnActionsSaveKeepsAllOfItOrNone) {
    for (const Action& a : actions()) {
        SCOPED_TRACE(a.name);
        // The reference for all the cut runs: its values are the two allowed outcomes and its
        // operation count sets how many cuts are tried.
        const Played whole = play(a, -1, PowerCutFiles::Loss::Strict);
        // A key the action leaves unchanged would look right after any cut and prove nothing, so
        // each listed key must differ.
        for (size_t i = 0; i < a.keys.size(); ++i)
            EXPECT_NE(whole.before[i], whole.after[i]) << a.keys[i] << " is not stored by the action";
        EXPECT_EQ(whole.restarted, whole.after) << "the action's save, read back";
        // With no operations the loop over the cuts would not run at all and the action would pass
        // untested.
        EXPECT_GT(whole.operations, 0);
        for (const PowerCutFiles::Loss loss : {PowerCutFiles::Loss::Strict, PowerCutFiles::Loss::Torn}) {
            // An action of 5 operations is cut after 0, 1, 2, 3 and 4 of them, under both kinds of
            // loss, which makes 10 replays besides the uncut one.
            for (long cut = 0; cut < whole.operations; ++cut) {
                const Played p = play(a, cut, loss);
                // Stops the test, because from a different starting state the two allowed outcomes
                // would no longer apply.
                ASSERT_EQ(p.before, whole.before) << "the way to the action plays the same every time";
                // Whole lists are compared, so one key from before and another from after match
                // neither side and fail.
                EXPECT_TRUE(p.restarted == whole.before || p.restarted == whole.after)
                    << "power cut after " << cut << " of " << whole.operations << " disk operations ("
                    << (loss == PowerCutFiles::Loss::Strict ? "strict" : "torn") << "): the restart reads "
                    << describe(a.keys, p.restarted) << "\n  before: " << describe(a.keys, whole.before)
                    << "\n  after: " << describe(a.keys, whole.after);
            }
        }
    }
}
