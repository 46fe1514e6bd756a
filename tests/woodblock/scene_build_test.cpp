// The play scene's build: level choice, layout scale, top and hint bars,
// walls, opening gates, the hard-level banner, the tutorial, and what happens
// when a level cannot be built.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "GB2ShapeCache.h"
#include "GLES-Render.h"
#include "WoodSceneFixture.h"
#include "engine/core/Label.h"
#include "engine/core/ParticleSystem.h"
#include "engine/core/io/FileUtils.h"
#include "engine/core/io/PropertyList.h"
#include "engine/testing/FailLayerInits.h"
#include "shell/GameHelper.h"
#include "shell/Globals.h"
#include "shell/MainScreen.h"
#include "support/TempDir.h"
#include "woodblock/WoodBlockTables.h"

// Adds nothing to the shared fixture; it gives these tests their own group name. The tests lean on
// the fixture's stage, play layer and store, and the loops below call newStage() at the start of a
// case so that it is judged apart from the one before it.
class SceneBuild : public WoodSceneFixture {};

// The displayed level picks the counter, and the counter picks the data level. A named counter is
// stepped first and then used, restarting when it would leave its cycle: Three holding 220 gives
// 221, while 250 goes back to 221. Four counts positions and not data levels, so 23 steps to 24
// and plays 250, and 24 wraps to 1 and plays 145. The rows up to displayed level 140 play the
// sequential counter's value unstepped.
TEST_F(SceneBuild, LevelSelectionByDisplayedLevelAndCounters) {
    struct Case {
        int displayed;
        const char* counterKey;  // null: the sequential counter
        int stored;              // the counter before the build
        int dataLevel;
        int storedAfter;
    } cases[] = {
        {1, nullptr, 1, 1, 1},
        {140, nullptr, 28, 28, 28},
        {141, "QEV_COunt_Level_Data_Three", 220, 221, 221},
        {170, "QEV_COunt_Level_Data_Three", 250, 221, 221},
        {145, "QEV_COunt_Level_Data_Three", 230, 231, 231},  // a multiple of 5 below 171
        {171, "QEV_COunt_Level_Data_One", 90, 91, 91},
        {599, "QEV_COunt_Level_Data_One", 140, 91, 91},
        {172, "QEV_COunt_Level_Data_Two", 140, 141, 141},
        {598, "QEV_COunt_Level_Data_Two", 220, 141, 141},
        {601, "QEV_COunt_Level_Data_Two", 150, 151, 151},
        {602, "QEV_COunt_Level_Data_Two", 150, 151, 151},
        {175, "QEV_COunt_Level_Data_Four", 0, 145, 1},  // odd and a multiple of 5: Four
        {600, "QEV_COunt_Level_Data_Four", 24, 145, 1},
        {605, "QEV_COunt_Level_Data_Four", 23, 250, 24},
        // The step onto each cycle's last data level: a wrap one step early shows here.
        {1, nullptr, 136, 136, 136},
        {599, "QEV_COunt_Level_Data_One", 139, 140, 140},
        {598, "QEV_COunt_Level_Data_Two", 219, 220, 220},
        {170, "QEV_COunt_Level_Data_Three", 249, 250, 250},
        // A damaged store: the counter restarts its cycle.
        {171, "QEV_COunt_Level_Data_One", 5, 91, 91},
        {175, "QEV_COunt_Level_Data_Four", 40, 145, 1},
        // At the edge of the int range: the step must not overflow first.
        {171, "QEV_COunt_Level_Data_One", 2147483647, 91, 91},
        {172, "QEV_COunt_Level_Data_Two", 2147483647, 141, 141},
        {141, "QEV_COunt_Level_Data_Three", 2147483647, 221, 221},
        {175, "QEV_COunt_Level_Data_Four", 2147483647, 145, 1},
        {171, "QEV_COunt_Level_Data_One", -2147483647 - 1, 91, 91},
    };
    // The trace names the displayed level and the counter, since several rows share a displayed
    // level and differ just in what was stored.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.displayed) + " " + (c.counterKey ? c.counterKey : "sequential"));
        newStage();
        if (c.counterKey) store().setIntegerForKey(c.counterKey, c.stored);
        // The second argument is the sequential counter. Rows with a named counter put 3 there, a
        // data level none of them expects, so a build that fell back to the sequential counter
        // would fail the next check.
        ASSERT_NE(openLevel(c.displayed, c.counterKey ? 3 : c.stored), nullptr) << failureLog();
        EXPECT_EQ(play->Data_Level, c.dataLevel);
        // The layer's own field and the global have to name the same data level.
        EXPECT_EQ(QEV_Which_Level, c.dataLevel);
        if (c.counterKey) {
            // Read from the store on disk and not from the one in memory, so a step that was made
            // but never written out fails here.
            EXPECT_EQ(storeOnDisk().getIntegerForKey(c.counterKey), c.storedAfter);
        }
        // The event carries the data level, not the displayed one: displayed level 141 with the
        // counter at 220 reports 221.
        EXPECT_EQ(firstEvent(), "Dovrin_Wood_Block_Unique_" + std::to_string(c.dataLevel));
        EXPECT_EQ(play->Hard_Levels.size(), 24u);
    }
}

// The wrap is a test for exactly 137 and not for "137 or more": 136 and 138 are played as stored
// and left alone, while 137 becomes 25 before the level is chosen, so data level 25 is the one
// built.
TEST_F(SceneBuild, SequentialCounterWrapsAt137Only) {
    for (int stored : {136, 137, 138}) {
        SCOPED_TRACE(stored);
        newStage();
        ASSERT_NE(openLevel(2, stored), nullptr);
        EXPECT_EQ(store().getIntegerForKey("QEV_Count_Level"), stored == 137 ? 25 : stored);
        if (stored == 137) {
            EXPECT_EQ(storeOnDisk().getIntegerForKey("QEV_Count_Level"), 25) << "flushed";
        }
        EXPECT_EQ(play->Data_Level, stored == 137 ? 25 : stored);
    }
}

// Values outside 1 to 250 name no data level. The build then plays level 1, writes 1 back to the
// store and logs the value it found. 251 is the first value past the end, and the two extremes
// stand for a badly damaged store.
TEST_F(SceneBuild, ASequentialCounterThatNamesNoLevelStartsAtLevelOne) {
    for (int stored : {0, -1, -2147483647, 251, 2147483647}) {
        SCOPED_TRACE(stored);
        newStage();
        // Cleared before the build, so that the count below covers this build's lines alone.
        stage->clearLog();
        ASSERT_NE(openLevel(2, stored), nullptr) << failureLog();
        EXPECT_EQ(play->Data_Level, 1);
        EXPECT_EQ(storeOnDisk().getIntegerForKey("QEV_Count_Level"), 1);
        int lines = 0;
        // The comparison adds 1 for a matching line and 0 for another. The old value is part of
        // the text searched for, so a message that reported the repaired value 1 would not count.
        for (const auto& line : stage->logLines())
            lines += line.text.find("\"QEV_Count_Level\" held " + std::to_string(stored)) != std::string::npos;
        EXPECT_EQ(lines, 1);
    }
}

// All the counters, the coins and the displayed level are far below their ranges at once. A
// displayed level this low still goes by the sequential counter, which is repaired to 1.
TEST_F(SceneBuild, AStoreWithEveryCounterAtTheBottomStillOpensTheGame) {
    newStage();
    for (const char* key : {"QEV_COunt_Level_Data_One", "QEV_COunt_Level_Data_Two", "QEV_COunt_Level_Data_Three",
                            "QEV_COunt_Level_Data_Four", "Coin_Count"})
        store().setIntegerForKey(key, -2147483647);
    ASSERT_NE(openLevel(-2147483647, -2147483647), nullptr) << failureLog();
    EXPECT_EQ(play->Data_Level, 1);
    // Five seconds are played so that a return to the hub that comes some time after the build
    // would show as well.
    stage->advance(5.0);
    EXPECT_EQ(findLayer<MainScreen>(), nullptr) << "not back to the hub";
}

// Screen shape and the level's reduced layout together choose the scales and the lift, giving four
// combinations. The lift raises the top bar by its full amount and lowers the hint panel by half
// of it: on a tall screen with level 14 it is 255, so the settings button sits at 1292 + 255 =
// 1547 and the hint panel at 195 - 127.5 - 0.45 = 67.05.
TEST_F(SceneBuild, LayoutScaleByDeviceAndLevel) {
    struct Case {
        bool tall;
        int level;  // 14 uses the reduced layout, 2 does not
        float sx, sy, popup, lift;
        int magnetY;
    } cases[] = {
        {false, 2, 1.0f, 0.72f, 1.0f, 0, 200},
        {true, 2, 1.0f, 0.63f, 1.1f, 85, 200},
        {false, 14, 0.87f, 0.64f, 1.1f, 95, 220},
        {true, 14, 0.87f, 0.53f, 1.25f, 255, 220},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.tall) + " level " + std::to_string(c.level));
        newStage();
        // Set before the level opens because the layout is fixed while the scene is built. It is a
        // global, so it is put back at the end of the case.
        isiPhoneX = c.tall;
        ASSERT_NE(openDataLevel(c.level), nullptr);
        EXPECT_EQ(play->IS_This_Scale, c.level == 14);
        EXPECT_FLOAT_EQ(play->getScaleX(), c.sx);
        EXPECT_FLOAT_EQ(play->getScaleY(), c.sy);
        EXPECT_FLOAT_EQ(play->Popup_Scale_X, c.popup);
        EXPECT_FLOAT_EQ(play->Popup_Scale_Y, c.popup);
        EXPECT_FLOAT_EQ(play->Snow_Offset_Y, c.lift);
        EXPECT_EQ(play->Magnate_Diff_X, 20);
        EXPECT_EQ(play->Magnate_Diff_Y, c.magnetY);
        EXPECT_EQ(play->getPosition(), eng::Vec2(10, -110));
        EXPECT_FLOAT_EQ(play->Bg_Sprite->getScaleY(), 1.4f);
        // Top bar: the lift and the reduced layout's shifts.
        EXPECT_FLOAT_EQ(play->Setting_Button->getPositionY(), 1292 + c.lift);
        EXPECT_FLOAT_EQ(play->Setting_Button->getPositionX(), 693 + (c.level == 14 ? 25 : 0));
        EXPECT_FLOAT_EQ(play->Coin_Panel->getPositionX(), 115 - (c.level == 14 ? 25 : 0));
        EXPECT_FLOAT_EQ(play->Hint_Panel->getPositionY(), 195 - 0.5f * c.lift - 0.45f);
        // This height follows the screen alone: level 2 and level 14 give the same value on the
        // same screen.
        EXPECT_FLOAT_EQ(play->Hint_Popup[0]->getPositionY(), c.tall ? 190 : 250);
        isiPhoneX = false;
    }
}

// Minutes are written without a leading zero and seconds with two digits: 65 is one minute and 5
// seconds, so "1:05". The time is set directly and the text redrawn by hand, which keeps the
// running clock out of the check.
TEST_F(SceneBuild, TopBarTextsAndTimeText) {
    struct Case {
        int seconds;
        const char* text;
    } cases[] = {{9, "0:09"}, {60, "1:00"}, {65, "1:05"}, {600, "10:00"}};
    ASSERT_NE(openDataLevel(2), nullptr);
    EXPECT_EQ(label(play->Coin_Label), "300");
    EXPECT_EQ(label(play->Level_Label), "LVL : 2");
    EXPECT_FALSE(play->Tutorial_Marker->isVisible());
    // The marker is never seen here; its opacity holds the tutorial's current step as a named
    // value, so changing that opacity changes state and not looks.
    EXPECT_EQ(play->Tutorial_Marker->getOpacity(), QEV_Play_Area_New::Tutorial_Step_1);
    for (const Case& c : cases) {
        play->Total_Time = c.seconds;
        play->Create_Time_Text();
        EXPECT_EQ(label(play->Time_Label), c.text);
    }
}

// The rows step through the unlocks: nothing at 4, the first hint at 5, the second by 8 and the
// third by 12. An unlock is remembered in the store as "Is_Hint_Open_" with the hint's number from
// 1, and that flag keeps a later build from playing the burst again.
TEST_F(SceneBuild, HintButtonsUnlockByDisplayedLevelWithOneBurstPerInstall) {
    struct Case {
        int displayed;
        bool open[3];
    } cases[] = {{4, {false, false, false}},
                 {5, {true, false, false}},
                 {8, {true, true, false}},
                 {12, {true, true, true}},
                 {30, {true, true, true}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.displayed);
        newStage();
        store().setIntegerForKey("QEV_COunt_Level_Data_Four", 0);
        ASSERT_NE(openLevel(c.displayed, 2), nullptr) << failureLog();
        stage->advance(0.4);
        int bursts = 0;
        for (int k = 0; k < 3; ++k) {
            // The opacity doubles as the button's locked or open state, so it is compared with the
            // named values; picture, lock label and stored flag have to agree with it.
            EXPECT_EQ(play->Hint_Button[k]->getOpacity(),
                      c.open[k] ? QEV_Play_Area_New::Hint_Button_Open : QEV_Play_Area_New::Hint_Button_Locked);
            EXPECT_EQ(play->Hint_Lock_Label[k]->isVisible(), !c.open[k]);
            EXPECT_EQ(play->Hint_Button[k]->getTextureFile(),
                      c.open[k] ? "QEV_PA_Hint_" + std::to_string(k + 1) + ".png" : "QEV_PA_Hint_Lock_1.png");
            EXPECT_EQ(storeOnDisk().getBoolForKey("Is_Hint_Open_" + std::to_string(k + 1)), c.open[k]);
            // A true entry counts as 1, so displayed level 8 expects two bursts and level 12
            // three, all from a single build.
            bursts += c.open[k];
        }
        EXPECT_EQ(effectCount("tool_particle.mp3"), bursts);
        // The next build plays no burst again.
        audio().clear();
        // Opened again without newStage(), so the stored unlock flags are still there. The sounds
        // were cleared just before, which leaves only this build's bursts to count.
        ASSERT_NE(openScene(), nullptr);
        stage->advance(0.4);
        EXPECT_EQ(effectCount("tool_particle.mp3"), 0);
    }
}

// Wall_Body ends up holding the last wall made, so the count and that one wall's place and size
// stand for the set. A wall left out, added or built in another order changes one of them.
TEST_F(SceneBuild, WallsOfTheLevelsSet) {
    struct Case {
        int level;
        int walls;
        eng::Vec2 lastCentre, lastHalf;  // Wall_Body, in design units
    } cases[] = {
        {1, 4, {588, 771}, {2, 250}},
        {9, 8, {583, 494}, {2, 45}},
        {15, 7, {221, 771}, {2, 85}},
        {228, 4, {688, 801}, {2, 450}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        newStage();
        ASSERT_NE(openDataLevel(c.level), nullptr);
        EXPECT_EQ(play->Wall_Count, c.walls);
        const b2Body* wall = play->Wall_Body;
        EXPECT_EQ(wall->GetType(), b2_staticBody);
        // Box2D works in metres at 32 design units each, so a centre x of 588 is stored as 18.375
        // and multiplied back here.
        EXPECT_NEAR(wall->GetPosition().x * 32, c.lastCentre.x, 1e-3);
        EXPECT_NEAR(wall->GetPosition().y * 32, c.lastCentre.y, 1e-3);
        const auto* box = static_cast<const b2PolygonShape*>(wall->GetFixtureList()->GetShape());
        // Box2D's SetAsBox puts the corner with both coordinates positive at index 2, so for a box
        // centred on its body that vertex is the half width and half height.
        EXPECT_NEAR(box->m_vertices[2].x * 32, c.lastHalf.x, 1e-3);
        EXPECT_NEAR(box->m_vertices[2].y * 32, c.lastHalf.y, 1e-3);
        const b2Fixture* f = wall->GetFixtureList();
        EXPECT_FLOAT_EQ(f->GetDensity(), 100);
        EXPECT_FLOAT_EQ(f->GetFriction(), 0.1f);
        EXPECT_FLOAT_EQ(f->GetRestitution(), 0.1f);
    }
}

// Each case is built twice. The first build is advanced in seconds to find when touches and the
// back key open; the second is stepped in frames to find the exact frame of the first clock tick.
// A hard level holds both back to 3.75 s, behind its banner.
TEST_F(SceneBuild, OpeningGatesAndTimersOfPlainAndHardLevels) {
    struct Case {
        int displayed;
        double touchesFrom, timerFrom;
        bool banner, tutorial;
    } cases[] = {{1, 1.2, 1.0, false, true}, {2, 1.2, 1.0, false, false}, {10, 3.75, 3.75, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.displayed);
        newStage();
        ASSERT_NE(openLevel(c.displayed, c.displayed == 1 ? 1 : 2), nullptr);
        const int start = play->Total_Time;
        // The touch listener is on from the first frame, so it is not what holds early touches
        // back; the back key's listener does start off.
        EXPECT_TRUE(play->Touch_Listener->isEnabled());
        EXPECT_FALSE(play->Key_Listener->isEnabled());
        EXPECT_EQ(stage->find([](eng::Node* n) {
            auto* s = dynamic_cast<eng::Sprite*>(n);
            return s && s->getTextureFile() == "QEV_Hard_Level.png";
        }) != nullptr,
                  c.banner);
        // The background's delay is the board's touch gate.
        stage->advance(c.touchesFrom - 0.05);
        EXPECT_GT(play->Bg_Sprite->getNumberOfRunningActions(), 0u);
        stage->advance(0.1);
        EXPECT_EQ(play->Bg_Sprite->getNumberOfRunningActions(), 0u);
        // The back key from 1.5 s.
        EXPECT_EQ(play->Key_Listener->isEnabled(), c.touchesFrom + 0.05 >= 1.5);
        stage->advance(1.5);
        EXPECT_TRUE(play->Key_Listener->isEnabled());
        EXPECT_EQ(play->Demo_Label != nullptr, c.tutorial);
        // The first tick comes on the frame that completes the start delay.
        newStage();
        ASSERT_NE(openLevel(c.displayed, c.displayed == 1 ? 1 : 2), nullptr);  // frame 1
        // Adding 0.5 rounds to the nearest frame: 1.0 s is 60 frames and 3.75 s is 225. Opening
        // used one, so stepping frames - 2 stops one short of the tick, at frame 59 for a plain
        // level, and one more step reaches it.
        const int frames = int(c.timerFrom * 60 + 0.5);
        stage->step(frames - 2);
        EXPECT_EQ(play->Total_Time, start);
        stage->step(1);
        EXPECT_EQ(play->Total_Time, start - 1);
        // By the frame of the first tick the banner has to be gone from the scene, not merely
        // hidden, since the search would still find a hidden sprite with that picture.
        if (c.banner) {
            EXPECT_EQ(stage->find([](eng::Node* n) {
                auto* s = dynamic_cast<eng::Sprite*>(n);
                return s && s->getTextureFile() == "QEV_Hard_Level.png";
            }),
                      nullptr);
        }
    }
}

// Two rounds are needed: tags or tables that carried on from the first layer would pass in round
// one and be off in round two. Block tags count up from 100 and hurdle tags from 500, so after the
// build each stands at its base plus the number made.
TEST_F(SceneBuild, TagsAndTablesStartOverWithEveryLayer) {
    for (int round = 0; round < 2; ++round) {
        newStage();
        ASSERT_NE(openDataLevel(64), nullptr);
        EXPECT_EQ(play->Block_Tag, 100 + play->Total_Box);
        EXPECT_EQ(play->Hardle_Tag, 500 + Count_Hardle);
        EXPECT_EQ(play->Color_Names.size(), 10u);
        EXPECT_EQ(play->Color_Names[2], "1400");
        // The answer counts from 1 although Color_Names is indexed from 0, so 10 is the last of
        // the ten names. 11, one past the end, is the answer for a name that is not among them.
        EXPECT_EQ(play->Check_DynamicBody_Color("2800"), 10);
        EXPECT_EQ(play->Check_DynamicBody_Color("2900"), 11);
    }
}

// The hand comes one second in, then repeats a drag from (531, 871) to (431, 1048), a move of 100
// left and 177 up that takes 0.75 s. Block 2 is already dimmed before the hand appears.
TEST_F(SceneBuild, TutorialOfDisplayedLevelOne) {
    ASSERT_NE(openLevel(1, 1), nullptr);
    EXPECT_EQ(block(2)->getOpacity(), QEV_Play_Area_New::Block_Tutorial_Dimmed);
    // Opening the level counts as the first frame, so 58 more make 59, the last one without a hand
    // at 60 frames a second.
    stage->step(58);  // 59 frames
    EXPECT_EQ(play->Demo_Hand, nullptr);
    stage->step(1);  // 1.0 s
    ASSERT_NE(play->Demo_Hand, nullptr);
    EXPECT_EQ(label(play->Demo_Label), "Drag A Block To Gate");
    EXPECT_FLOAT_EQ(play->Demo_Label->getPositionY(), play->Coin_Panel->getPositionY() - 110);
    EXPECT_EQ(play->Demo_Hand->getAnchorPoint(), eng::Vec2(0, 1));
    EXPECT_EQ(play->Demo_Hand->getPosition(), eng::Vec2(531, 871));
    stage->advance(0.75);
    EXPECT_NEAR(play->Demo_Hand->getPositionX(), 431, 1.0);
    EXPECT_NEAR(play->Demo_Hand->getPositionY(), 1048, 1.0);
    stage->advance(0.25);
    // The tolerance is wider than above because the hand has already left its start again by this
    // time.
    EXPECT_NEAR(play->Demo_Hand->getPositionY(), 871, 12.0) << "jumped back and moving again";
}

// The same fixture under another name, for builds that have to fail cleanly and for what must be
// released when a play layer goes.
class SceneFailure : public WoodSceneFixture {};

// The assets are copied to a scratch folder, one thing is taken away, and the search is pointed
// there. The build must then give no play layer, open the hub and log one line with the cause.
// Displayed level 2 goes by the sequential counter, set to 3, so the erased record is the one
// asked for.
TEST_F(SceneFailure, AMissingLevelOrFileOpensTheHubWithOneReason) {
    struct Case {
        const char* what;
        int count;  // "QEV_Count_Level"
        bool hideLevelFile;
        bool hideShapeFile;
        const char* reason;
    } cases[] = {
        {"the file lacks the level's record", 3, false, false, "no record \"Main_Level_3\""},
        {"no level file", 3, true, false, "the level file \"Grid_Level_Data.plist\" is missing"},
        {"no shape file", 3, false, true, "holds no body \"PA_Grid_"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        newStage();
        eng::FileUtils& files = eng::FileUtils::getInstance();
        const auto paths = files.getSearchPaths();
        // Declared outside the inner block so that the folder lasts through the build; it goes at
        // the end of the case, after the search paths have been put back.
        const TempDir assets("ombrel-wood-assets");
        {
            // An asset folder with everything but the hidden file, or with a
            // level file that lacks the record of data level 3.
            const std::string& scratch = assets.path();
            const std::string src = paths.front();
            // The trailing "/." copies the folder's contents, hidden files included, and not the
            // folder itself, so the files lie directly in the new search path.
            std::system(("cp -r " + src + "/. " + scratch + "/").c_str());
            if (c.hideLevelFile || c.hideShapeFile) {
                std::system(("rm -f " + scratch + "/" + (c.hideLevelFile ? "Grid_Level_Data.plist" : "Box2dData.plist"))
                                .c_str());
            } else {
                // Read by its full path from the original folder while the old search paths still
                // hold. The stream below is a temporary that closes at the end of its statement,
                // so the file is complete before the build looks for it.
                eng::ValueMap levels = files.getValueMapFromFile(src + "/Grid_Level_Data.plist");
                levels.erase("Main_Level_3");
                std::ofstream(scratch + "/Grid_Level_Data.plist") << eng::writePropertyList(eng::Value(levels));
            }
            // The scratch folder is the sole search path; with the original still listed, the
            // hidden file would be found there after all.
            files.setSearchPaths({scratch});
        }
        // Without this, shapes kept from an earlier build would let the case without a shape file
        // succeed.
        GB2ShapeCache::sharedGB2ShapeCache()->reset();  // what earlier builds loaded
        stage->clearLog();
        EXPECT_EQ(openLevel(2, c.count), nullptr);
        EXPECT_NE(findLayer<MainScreen>(), nullptr) << "back to the hub";
        int lines = 0;
        for (const auto& line : stage->logLines())
            if (line.text.rfind("wood-block scene not built", 0) == 0) {
                ++lines;
                EXPECT_NE(line.text.find(c.reason), std::string::npos) << line.text;
            }
        // Exactly one: a failure that is reported at several levels of the build would give more.
        EXPECT_EQ(lines, 1);
        files.setSearchPaths(paths);
    }
}

// The failure comes partway through the set-up, when the layer already owns objects, so this also
// checks that a half-built scene gives back its debug drawer.
TEST_F(SceneFailure, AnEffectsLayerThatCannotBeBuiltOpensTheHubWithOneReason) {
    stage->clearLog();
    {
        // The play layer and its game layer set up; the first effects layer does not.
        eng::FailLayerInits fail(1, 2);
        EXPECT_EQ(openLevel(2, 3), nullptr);
        // Shows that the arranged failure was really used up; a null result for some other cause
        // would leave it waiting.
        EXPECT_EQ(fail.left(), 0);
    }
    EXPECT_NE(findLayer<MainScreen>(), nullptr) << "back to the hub";
    EXPECT_TRUE(stage->hasLog("wood-block scene not built: an effect layer did not initialise; back to the hub"));
    // The scene change and the release of the old layer need frames to run, so the count is taken
    // after two of them.
    stage->step(2);
    EXPECT_EQ(GLESDebugDraw::liveCount(), 0);
}

// The drawer is a separate object that the layer has to free itself. The count of 1 comes first,
// so that the 0 at the end means a release and not that no drawer was ever made.
TEST_F(SceneFailure, TheWorldAndItsDrawerGoWithTheLayer) {
    ASSERT_NE(openDataLevel(2), nullptr);
    EXPECT_EQ(GLESDebugDraw::liveCount(), 1);
    stage->runScene(MainScreen::createScene());
    stage->step(2);
    EXPECT_EQ(GLESDebugDraw::liveCount(), 0);
}

TEST_F(SceneBuild, LayersSnowAndWorldOfTheSetUp) {
    isiPhoneX = true;  // a lift of 85 shows in the snow's place
    ASSERT_NE(openDataLevel(2), nullptr);
    // Put back at once: the layout has been decided by now, and a failing check further down
    // cannot leave the global changed.
    isiPhoneX = false;
    EXPECT_EQ(play->Bg_Sprite->getPosition(), eng::Vec2(375, 667));
    EXPECT_EQ(play->Bg_Sprite->getLocalZOrder(), 0);
    EXPECT_EQ(play->Game_Layer->getLocalZOrder(), 2);
    EXPECT_EQ(play->Game_Layer->getPosition(), eng::Vec2(1, 1));
    // Effect layer 1 in the board layer, 2 to 4 in the play layer, all at 10001.
    struct Held {
        eng::Node* parent;
        eng::Node* helper;
    } helpers[] = {{play->Game_Layer, play->Effect_Helper_1},
                   {play, play->Effect_Helper_2},
                   {play, play->Effect_Helper_3},
                   {play, play->Effect_Helper_4}};
    // The parent matters as well as the order: the first helper moves with the board layer, the
    // others with the play layer itself.
    for (const Held& h : helpers) {
        ASSERT_NE(h.helper, nullptr);
        EXPECT_EQ(h.helper->getParent(), h.parent);
        EXPECT_EQ(h.helper->getLocalZOrder(), 10001);
    }
    ASSERT_NE(play->Snow, nullptr);
    EXPECT_EQ(play->Snow->getParent(), play);
    EXPECT_EQ(play->Snow->getLocalZOrder(), 21);
    EXPECT_EQ(play->Snow->getPosition(), eng::Vec2(375, 1350 + 85));
    EXPECT_FLOAT_EQ(play->Snow->getScaleX(), 1.1f);
    EXPECT_FLOAT_EQ(play->Snow->getScaleY(), 1.1f);
    EXPECT_FLOAT_EQ(play->Snow->getSpeed(), 65);
    EXPECT_FALSE(play->Snow->isActive()) << "stopped until a freeze";
    // z-orders of the hint popups, their close button and the freeze backdrop.
    for (eng::Node* n : {static_cast<eng::Node*>(play->Hint_Popup[0]), static_cast<eng::Node*>(play->Hint_Popup[1]),
                         static_cast<eng::Node*>(play->Hint_Popup[2]), static_cast<eng::Node*>(play->Hint_Popup_Close)})
        EXPECT_EQ(n->getLocalZOrder(), 21);
    EXPECT_EQ(play->Frozen_Bg->getLocalZOrder(), 20);
    EXPECT_EQ(play->Frozen_Bar->getLocalZOrder(), 2);
    EXPECT_FALSE(play->Tutorial_Marker->isVisible());
    EXPECT_EQ(play->Tutorial_Marker->getOpacity(), QEV_Play_Area_New::Tutorial_Step_1);
    EXPECT_EQ(play->Hint_Panel->getOpacity(), QEV_Play_Area_New::Hint_Panel_Idle);
    // Cells: sprite, hidden hit box at scale 1, hidden number at z-order 12.
    EXPECT_FLOAT_EQ(play->Cell_Hit_Box[0]->getScaleX(), 1.0f);
    EXPECT_FALSE(play->Cell_Hit_Box[0]->isVisible());
    EXPECT_EQ(play->Cell_Label[0]->getLocalZOrder(), 12);
    EXPECT_FALSE(play->Cell_Label[0]->isVisible());
    // Labels count from 1 while the cell arrays count from 0, so cell 0 reads "1".
    EXPECT_EQ(label(play->Cell_Label[0]), "1");
    EXPECT_EQ(block(1)->getLocalZOrder(), 3);
    EXPECT_FLOAT_EQ(play->World->GetGravity().y, -25.0f);
    EXPECT_TRUE(play->World->GetAllowSleeping());
    EXPECT_TRUE(play->World->GetContinuousPhysics());
}

// Popups are numbered from 1 in the calls and from 0 in the array, so Display_Popup_In(3) opens
// Hint_Popup[2]. Scale 0 means closed, and an open popup grows to the layout's popup scale, here
// 1.0 for level 2 and 1.1 for level 14.
TEST_F(SceneBuild, HintInfoPopupsAndTheFreezeOverlay) {
    for (int level : {2, 14}) {  // 14 uses the reduced layout
        SCOPED_TRACE(level);
        newStage();
        ASSERT_NE(openDataLevel(level), nullptr);
        const float s = play->Popup_Scale_X;
        for (eng::Node* n : {static_cast<eng::Node*>(play->Frozen_Bg), static_cast<eng::Node*>(play->Frozen_Panel),
                             static_cast<eng::Node*>(play->Frozen_Bar_Back), static_cast<eng::Node*>(play->Frozen_Bar)})
            EXPECT_EQ(n->getOpacity(), 0);
        EXPECT_FLOAT_EQ(play->Frozen_Bar->getPercentage(), 0);
        EXPECT_EQ(play->Frozen_Bar->getParent(), play->Frozen_Bar_Back);
        EXPECT_EQ(play->Frozen_Panel->getParent(), play->Timer_Panel);
        for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(play->Hint_Popup[k]->getScaleX(), 0);
        EXPECT_FLOAT_EQ(play->Hint_Popup[2]->getPositionX(), play->Hint_Popup[0]->getPositionX() - 100);

        // The freeze popup comes without its close button, placed by popup 2.
        play->Display_Popup_In(1);
        stage->advance(0.3);
        EXPECT_FLOAT_EQ(play->Hint_Popup[0]->getScaleX(), s);
        // The button stays closed and yet is moved: it is placed beside popup 2 even though popup
        // 1 is the one opening.
        EXPECT_FLOAT_EQ(play->Hint_Popup_Close->getScaleX(), 0);
        const float f = level == 14 ? 0.5f : 0.43f;
        const eng::Sprite* p2 = play->Hint_Popup[1];
        EXPECT_FLOAT_EQ(play->Hint_Popup_Close->getPositionX(), p2->getPositionX() + f * p2->getContentSize().width);
        EXPECT_FLOAT_EQ(play->Hint_Popup_Close->getPositionY(),
                        p2->getPositionY() + 0.37f * p2->getContentSize().height);

        // The magnet popup with its close button beside popup 3; popup 1 drops.
        play->Display_Popup_In(3);
        // Checked before any time passes, so the earlier popup has to close at once and not shrink
        // while the next one grows.
        EXPECT_FLOAT_EQ(play->Hint_Popup[0]->getScaleX(), 0);
        stage->advance(0.3);
        EXPECT_FLOAT_EQ(play->Hint_Popup[2]->getScaleX(), s);
        EXPECT_FLOAT_EQ(play->Hint_Popup_Close->getScaleX(), s);
        const eng::Sprite* p3 = play->Hint_Popup[2];
        EXPECT_FLOAT_EQ(play->Hint_Popup_Close->getPositionX(), p3->getPositionX() + f * p3->getContentSize().width);

        // Takes no number: whichever popup is open closes together with its button, and 0.3 s is
        // enough for both to reach scale 0.
        play->Display_Popup_Out();
        stage->advance(0.3);
        for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(play->Hint_Popup[k]->getScaleX(), 0);
        EXPECT_FLOAT_EQ(play->Hint_Popup_Close->getScaleX(), 0);
    }
}
