// The wood-block play layer's set-up: the factory, init and its steps (level
// choice, level record, layout scale, physics world) and the debug drawing.

#include "woodblock/QEV_Play_Area_New.h"

#include "GB2ShapeCache.h"
#include "GLES-Render.h"
#include "engine/core/ActionEase.h"
#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Log.h"
#include "engine/core/ParticleSystem.h"
#include "engine/platform/SettingsStore.h"
#include "shell/GameHelper.h"
#include "shell/Globals.h"
#include "shell/NativeAdNetwork.h"
#include "shell/NativeBridge.h"
#include "shell/Navigation.h"
#include "shell/ScreenKit.h"
#include "woodblock/FPLevelsQEV.h"
#include "woodblock/LevelRecordReader.h"
#include "woodblock/QEV_Play_Area_New_Detail.h"
#include "woodblock/WoodBlockTables.h"

using namespace eng;
using namespace woodblock::play_area;

namespace {

const char* const Level_File = "Grid_Level_Data.plist";

const char* const Shape_File = "Box2dData.plist";

}  // namespace

// ---- factory -----------------------------------------------------------------------------------

void QEV_Play_Area_New::readLevelFileAhead() { woodblock::readLevelFileAhead(Level_File); }

// A level that cannot be built yields the hub screen instead, so the caller need not handle the
// failure itself.
eng::Scene* QEV_Play_Area_New::createScene() {
    QEV_Play_Area_New* layer = create();
    if (!layer) return Navigation::build(Screen::Hub);
    Scene* scene = Scene::create();
    scene->addChild(layer, 0);
    return scene;
}

// Each init step that gives up writes Build_Error before returning false, because that text is the
// reason logged here. A new failure path must do the same.
QEV_Play_Area_New* QEV_Play_Area_New::create() {
    auto* layer = new QEV_Play_Area_New();
    if (!layer->init()) {
        logPriority(kLogError, "ombrel", "wood-block scene not built: %s; back to the hub", layer->Build_Error.c_str());
        // Nobody holds the half-built layer: its timers and listeners go now,
        // and the release pool frees it with the nodes it made.
        layer->cleanup();
        Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(layer, true);
        return nullptr;
    }
    return layer;
}

QEV_Play_Area_New::QEV_Play_Area_New() = default;

QEV_Play_Area_New::~QEV_Play_Area_New() {
    // Joints go with their bodies and the bodies with the world; the sprites
    // named as user data belong to the node tree.
    Mouse_Joint = nullptr;
    // The world holds only a raw pointer to Debug_Draw, so it is unhooked first and the drawer is
    // freed after the world.
    if (World) World->SetDebugDraw(nullptr);
    World.reset();
    Debug_Draw.reset();
    // Balances the retain in init; the checks cover a layer whose init stopped before the
    // listeners were made.
    if (Key_Listener) Key_Listener->release();
    if (Touch_Listener) Touch_Listener->release();
}

// ---- set-up ------------------------------------------------------------------------------------

bool QEV_Play_Area_New::init() {
    if (!Layer::init()) {
        Build_Error = "the layer did not initialise";
        return false;
    }
    const float sx = sxf(), sy = syf();
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    // Entering a level is one save: the level counter and the hints it opens.
    const eng::SettingsStore::FlushBatch oneSave;

    scheduleOnce([this](float) { enableKeypad(); }, 1.5f, "enableKeypad");

    Key_Listener = EventListenerKeyboard::create();
    // The extra reference keeps the member pointer valid until the destructor, even after the
    // dispatcher has dropped the listener.
    Key_Listener->retain();
    Key_Listener->onKeyReleased = [this](KeyCode code, Event* event) { onKeyReleased(code, event); };
    dispatcher->addEventListenerWithSceneGraphPriority(Key_Listener, this);
    // Registered but switched off, so a key released while the scene is still opening does
    // nothing; the timer above calls enableKeypad after 1.5 seconds.
    Key_Listener->setEnabled(false);

    Touch_Listener = EventListenerTouchAllAtOnce::create();
    Touch_Listener->retain();
    Touch_Listener->onTouchesBegan = [this](const std::vector<Touch*>& t, Event* e) { onTouchesBegan(t, e); };
    Touch_Listener->onTouchesMoved = [this](const std::vector<Touch*>& t, Event* e) { onTouchesMoved(t, e); };
    Touch_Listener->onTouchesEnded = [this](const std::vector<Touch*>& t, Event* e) { onTouchesEnded(t, e); };
    dispatcher->addEventListenerWithSceneGraphPriority(Touch_Listener, this);
    // The hub switches the whole dispatcher off while it hands over; this
    // scene gates input with its own listeners.
    dispatcher->setEnabled(true);

    Bg_Sprite = Sprite::create("QEV_PA_Bg.png");
    Bg_Sprite->setPosition(375 * sx, 667 * sy);
    Bg_Sprite->setVisible(true);
    Bg_Sprite->setOpacity(255);
    addChild(Bg_Sprite, 0);

    Game_Layer = Layer::create();
    addChild(Game_Layer, 2);
    Game_Layer->setPosition(GameLayerPositionX * sx, GameLayerPositionY * sy);

    // Addresses of the four members, so one loop can fill them. The first helper goes into
    // Game_Layer and follows that layer's position; the other three are children of this layer.
    GameHelper** helpers[4] = {&Effect_Helper_1, &Effect_Helper_2, &Effect_Helper_3, &Effect_Helper_4};
    for (int i = 0; i < 4; ++i) {
        GameHelper* helper = GameHelper::create();
        if (!helper) {
            Build_Error = "an effect layer did not initialise";
            return false;
        }
        (i == 0 ? static_cast<Node*>(Game_Layer) : this)->addChild(helper, 10001);
        helper->Hint_main();
        *helpers[i] = helper;
    }

    // Must be filled before Set_New_Levels, which indexes it with a counter running 1..24. The
    // list therefore needs exactly 24 entries; changing its length means changing the bounds of
    // counter Four too.
    Hard_Levels = {145, 150, 155, 158, 160, 165, 169, 170, 175, 180, 185, 190,
                   193, 194, 195, 200, 201, 203, 205, 210, 215, 217, 220, 250};

    // A stored 137 is rewritten to 25 before anything below reads the counter, so the level choice
    // works from 25.
    if (NativeBridge::GetUserDefaultInt("QEV_Count_Level") == 137)
        NativeBridge::SetUserDefaultInt("QEV_Count_Level", 25);
    // Provisional: Set_New_Levels overwrites it with the chosen data level.
    QEV_Which_Level = NativeBridge::GetUserDefaultInt("QEV_Count_Level");

    // The order matters: the level choice sets Data_Level, the record is read for that number, and
    // the scale depends on IS_This_Scale from the record as well as on the Bg_Sprite made above.
    Set_New_Levels();
    if (!Read_Plist_Data()) return false;
    Set_This_Scale();

    Create_Top_Bar();

    // The geometry layer lays the level's point tables from the record just
    // read, so the level file is parsed once per build.
    auto* geometry = new FPLevelsQEV();
    // The totals come from the record just read, so Read_Plist_Data must have succeeded before
    // this point.
    LevelRecordCounts counts;
    counts.boxDiff = Box_Diff;
    counts.totalSquare = Total_Square;
    counts.totalBox = Total_Box;
    counts.totalMachine = Total_Machine;
    counts.totalBorder = Total_Border;
    const LevelGeometryError laid =
        FPLevelsQEV::Lay_Level(QEV_Which_Level, counts, Point_Diff_Grid_Data, Director::getInstance()->getWinSize());
    if (laid != LevelGeometryError::None) {
        Build_Error = format("level %d has no geometry (%s)", Data_Level, levelGeometryErrorName(laid));
        return false;
    }
    addChild(geometry, 0);

    Hardle_Tag = kHardleTagBase;
    Block_Tag = kBlockTagBase;
    Color_Names = {"1000", "1200", "1400", "1600", "1800", "2000", "2200", "2400", "2600", "2800"};

    initPhysics();

    Shape_Cache = GB2ShapeCache::sharedGB2ShapeCache();
    Shape_Cache->addShapesWithFile(Shape_File);
    // Every block shape is looked up before any block is made, so a missing body ends the build
    // with its name in the error. Shape 3, for example, needs "PA_Grid_3_1".
    for (int shape : Box_Shape) {
        if (!Shape_Cache->hasShape(format("PA_Grid_%d_1", shape))) {
            Build_Error = format("\"%s\" holds no body \"PA_Grid_%d_1\"", Shape_File, shape);
            return false;
        }
    }
    // Guards the loop below, which reads Hardle_Image_Body up to index Count_Hardle - 1. The sizes
    // are cast to int to keep the comparison signed.
    if (Count_Hardle < 0 || Count_Hardle > Max_Hurdles || int(Hardle_Image.size()) < Count_Hardle ||
        int(Hardle_Image_Body.size()) < Count_Hardle) {
        Build_Error = format("level %d lists %d hurdles, more than the board holds", Data_Level, Count_Hardle);
        return false;
    }
    for (int k = 1; k <= Count_Hardle; ++k) {
        // Hurdle bodies are named by level and image number: level 12 with image 3 needs
        // "PA_Hardle_12_3".
        const std::string name = format("PA_Hardle_%d_%d", QEV_Which_Level, Hardle_Image_Body[k - 1]);
        if (!Shape_Cache->hasShape(name)) {
            Build_Error = format("\"%s\" holds no body \"%s\"", Shape_File, name.c_str());
            return false;
        }
    }

    Create_Wall();
    // Create_Wall's result is not returned, so a null Wall_Body is the sign that it made no walls.
    if (!Wall_Body) {
        Build_Error = format("level %d has no board walls", QEV_Which_Level);
        return false;
    }
    Create_Play_Area();
    Create_Hint_Bar();

    Debug_Draw = std::make_unique<GLESDebugDraw>(PTM_Ratio);
    Debug_Draw->SetFlags(b2Draw::e_shapeBit | b2Draw::e_jointBit | b2Draw::e_aabbBit | b2Draw::e_pairBit |
                         b2Draw::e_centerOfMassBit);
    // The world keeps this raw pointer, so Debug_Draw must stay alive until it is unhooked in the
    // destructor.
    World->SetDebugDraw(Debug_Draw.get());

    scheduleUpdate();
    Create_Time_Text();

    if (displayLevel() == 1) scheduleOnce(&QEV_Play_Area_New::Create_Hint_Demo, 1.0f);

    Snow = ParticleSystem::createSnow();
    Snow->setPosition(375 * sx, 1350 * sy + Snow_Offset_Y);
    Snow->setScale(Popup_Scale_X, Popup_Scale_Y);
    Snow->setSpeed(65);
    // Placed and scaled now but left stopped, so no snow is emitted at the start of the level.
    Snow->stopSystem();
    addChild(Snow, 21);

    const int displayed = displayLevel();
    float startDelay = 1.0f;
    // Every fifth displayed level gets the hard-level banner, and its clock waits 3.75 seconds
    // instead of 1 so that no play time runs while the banner is up.
    if (displayed % 5 != 0) {
        Bg_Sprite->stopAllActions();
        Bg_Sprite->runAction(DelayTime::create(1.2f));
    } else {
        Create_Hard_Level_Banner();
        startDelay = 3.75f;
    }
    Start_Time_Method(startDelay);
    // Uses the same delay as the level clock, so the bomb countdown does not start under the
    // banner either.
    if (Is_Bomb_Armed()) Start_Timer_Bomb(startDelay);
    return true;
}

void QEV_Play_Area_New::Create_Hard_Level_Banner() {
    const float sx = sxf(), sy = syf();
    Sprite* backdrop = Sprite::create("Bg_Transparent.png");
    addChild(backdrop, 10);
    backdrop->setPosition(375 * sx, 667 * sy);
    backdrop->setOpacity(0);
    backdrop->setScale(2.0f);

    Sprite* banner = Sprite::create("QEV_Hard_Level.png");
    addChild(banner, 10);
    banner->setPosition(375 * sx, 667 * sy);
    banner->setScale(0);
    banner->stopAllActions();
    banner->runAction(Sequence::create(DelayTime::create(0.75f), ScaleTo::create(0.25f, 1.0f), DelayTime::create(2.5f),
                                       ScaleTo::create(0.25f, 0.0f), RemoveSelf::create()));

    backdrop->stopAllActions();
    backdrop->runAction(Sequence::create(FadeIn::create(0.75f), DelayTime::create(2.75f), FadeOut::create(0.25f),
                                         RemoveSelf::create()));

    Bg_Sprite->stopAllActions();
    Bg_Sprite->runAction(DelayTime::create(3.75f));
}

void QEV_Play_Area_New::initPhysics() {
    World = std::make_unique<b2World>(b2Vec2(0.0f, -25.0f));
    World->SetAllowSleeping(true);
    // Continuous collision keeps a fast-moving body from passing through thin static shapes
    // between two steps.
    World->SetContinuousPhysics(true);
}

void QEV_Play_Area_New::Is_Flip_View() {}

// Draws the physics outlines after the layer's own drawing. The layer's transform is pushed around
// DebugDraw so that the outlines follow its position and scale, and popped again to leave the
// matrix stack as it was. Before initPhysics there is no world and nothing extra is drawn.
void QEV_Play_Area_New::draw(eng::Renderer& renderer, const eng::Mat4& transform, uint32_t flags) {
    Layer::draw(renderer, transform, flags);
    if (!World) return;
    renderer.pushMatrix(transform);
    World->DebugDraw();
    renderer.popMatrix();
}

// ---- level selection ---------------------------------------------------------------------------

void QEV_Play_Area_New::Set_New_Levels() {
    // Displayed levels up to 140 use the stored level number directly. Later ones draw their data
    // level from one of four stored counters, each cycling through its own range, so old boards
    // come round again under new displayed numbers.
    const int d = displayLevel();
    struct Counter {
        const char* key;
        // In each row below, wrap is last + 1 and restart equals first; keep that so when changing
        // a range, or a normal end of cycle would be logged as damage.
        int wrap, restart, first, last;  // the value after a step lies in first..last
    };
    static const Counter One{"QEV_COunt_Level_Data_One", 141, 91, 91, 140};
    static const Counter Two{"QEV_COunt_Level_Data_Two", 221, 141, 141, 220};
    static const Counter Three{"QEV_COunt_Level_Data_Three", 251, 221, 221, 250};
    static const Counter Four{"QEV_COunt_Level_Data_Four", 25, 1, 1, 24};

    const Counter* counter = nullptr;
    // From 171 to 600 multiples of five are tested first, then odd and even: 175 takes Four, 177
    // takes One and 178 takes Two. From 601 on, odd levels take Two as well.
    if (d >= 141 && d <= 170) counter = &Three;
    else if (d >= 171 && d <= 600) counter = d % 5 == 0 ? &Four : d % 2 != 0 ? &One : &Two;
    else if (d >= 601) counter = d % 5 == 0 ? &Four : &Two;

    int level = 0;
    if (!counter) {
        level = NativeBridge::GetUserDefaultInt("QEV_Count_Level");
        if (level < 1 || level > Data_Levels) {
            // Only a damaged store holds such a value: play starts over at
            // level 1 instead of leaving for the hub on every try.
            eng::logWarning("wood-block counter \"QEV_Count_Level\" held %d, not a level; restarted at 1", level);
            level = 1;
            NativeBridge::SetUserDefaultInt("QEV_Count_Level", level);
        }
    } else {
        const int stored = NativeBridge::GetUserDefaultInt(counter->key);
        // Widened: a stored INT_MAX must reach the range check, not wrap.
        const long long next = static_cast<long long>(stored) + 1;
        // Restart is the default, and only a step inside the range replaces it. With counter One,
        // a stored 120 gives 121; a stored 140 steps to 141, the wrap value, and quietly becomes
        // 91; a stored 200 also becomes 91, but with a warning.
        int value = counter->restart;
        if (next >= counter->first && next <= counter->last) {
            value = static_cast<int>(next);
        } else if (next != counter->wrap) {
            // Only a damaged store holds such a value: the cycle starts over.
            eng::logWarning("wood-block counter \"%s\" held %d, outside its cycle; restarted at %d", counter->key,
                            stored, counter->restart);
        }
        // Saved before the record is read, so an entry whose build fails later has still moved the
        // cycle on and the next try in this range gets a different level.
        NativeBridge::SetUserDefaultInt(counter->key, value);
        // Counter Four holds a position in Hard_Levels, not a level: 1 gives level 145 and 24
        // gives level 250. The other counters hold the level itself.
        level = counter == &Four ? Hard_Levels[value - 1] : value;
    }
    Data_Level = level;
    QEV_Which_Level = level;
    NativeAdNetwork::getInstance()->addAnalyticsData1(format("Dovrin_Wood_Block_Unique_%d", level));
}

// ---- level record ------------------------------------------------------------------------------

bool QEV_Play_Area_New::Read_Plist_Data() {
    // Read into a local first: a failed read leaves the record in an unspecified state, and this
    // way the members are not touched by it.
    woodblock::LevelFileRecord record;
    const std::string error = woodblock::readLevelRecord(Level_File, Data_Level, record);
    if (!error.empty()) {
        Build_Error = error;
        return false;
    }
    Total_Square = record.totalSquare;
    Total_Time = record.totalTime;
    Total_Box = record.totalBox;
    Total_Machine = record.totalMachine;
    Square_Scale = record.squareScale;
    Box_Diff = record.boxDiff;
    Is_Lock_View = record.isLockView;
    Is_Up_Down = record.isUpDown;
    Is_Frozen = record.isFrozen;
    IS_This_Scale = record.isThisScale;
    IS_Bomb = record.isBomb;
    Box_Shape = record.boxShape;
    Box_Color = record.boxColor;
    Point_Diff_Grid_Data.clear();
    // Shapes are numbered from 1 in the file and from 0 in this table, so shape 7 is stored as 6.
    for (int shape : Box_Shape) Point_Diff_Grid_Data.push_back(shape - 1);
    Machine_Direction = record.machineDirection;
    Machine_Color = record.machineColor;
    Machine_Grid = record.machineGrid;
    Border_Direction = record.borderDirection;
    Border_Grid = record.borderGrid;
    Total_Border = int(Border_Direction.size());
    // Copies into a table by index, without a check here. The read above used the default
    // RecordLimits, so the table must have room for 49 blocks of 10 values; raising those limits
    // means enlarging it.
    for (size_t n = 0; n < record.boxConnected.size(); ++n)
        for (size_t k = 0; k < record.boxConnected[n].size(); ++k) Box_Connected_Data[n][k] = record.boxConnected[n][k];
    Machine_Data.clear();
    for (size_t j = 0; j < record.machineCells.size(); ++j) {
        // Keeps the number of cells for each gate, since the two tables filled below do not record
        // how much of a row is in use.
        Machine_Data.push_back(int(record.machineCells[j].size()));
        for (size_t k = 0; k < record.machineCells[j].size(); ++k) {
            // Both tables start with the same cells, so a change made to one later leaves the
            // other with the values from the file.
            Machine_Connected_Data[j][k] = record.machineCells[j][k];
            Machine_Connected_Base[j][k] = record.machineCells[j][k];
        }
    }
    Box_Key_Grid = record.keyBlocks;
    Box_Chain_Grid = record.chainBlocks;
    // Starts at the number of key blocks in the record, so it is 0 for a level without keys.
    Keys_Left = int(Box_Key_Grid.size());
    Box_Up_Down = record.upDownBlocks;
    Up_Down_Data = record.upDownKinds;
    Box_Ice_Grid = record.iceBlocks;
    Ice_Count_Data = record.iceCounts;
    Box_Bomb_Grid = record.bombBlocks;
    Bomb_Seconds = record.bombSeconds;
    return true;
}

// ---- layout scale ------------------------------------------------------------------------------

void QEV_Play_Area_New::Set_This_Scale() {
    struct Row {
        float layerX, layerY, popup, snow;
        int magnetY;
    };
    static const Row rows[2][2] = {
        // IS_This_Scale false: normal phone, tall phone
        {{1.0f, 0.72f, 1.0f, 0, 200}, {1.0f, 0.63f, 1.1f, 85, 200}},
        // IS_This_Scale true
        {{0.87f, 0.64f, 1.1f, 95, 220}, {0.87f, 0.53f, 1.25f, 255, 220}},
    };
    // The record's flag picks the row pair and the phone shape the row within it. With
    // IS_This_Scale on a tall phone, the layer is scaled 0.87 by 0.53, popups 1.25, the snow is
    // raised by 255 and the magnet offset is 220.
    const Row& r = rows[IS_This_Scale ? 1 : 0][isiPhoneX ? 1 : 0];
    setScale(r.layerX, r.layerY);
    Popup_Scale_X = r.popup;
    Popup_Scale_Y = r.popup;
    // The background is a child of this layer and shrinks with it, so it is enlarged to make up
    // for that: in the first row its height factor ends at 1.4 x 0.72 = 1.008.
    Bg_Sprite->setScale(1.1f, 1.4f);
    setPosition(10, -110);
    Magnate_Diff_X = 20;
    Magnate_Diff_Y = r.magnetY;
    Snow_Offset_Y = r.snow;
}
