#include "woodblock/QEV_Play_Area_New.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "GB2ShapeCache.h"
#include "GLES-Render.h"
#include "engine/core/ActionEase.h"
#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Audio.h"
#include "engine/core/io/FileUtils.h"
#include "shell/Balance.h"
#include "shell/GameHelper.h"
#include "shell/Globals.h"
#include "shell/NativeAdNetwork.h"
#include "shell/NativeBridge.h"
#include "shell/Navigation.h"
#include "woodblock/BlockShapes.h"
#include "woodblock/BoardWalls.h"
#include "woodblock/FPLevelsQEV.h"
#include "woodblock/LevelRecordReader.h"

using namespace eng;

namespace {

const char* const Font = "LILITAONE-REGQEV.TTF";
const char* const Level_File = "Grid_Level_Data.plist";
const char* const Shape_File = "Box2dData.plist";
constexpr unsigned Timer_Repeat = 99999;

float sxf() { return designFactorX(); }
float syf() { return designFactorY(); }
Vec2 boardOffset() { return Vec2(GameLayerPositionX, GameLayerPositionY); }
Vec2 farAway() { return Vec2(9000.0f + randomInt(0, 999), 9000.0f + randomInt(0, 999)); }

void playEffect(const char* file) { Audio::getInstance().playEffect(file, false, 1.0f, 0.0f, 1.0f); }

Label* ttf(const std::string& text, float size) { return Label::createWithTTF(text, Font, size); }

/// A point at fractions of a node's content size.
Vec2 at(const Node* node, float fx, float fy) {
    const Size s = node->getContentSize();
    return Vec2(s.width * fx, s.height * fy);
}

/// Is child one of node's children? Compares addresses only, so a slot that
/// names a node freed elsewhere is never read.
bool hasChild(const Node* node, const Node* child) {
    if (!node || !child) return false;
    const auto& children = node->getChildren();
    return std::find(children.begin(), children.end(), child) != children.end();
}

std::string timeText(int minutes, int seconds) {
    return seconds >= 0 && seconds <= 9 ? format("%d:0%d", minutes, seconds) : format("%d:%d", minutes, seconds);
}

}  // namespace

// ---- factory ---------------------------------------------------------------

eng::Scene* QEV_Play_Area_New::createScene() {
    QEV_Play_Area_New* layer = create();
    if (!layer) return Navigation::build(Screen::Hub);
    Scene* scene = Scene::create();
    scene->addChild(layer, 0);
    return scene;
}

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
    if (World) World->SetDebugDraw(nullptr);
    World.reset();
    Debug_Draw.reset();
    if (Key_Listener) Key_Listener->release();
    if (Touch_Listener) Touch_Listener->release();
}

// ---- set-up --------------------------------------------------------------------

bool QEV_Play_Area_New::init() {
    if (!Layer::init()) {
        Build_Error = "the layer did not initialise";
        return false;
    }
    const float sx = sxf(), sy = syf();
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();

    scheduleOnce([this](float) { enableKeypad(); }, 1.5f, "enableKeypad");

    Key_Listener = EventListenerKeyboard::create();
    Key_Listener->retain();
    Key_Listener->onKeyReleased = [this](KeyCode code, Event* event) { onKeyReleased(code, event); };
    dispatcher->addEventListenerWithSceneGraphPriority(Key_Listener, this);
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

    GameHelper** helpers[4] = {&Effect_Helper_1, &Effect_Helper_2, &Effect_Helper_3, &Effect_Helper_4};
    for (int i = 0; i < 4; ++i) {
        GameHelper* helper = GameHelper::create();
        (i == 0 ? static_cast<Node*>(Game_Layer) : this)->addChild(helper, 10001);
        helper->Hint_main();
        *helpers[i] = helper;
    }

    Hard_Levels = {145, 150, 155, 158, 160, 165, 169, 170, 175, 180, 185, 190,
                   193, 194, 195, 200, 201, 203, 205, 210, 215, 217, 220, 250};

    if (NativeBridge::GetUserDefaultInt("QEV_Count_Level") == 137) NativeBridge::SetUserDefaultInt("QEV_Count_Level", 25);
    QEV_Which_Level = NativeBridge::GetUserDefaultInt("QEV_Count_Level");

    Set_New_Levels();
    if (!Read_Plist_Data()) return false;
    Set_This_Scale();

    Create_Top_Bar();

    // The geometry layer lays the level's point tables from the record just
    // read, so the level file is parsed once per build.
    auto* geometry = new FPLevelsQEV();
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

    Hardle_Tag = 500;
    Block_Tag = 100;
    Color_Names = {"1000", "1200", "1400", "1600", "1800", "2000", "2200", "2400", "2600", "2800"};

    initPhysics();

    Shape_Cache = GB2ShapeCache::sharedGB2ShapeCache();
    Shape_Cache->addShapesWithFile(Shape_File);
    for (int shape : Box_Shape) {
        if (!Shape_Cache->hasShape(format("PA_Grid_%d_1", shape))) {
            Build_Error = format("\"%s\" holds no body \"PA_Grid_%d_1\"", Shape_File, shape);
            return false;
        }
    }
    if (Count_Hardle < 0 || Count_Hardle > Max_Hurdles || int(Hardle_Image.size()) < Count_Hardle ||
        int(Hardle_Image_Body.size()) < Count_Hardle) {
        Build_Error = format("level %d lists %d hurdles, more than the board holds", Data_Level, Count_Hardle);
        return false;
    }
    for (int k = 1; k <= Count_Hardle; ++k) {
        const std::string name = format("PA_Hardle_%d_%d", QEV_Which_Level, Hardle_Image_Body[k - 1]);
        if (!Shape_Cache->hasShape(name)) {
            Build_Error = format("\"%s\" holds no body \"%s\"", Shape_File, name.c_str());
            return false;
        }
    }

    Create_Wall();
    if (!Wall_Body) {
        Build_Error = format("level %d has no board walls", QEV_Which_Level);
        return false;
    }
    Create_Play_Area();
    Create_Hint_Bar();

    Debug_Draw = std::make_unique<GLESDebugDraw>(PTM_Ratio);
    Debug_Draw->SetFlags(b2Draw::e_shapeBit | b2Draw::e_jointBit | b2Draw::e_aabbBit | b2Draw::e_pairBit |
                         b2Draw::e_centerOfMassBit);
    World->SetDebugDraw(Debug_Draw.get());

    scheduleUpdate();
    Create_Time_Text();

    if (NativeBridge::GetUserDefaultInt("QEV_Display_Level") == 1)
        scheduleOnce(&QEV_Play_Area_New::Create_Hint_Demo, 1.0f);

    Snow = ParticleSystem::createSnow();
    Snow->setPosition(375 * sx, 1350 * sy + Snow_Offset_Y);
    Snow->setScale(Popup_Scale_X, Popup_Scale_Y);
    Snow->setSpeed(65);
    Snow->stopSystem();
    addChild(Snow, 21);

    const int displayed = NativeBridge::GetUserDefaultInt("QEV_Display_Level");
    float startDelay = 1.0f;
    if (displayed % 5 != 0) {
        Bg_Sprite->stopAllActions();
        Bg_Sprite->runAction(DelayTime::create(1.2f));
    } else {
        Create_Hard_Level_Banner();
        startDelay = 3.75f;
    }
    Start_Time_Method(startDelay);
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
    World->SetContinuousPhysics(true);
}

void QEV_Play_Area_New::Is_Flip_View() {}

void QEV_Play_Area_New::draw(eng::Renderer& renderer, const eng::Mat4& transform, uint32_t flags) {
    Layer::draw(renderer, transform, flags);
    if (!World) return;
    renderer.pushMatrix(transform);
    World->DebugDraw();
    renderer.popMatrix();
}

// ---- level selection ---------------------------------------------------------------

void QEV_Play_Area_New::Set_New_Levels() {
    const int d = NativeBridge::GetUserDefaultInt("QEV_Display_Level");
    struct Counter {
        const char* key;
        int wrap, restart, first, last;   // the value after a step lies in first..last
    };
    static const Counter One{"QEV_COunt_Level_Data_One", 141, 91, 91, 140};
    static const Counter Two{"QEV_COunt_Level_Data_Two", 221, 141, 141, 220};
    static const Counter Three{"QEV_COunt_Level_Data_Three", 251, 221, 221, 250};
    static const Counter Four{"QEV_COunt_Level_Data_Four", 25, 1, 1, 24};

    const Counter* counter = nullptr;
    if (d >= 141 && d <= 170) counter = &Three;
    else if (d >= 171 && d <= 600) counter = d % 5 == 0 ? &Four : d % 2 != 0 ? &One : &Two;
    else if (d >= 601) counter = d % 5 == 0 ? &Four : &Two;

    int level = 0;
    if (!counter) {
        level = NativeBridge::GetUserDefaultInt("QEV_Count_Level");
        if (level < 1 || level > Data_Levels) {
            // Only a damaged store holds such a value: play starts over at
            // level 1 instead of leaving for the hub on every try.
            log("wood-block counter \"QEV_Count_Level\" held %d, not a level; restarted at 1", level);
            level = 1;
            NativeBridge::SetUserDefaultInt("QEV_Count_Level", level);
        }
    } else {
        const int stored = NativeBridge::GetUserDefaultInt(counter->key);
        // Widened: a stored INT_MAX must reach the range check, not wrap.
        const long long next = static_cast<long long>(stored) + 1;
        int value = counter->restart;
        if (next >= counter->first && next <= counter->last) {
            value = static_cast<int>(next);
        } else if (next != counter->wrap) {
            // Only a damaged store holds such a value: the cycle starts over.
            log("wood-block counter \"%s\" held %d, outside its cycle; restarted at %d", counter->key, stored,
                counter->restart);
        }
        NativeBridge::SetUserDefaultInt(counter->key, value);
        level = counter == &Four ? Hard_Levels[value - 1] : value;
    }
    Data_Level = level;
    QEV_Which_Level = level;
    NativeAdNetwork::getInstance()->addAnalyticsData1(format("Dovrin_Wood_Block_Unique_%d", level));
}

// ---- level record ------------------------------------------------------------------

bool QEV_Play_Area_New::Read_Plist_Data() {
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
    for (int shape : Box_Shape) Point_Diff_Grid_Data.push_back(shape - 1);
    Machine_Direction = record.machineDirection;
    Machine_Color = record.machineColor;
    Machine_Grid = record.machineGrid;
    Border_Direction = record.borderDirection;
    Border_Grid = record.borderGrid;
    Total_Border = int(Border_Direction.size());
    for (size_t n = 0; n < record.boxConnected.size(); ++n)
        for (size_t k = 0; k < record.boxConnected[n].size(); ++k) Box_Connected_Data[n][k] = record.boxConnected[n][k];
    Machine_Data.clear();
    for (size_t j = 0; j < record.machineCells.size(); ++j) {
        Machine_Data.push_back(int(record.machineCells[j].size()));
        for (size_t k = 0; k < record.machineCells[j].size(); ++k) {
            Machine_Connected_Data[j][k] = record.machineCells[j][k];
            Machine_Connected_Base[j][k] = record.machineCells[j][k];
        }
    }
    Box_Key_Grid = record.keyBlocks;
    Box_Chain_Grid = record.chainBlocks;
    Keys_Left = int(Box_Key_Grid.size());
    Box_Up_Down = record.upDownBlocks;
    Up_Down_Data = record.upDownKinds;
    Box_Ice_Grid = record.iceBlocks;
    Ice_Count_Data = record.iceCounts;
    Box_Bomb_Grid = record.bombBlocks;
    Bomb_Seconds = record.bombSeconds;
    return true;
}

// ---- layout scale --------------------------------------------------------------------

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
    const Row& r = rows[IS_This_Scale ? 1 : 0][isiPhoneX ? 1 : 0];
    setScale(r.layerX, r.layerY);
    Popup_Scale_X = r.popup;
    Popup_Scale_Y = r.popup;
    Bg_Sprite->setScale(1.1f, 1.4f);
    setPosition(10, -110);
    Magnate_Diff_X = 20;
    Magnate_Diff_Y = r.magnetY;
    Snow_Offset_Y = r.snow;
}

// ---- top bar, hint bar, time text ------------------------------------------------------

void QEV_Play_Area_New::Create_Top_Bar() {
    const float sx = sxf(), sy = syf();
    struct Item {
        Sprite** member;
        const char* image;
        float x, y;
        bool visible;
    } items[] = {
        {&Setting_Button, "QEV_PA_Upper_Setting.png", 693, 1292, true},
        {&Coin_Panel, "QEV_PA_Upper_Coin.png", 115, 1287, true},
        {&Tutorial_Marker, "QEV_PA_Upper_Timer.png", 546, 1292, false},
        {&Timer_Panel, "QEV_PA_Upper_Timer.png", 424, 1283, true},
    };
    for (const Item& item : items) {
        Sprite* s = Sprite::create(item.image);
        s->setPosition(item.x * sx, item.y * sy + Snow_Offset_Y);
        s->setVisible(item.visible);
        s->setScale(Popup_Scale_X, Popup_Scale_Y);
        addChild(s, 0);
        *item.member = s;
    }
    if (Is_Target_Above) {
        Setting_Button->setPositionY(1292 * sy);
        Coin_Panel->setPositionY(1287 * sy);
        Timer_Panel->setPositionY(1283 * sy);
    }
    if (IS_This_Scale) {
        Setting_Button->setPositionX(Setting_Button->getPositionX() + 25);
        Coin_Panel->setPositionX(Coin_Panel->getPositionX() - 25);
    }

    const Color4B brown(155, 81, 55, 255);
    Coin_Label = ttf(format("%d", Balance::get("Coin_Count")), 42);
    Coin_Label->setPosition(at(Coin_Panel, 0.63f, 0.53f));
    Coin_Label->setTextColor(brown);
    Coin_Panel->addChild(Coin_Label, 0);

    Level_Label = ttf(format("LVL : %d", NativeBridge::GetUserDefaultInt("QEV_Display_Level")), 35);
    Level_Label->setPosition(at(Timer_Panel, 0.5f, 0.78f));
    Level_Label->setTextColor(brown);
    Timer_Panel->addChild(Level_Label, 0);

    Time_Label = ttf(format("%d", Total_Time), 35);
    Time_Label->setPosition(at(Timer_Panel, 0.6f, 0.37f));
    Time_Label->setTextColor(Color4B(255, 255, 255, 255));
    Time_Label->enableOutline(Color4B(22, 86, 126, 255), 3);
    Timer_Panel->addChild(Time_Label, 0);

    Create_Timer_Hint();
}

void QEV_Play_Area_New::Create_Hint_Bar() {
    const float sx = sxf(), sy = syf();
    Hint_Price[0] = Hint_Price[1] = Hint_Price[2] = 100;

    Hint_Panel = Sprite::create("QEV_PA_Hint_Panel.png");
    Hint_Panel->setVisible(true);
    Game_Layer->addChild(Hint_Panel, 0);
    Hint_Panel->setPosition(375 * sx, 195 * sy - 0.5f * Snow_Offset_Y - 0.45f * GameLayerPositionY);
    Hint_Panel->setScale(Popup_Scale_X, Popup_Scale_Y);

    static const char* const lockTexts[3] = {"LVL 5", "LVL 8", "LVL 12"};
    for (int k = 0; k < 3; ++k) {
        Hint_Button[k] = Sprite::create("QEV_PA_Hint_Lock_1.png");
        Hint_Button[k]->setOpacity(254);
        Hint_Button[k]->setScale(Popup_Scale_X, Popup_Scale_Y);
        Game_Layer->addChild(Hint_Button[k], 0);

        Hint_Lock_Label[k] = ttf(lockTexts[k], 25);
        Hint_Lock_Label[k]->setVisible(true);
        Hint_Lock_Label[k]->enableOutline(Color4B(123, 59, 31, 255), 2);
        Hint_Lock_Label[k]->setPosition(at(Hint_Button[k], 0.5f, 0.155f));
        Hint_Button[k]->addChild(Hint_Lock_Label[k]);

        Hint_Popup[k] = Sprite::create(format("QEV_PA_Hint_Popup_Small_%d.png", k + 1));
        Hint_Popup[k]->setScale(0);
        addChild(Hint_Popup[k], 21);
        Hint_Popup_Text[k] = Sprite::create(format("QEV_PA_Hint_Popup_Small_Text_%d.png", k + 1));
        Hint_Popup_Text[k]->setPosition(at(Hint_Popup[k], 0.5f, 0.5f));
        Hint_Popup[k]->addChild(Hint_Popup_Text[k]);
    }
    const float popupY = (isiPhoneX ? 190 : 250) * sy;
    Hint_Popup[0]->setPosition(375 * sx, popupY);
    Hint_Popup[1]->setPosition(375 * sx, popupY);
    Hint_Popup[2]->setPosition(375 * sx - 100, popupY);

    const float y = Hint_Panel->getPositionY();
    Hint_Button[0]->setPosition(180 * sx, y);
    Hint_Button[1]->setPosition(375 * sx, y);
    Hint_Button[2]->setPosition(565 * sx, y);

    Hint_Popup_Close = Sprite::create("QEV_PA_Hint_Popup_CLose.png");
    Hint_Popup_Close->setScale(0);
    addChild(Hint_Popup_Close, 21);

    static const int unlockAt[3] = {5, 8, 12};
    for (int k = 0; k < 3; ++k) {
        if (NativeBridge::GetUserDefaultInt("QEV_Display_Level") < unlockAt[k]) continue;
        Hint_Lock_Label[k]->setVisible(false);
        Hint_Button[k]->setTexture(format("QEV_PA_Hint_%d.png", k + 1));
        Hint_Button[k]->setOpacity(255);
        const std::string key = format("Is_Hint_Open_%d", k + 1);
        if (!NativeBridge::GetUserDefaultBool(key)) {
            ParticleSystem* burst = ParticleSystem::create("Rocket_Block_Parti.plist");
            Game_Layer->addChild(burst, 10);
            burst->setPosition(Hint_Button[k]->getPositionX(), Hint_Button[k]->getPositionY() + 20 * sy);
            burst->setTotalParticles(180);
            burst->stopSystem();
            burst->runAction(Sequence::create(DelayTime::create(0.3f), CallFuncN::create([](Node* node) {
                                                  static_cast<ParticleSystem*>(node)->resetSystem();
                                                  playEffect("tool_particle.mp3");
                                              })));
            NativeBridge::SetUserDefaultBool(key, true);
        }
    }

    Magnate_Image = Sprite::create("QEV_PA_Magnate_1.png");
    Magnate_Image->setScale(0);
    Magnate_Image->setPosition(Hint_Button[2]->getPositionX() + 30, Hint_Button[2]->getPositionY() + 20);
    Game_Layer->addChild(Magnate_Image, 0);
}

void QEV_Play_Area_New::Create_Time_Text() {
    Time_Min = Total_Time / 60;
    Time_Sec = Total_Time % 60;
    Time_Label->setString(timeText(Time_Min, Time_Sec));
}

// ---- hint info popups and freeze overlay --------------------------------------------------

void QEV_Play_Area_New::Create_Timer_Hint() {
    const float sx = sxf(), sy = syf();
    Frozen_Bg = Sprite::create("QEV_PA_Frozen_Hint_Bg.png");
    Frozen_Bg->setPosition(375 * sx, 667 * sy);
    Frozen_Bg->setScale(Popup_Scale_X, 1.22f * Popup_Scale_Y);
    addChild(Frozen_Bg, 20);

    Frozen_Panel = Sprite::create("QEV_PA_Frozen_Hint_Panel.png");
    Frozen_Panel->setPosition(at(Timer_Panel, 0.5f, 0.5f));
    Timer_Panel->addChild(Frozen_Panel, 0);

    Frozen_Bar_Back = Sprite::create("QEV_PA_Frozen_Hint_P_Back.png");
    Frozen_Bar_Back->setPosition(at(Timer_Panel, 0.5f, -0.05f));
    Timer_Panel->addChild(Frozen_Bar_Back, 0);

    Frozen_Bar = ProgressTimer::create(Sprite::create("QEV_PA_Frozen_Hint_P_Front.png"));
    Frozen_Bar->setType(ProgressTimer::Type::Bar);
    Frozen_Bar->setMidpoint(Vec2(0, 0));
    Frozen_Bar->setBarChangeRate(Vec2(1, 0));
    Frozen_Bar->setPosition(at(Frozen_Bar_Back, 0.5f, 0.5f));
    Frozen_Bar_Back->addChild(Frozen_Bar, 2);

    Frozen_Bg->setOpacity(0);
    Frozen_Panel->setOpacity(0);
    Frozen_Bar_Back->setOpacity(0);
    Frozen_Bar->setOpacity(0);
    Frozen_Bar->setPercentage(0);
}

void QEV_Play_Area_New::Display_Popup_In(int i) {
    if (i < 1 || i > 3) return;
    Hint_Popup[0]->setScale(0);
    Hint_Popup[1]->setScale(0);
    Sprite* popup = Hint_Popup[i - 1];
    popup->stopAllActions();
    popup->runAction(EaseBackInOut::create(ScaleTo::create(0.25f, Popup_Scale_X, Popup_Scale_Y)));
    if (i == 2 || i == 3) {
        Hint_Popup_Close->stopAllActions();
        Hint_Popup_Close->runAction(EaseBackInOut::create(ScaleTo::create(0.25f, Popup_Scale_X, Popup_Scale_Y)));
    }
    Sprite* beside = i == 3 ? Hint_Popup[2] : Hint_Popup[1];
    const Size size = beside->getContentSize();
    const float f = IS_This_Scale ? 0.5f : 0.43f;
    Hint_Popup_Close->setPosition(beside->getPositionX() + f * size.width, beside->getPositionY() + 0.37f * size.height);
}

void QEV_Play_Area_New::Display_Popup_Out() {
    Node* nodes[4] = {Hint_Popup[0], Hint_Popup[1], Hint_Popup[2], Hint_Popup_Close};
    for (Node* node : nodes) {
        node->stopAllActions();
        node->runAction(EaseBackInOut::create(ScaleTo::create(0.25f, 0.0f)));
    }
}

// ---- board walls -----------------------------------------------------------------------

void QEV_Play_Area_New::Create_Wall() {
    const woodblock::WallSet* set = woodblock::wallSetForLevel(QEV_Which_Level);
    if (!set) return;
    const float sx = sxf(), sy = syf();
    for (int i = 0; i < set->count; ++i) {
        const woodblock::Wall& w = set->walls[i];
        const float half = w.length / 2.0f;
        if (w.orientation == woodblock::Wall::Horizontal)
            addWall(half, w.thickness / 2.0f, GameLayerPositionX + w.a * sx + half, GameLayerPositionY + w.b * sy);
        else
            addWall(w.thickness / 2.0f, half, GameLayerPositionX + w.a * sx, GameLayerPositionY + w.b * sy + half);
    }
}

void QEV_Play_Area_New::addWall(float halfWidth, float halfHeight, float x, float y) {
    b2PolygonShape box;
    box.SetAsBox(halfWidth / PTM_Ratio, halfHeight / PTM_Ratio);
    b2BodyDef def;
    def.position.Set(x / PTM_Ratio, y / PTM_Ratio);
    Wall_Body = World->CreateBody(&def);
    b2FixtureDef fixture;
    fixture.shape = &box;
    fixture.density = 100;
    fixture.friction = 0.1f;
    fixture.restitution = 0.1f;
    Wall_Body->CreateFixture(&fixture);
    ++Wall_Count;
}

// ---- board -----------------------------------------------------------------------------------

void QEV_Play_Area_New::Create_Play_Area() {
    const Vec2 offset = boardOffset();
    for (int i = 1; i <= Total_Square; ++i) {
        const Vec2 p = Square_Point[i] + offset;
        Sprite* cell = Sprite::create("QEV_PA_Box_New_1.png");
        Cell_Sprite[i - 1] = cell;
        cell->setPosition(p);
        cell->setVisible(true);
        cell->setScale(Square_Scale);
        cell->setOpacity(255);
        addChild(cell, 0);

        Sprite* hit = Sprite::create("QEV_PA_Box_Small.png");
        Cell_Hit_Box[i - 1] = hit;
        hit->setPosition(p);
        hit->setVisible(false);
        addChild(hit, 0);

        Label* label = ttf(format("%d", i), 45);
        Cell_Label[i - 1] = label;
        label->setPosition(p);
        label->enableOutline(Color4B(0, 55, 117, 255), 3);
        label->setVisible(false);
        label->setScale(Square_Scale);
        addChild(label, 12);
    }
    Border_Sprite.assign(size_t(Total_Border), nullptr);
    for (int k = 1; k <= Total_Border; ++k) {
        Sprite* border = Sprite::create(format("QEV_PA_Machine_%d_11_%d_1.png", Border_Direction[k - 1], Border_Grid[k - 1]));
        Border_Sprite[k - 1] = border;
        border->setPosition(Border_Point[k] + offset);
        border->setVisible(true);
        addChild(border, 0);
    }
    Corner_Images();
    Gate_Sprite.assign(size_t(Total_Machine), nullptr);
    for (int j = 1; j <= Total_Machine; ++j) {
        const int colour = Machine_Color[j - 1];
        Sprite* gate = Sprite::create(
            format("QEV_PA_Machine_%d_%d_%d_1.png", Machine_Direction[j - 1], colour, Machine_Grid[j - 1]));
        Gate_Sprite[j - 1] = gate;
        gate->setPosition(Machine_Point[j] + offset);
        gate->setVisible(true);
        addChild(gate, 0);
        if (colour >= 1 && colour <= 10) {
            gate->setTag(std::stoi(Color_Names[colour - 1]));
            gate->setName(Color_Names[colour - 1]);
        }
    }
    for (int k = 1; k <= Count_Hardle; ++k) Create_Hardle(Hardle_Image[k - 1], Hardle_Image_Body[k - 1], Hardle_Point[k]);
    for (int l = 1; l <= Total_Box; ++l) Create_Seat(Box_Shape[l - 1], Box_Color[l - 1], Box_Point[l]);
}

// ---- blocks and hurdles -------------------------------------------------------------------------

namespace {

/// Fills the tag's definition and makes the body, the sprite as user data.
b2Body* makeBody(b2World& world, b2BodyDef& def, b2BodyType type, Sprite* sprite, float ptm) {
    def.type = type;
    def.position.Set(sprite->getPositionX() / ptm, sprite->getPositionY() / ptm);
    def.userData.pointer = reinterpret_cast<uintptr_t>(sprite);
    return world.CreateBody(&def);
}

}  // namespace

void QEV_Play_Area_New::Create_Seat(int shape, int colour, eng::Vec2 position) {
    const int t = ++Block_Tag;
    Sprite* block = Sprite::create(format("QEV_PA_Grid_%d_%d.png", shape, colour));
    Last_Block_Sprite = block;
    block->setPosition(position * sxf() + boardOffset());
    block->setVisible(true);
    block->setTag(t);
    addChild(block, 3);
    block->setOpacity(255);
    block->setName(Color_Names[colour - 1]);

    Body[t] = makeBody(*World, Body_Def[t], b2_kinematicBody, block, PTM_Ratio);
    Shape_Cache->addFixturesToBody(Body[t], format("PA_Grid_%d_1", shape));

    Refresh_Overlays(false);
    if (NativeBridge::GetUserDefaultInt("QEV_Display_Level") == 1)
        if (Node* second = getChildByTag(102)) second->setOpacity(200);
}

void QEV_Play_Area_New::Create_Hardle(int image, int body, eng::Vec2 position) {
    const int t = ++Hardle_Tag;
    Sprite* hurdle = Sprite::create(format("QEV_PA_Hardle_%d_%d.png", QEV_Which_Level, image));
    Last_Hardle_Sprite = hurdle;
    hurdle->setPosition(position * sxf() + boardOffset());
    hurdle->setVisible(true);
    hurdle->setTag(t);
    addChild(hurdle, 3);

    Body[t] = makeBody(*World, Body_Def[t], b2_staticBody, hurdle, PTM_Ratio);
    Shape_Cache->addFixturesToBody(Body[t], format("PA_Hardle_%d_%d", QEV_Which_Level, body));
}

void QEV_Play_Area_New::Create_Seat_DynamicBody(int tag, int, bool dynamic, eng::Vec2 position, float) {
    const int i = tag - 101;
    if (i < 0 || i >= Total_Box) return;
    std::string name = Color_Names[Box_Color[i] - 1];
    if (Node* old = getChildByTag(tag)) {
        name = old->getName();
        Forget_Overlays(i + 1);
        old->removeAllChildren();
        old->removeFromParentAndCleanup(true);
    }
    Sprite* block = Sprite::create(format("QEV_PA_Grid_%d_%d.png", Box_Shape[i], Box_Color[i]));
    if (dynamic)
        block->setPosition(position * sxf());
    else
        block->setPosition((position - Point_Diff[size_t(Point_Diff_Grid_Data[size_t(i)])]) * sxf() + boardOffset());
    block->setVisible(true);
    block->setTag(tag);
    addChild(block, 3);
    block->setName(name);
    block->setOpacity(255);

    Body[tag] = makeBody(*World, Body_Def[tag], dynamic ? b2_dynamicBody : b2_kinematicBody, block, PTM_Ratio);
    Shape_Cache->addFixturesToBody(Body[tag], format("PA_Grid_%d_1", Box_Shape[i]));
    Refresh_Overlays(true);
}

int QEV_Play_Area_New::Check_DynamicBody_Color(const std::string& name) const {
    for (size_t c = 0; c < Color_Names.size(); ++c)
        if (Color_Names[c] == name) return int(c) + 1;
    return 11;
}

void QEV_Play_Area_New::Refresh_Overlays(bool afterRebuild) {
    if (Is_Up_Down) Create_Up_Down_Obj();
    if (Is_Lock_View && (!afterRebuild || Keys_Left >= 1)) Create_Key_Chain();
    if (Is_Frozen) Create_Frozen();
    if (IS_Bomb) Create_Bomb_Timer();
}

void QEV_Play_Area_New::Forget_Overlays(int block) {
    if (block < 1 || block >= Overlay_Slots) return;
    Key_Sprite[block] = nullptr;
    Chain_Sprite[block] = nullptr;
    Chain_Label[block] = nullptr;
    Up_Down_Sprite[block] = nullptr;
    Ice_Sprite[block] = nullptr;
    Ice_Label[block] = nullptr;
    Bomb_Sprite[block] = nullptr;
    Bomb_Label[block] = nullptr;
}

// ---- overlays ------------------------------------------------------------------------------------
// Each refresh takes off only the overlay it built before (so a block on two
// lists keeps the other list's overlay), then builds it anew and writes its
// marker; the last marker written stays (up/down, key, chain, ice).

namespace {

/// Removes the overlay named by slot when it still hangs on block, and
/// clears the slot either way.
template <class T>
void takeOff(Node* block, T*& slot) {
    if (hasChild(block, slot)) block->removeChild(slot, true);
    slot = nullptr;
}

/// A point of a block's box, in fractions, that its picture covers: the
/// point itself when it falls on a filled cell of the shape, otherwise the
/// centre of the nearest filled cell (an L's box centre lies in its notch,
/// under a neighbouring block).
Vec2 onTheShape(int shapeNumber, float fx, float fy) {
    if (shapeNumber < 1 || shapeNumber > woodblock::Block_Shape_Count) return Vec2(fx, fy);
    const woodblock::BlockShape& shape = woodblock::Block_Shapes[shapeNumber - 1];
    const int w = shape.width, h = shape.height;
    auto filled = [&](int colFromLeft, int rowFromTop) {
        return colFromLeft >= 0 && colFromLeft < w && rowFromTop >= 0 && rowFromTop < h &&
               woodblock::shapeCovers(shape, w - 1 - colFromLeft, rowFromTop);
    };
    // The label's own extent (about half a cell) must lie on the picture too.
    bool covered = true;
    for (float dx : {-0.25f, 0.25f})
        for (float dy : {-0.25f, 0.25f}) {
            const float cx = fx * w + dx, cy = (1.0f - fy) * h + dy;
            covered &= cx >= 0 && cy >= 0 && filled(int(cx), int(cy));
        }
    if (covered) return Vec2(fx, fy);
    Vec2 best(fx, fy);
    float bestDistance = 1e9f;
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
            if (!filled(c, r)) continue;
            const Vec2 centre((c + 0.5f) / w, 1.0f - (r + 0.5f) / h);
            const float d = Vec2((centre.x - fx) * w, (centre.y - fy) * h).length();
            if (d < bestDistance) bestDistance = d, best = centre;
        }
    return best;
}

}  // namespace

void QEV_Play_Area_New::Create_Up_Down_Obj() {
    for (size_t e = 0; e < Box_Up_Down.size(); ++e) {
        const int b = Box_Up_Down[e];
        Node* block = getChildByTag(100 + b);
        if (!block || b < 1 || b >= Overlay_Slots) continue;
        takeOff(block, Up_Down_Sprite[b]);
        const int kind = Up_Down_Data[e];
        Sprite* arrow = Sprite::create(format("QEV_PA_Up_Down_%d_%d.png", Box_Shape[size_t(b - 1)], kind));
        Up_Down_Sprite[b] = arrow;
        arrow->setPosition(at(block, 0.5f, 0.5f));
        block->addChild(arrow);
        if (kind == 2) block->setOpacity(253);
        else if (kind == 1) block->setOpacity(254);
    }
}

void QEV_Play_Area_New::Create_Key_Chain() {
    for (int b : Box_Key_Grid) {
        Node* block = getChildByTag(100 + b);
        if (!block || b < 1 || b >= Overlay_Slots) continue;
        takeOff(block, Key_Sprite[b]);
        Sprite* key = Sprite::create("QEV_PA_Key.png");
        Key_Sprite[b] = key;
        block->addChild(key);
        const int shape = Box_Shape[size_t(b - 1)];
        key->setPosition(shape == 7 ? at(block, 0.28f, 0.68f) : shape == 8 ? at(block, 0.72f, 0.68f) : at(block, 0.5f, 0.5f));
        block->setOpacity(252);
    }
    struct LabelAt {
        float x, y;
    };
    static const LabelAt chainLabelAt[23] = {
        {0.5f, 0.5f},                                                  // (no shape 0)
        {0.51f, 0.48f}, {0.5f, 0.45f}, {0.5f, 0.45f}, {0.5f, 0.405f}, {0.5f, 0.42f}, {0.5f, 0.46f},
        {0.46f, 0.5f}, {0.58f, 0.47f}, {0.5f, 0.36f}, {0.5f, 0.37f},
        {0.5f, 0.5f}, {0.5f, 0.5f},                                    // 11, 12: centred
        {0.5f, 0.38f}, {0.5f, 0.5f}, {0.505f, 0.64f},                  // 13, 14 centred, 15
        {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
    };
    for (int b : Box_Chain_Grid) {
        Node* block = getChildByTag(100 + b);
        if (!block || b < 1 || b >= Overlay_Slots) continue;
        takeOff(block, Chain_Sprite[b]);   // its label goes with it
        Chain_Label[b] = nullptr;
        const int shape = Box_Shape[size_t(b - 1)];
        Sprite* chain = Sprite::create(format("QEV_PA_Chain_%d.png", shape));
        Chain_Sprite[b] = chain;
        chain->setPosition(at(block, 0.5f, 0.5f));
        block->addChild(chain);
        Label* label = ttf(format("%d", Keys_Left), 29);
        Chain_Label[b] = label;
        label->setTextColor(Color4B(255, 255, 255, 255));
        label->enableOutline(Color4B(30, 30, 30, 255), 3);
        chain->addChild(label);
        const bool listed = shape <= 10 || shape == 13 || shape == 15;
        const Vec2 spot = listed ? Vec2(chainLabelAt[shape].x, chainLabelAt[shape].y) : onTheShape(shape, 0.5f, 0.5f);
        label->setPosition(at(chain, spot.x, spot.y));
        block->setOpacity(251);
    }
}

void QEV_Play_Area_New::Create_Frozen() {
    for (size_t e = 0; e < Box_Ice_Grid.size(); ++e) {
        const int b = Box_Ice_Grid[e];
        Node* block = getChildByTag(100 + b);
        if (!block || b < 1 || b >= Overlay_Slots) continue;
        if (Ice_Count_Data[e] < 1) continue;
        takeOff(block, Ice_Sprite[b]);   // its label goes with it
        Ice_Label[b] = nullptr;
        const int shape = Box_Shape[size_t(b - 1)];
        Sprite* ice = Sprite::create(format("QEV_PA_Frozen_%d.png", shape));
        Ice_Sprite[b] = ice;
        ice->setPosition(at(block, 0.5f, 0.5f));
        block->addChild(ice);
        Label* label = ttf(format("%d", Ice_Count_Data[e]), 45);
        Ice_Label[b] = label;
        label->enableOutline(Color4B(22, 103, 187, 255), 3);
        ice->addChild(label);
        Vec2 spot = onTheShape(shape, 0.5f, 0.5f);
        float& fx = spot.x;
        float& fy = spot.y;
        switch (shape) {
            case 7: fx = 0.25f; fy = 0.65f; break;
            case 8: fx = 0.7f; fy = 0.65f; break;
            case 9: fx = 0.3f; fy = 0.35f; break;
            case 10: fx = 0.77f; fy = 0.8f; break;
            case 11: fx = 0.77f; fy = 0.82f; break;
            case 12: fx = 0.23f; fy = 0.18f; break;
            default: break;
        }
        label->setPosition(at(ice, fx, fy));
        block->setOpacity(250);
    }
}

void QEV_Play_Area_New::Create_Bomb_Timer() {
    struct Place {
        int shape;
        float bombScale, bombX, bombY, labelScale, labelX, labelY;
    };
    static const Place places[] = {
        {1, 0.6f, 0.5f, 0.55f, 0.76f, 0.57f, 0.32f}, {2, 0.7f, 0.5f, 0.6f, 0.8f, 0.54f, 0.38f},
        {3, 0.7f, 0.5f, 0.6f, 0.8f, 0.53f, 0.38f},   {4, 1, 0.43f, 0.5f, 1, 0.53f, 0.33f},
        {6, 1, 0.5f, 0.6f, 1, 0.55f, 0.42f},          {8, 0.8f, 0.68f, 0.45f, 0.8f, 0.72f, 0.32f},
        {13, 1, 0.48f, 0.55f, 1, 0.52f, 0.44f},
    };
    static const Place other{0, 1, 0.43f, 0.5f, 1, 0.53f, 0.38f};
    for (int b : Box_Bomb_Grid) {
        Node* block = getChildByTag(100 + b);
        if (!block || b < 1 || b >= Overlay_Slots) continue;
        takeOff(block, Bomb_Sprite[b]);
        takeOff(block, Bomb_Label[b]);
        const int shape = Box_Shape[size_t(b - 1)];
        Place placed = other;
        for (const Place& candidate : places)
            if (candidate.shape == shape) placed = candidate;
        if (placed.shape == 0) {
            // Bomb and seconds move together onto the shape's picture.
            const Vec2 spot = onTheShape(shape, placed.bombX, placed.bombY);
            placed.labelX += spot.x - placed.bombX;
            placed.labelY += spot.y - placed.bombY;
            placed.bombX = spot.x;
            placed.bombY = spot.y;
        }
        const Place* p = &placed;
        Sprite* bomb = Sprite::create("QEV_PA_Bomb_1.png");
        Bomb_Sprite[b] = bomb;
        block->addChild(bomb);
        Label* label = ttf(format("%d", Bomb_Seconds), 35);
        Bomb_Label[b] = label;
        label->setTextColor(Color4B(255, 255, 255, 255));
        block->addChild(label);
        if (p->bombScale != 1) bomb->setScale(p->bombScale);
        bomb->setPosition(at(block, p->bombX, p->bombY));
        if (p->labelScale != 1) label->setScale(p->labelScale);
        label->setPosition(at(block, p->labelX, p->labelY));
    }
}

// ---- level-one tutorial --------------------------------------------------------------------------

void QEV_Play_Area_New::Create_Hint_Demo() {
    Demo_Hand = Sprite::create("hand_indication_1.png");
    Demo_Hand->setAnchorPoint(Vec2(0, 1));
    addChild(Demo_Hand, 10);
    Demo_Label = ttf("Drag A Block To Gate", 40);
    Demo_Label->enableOutline(Color4B(138, 67, 29, 255), 3);
    Demo_Label->setPosition(375 * sxf(), Coin_Panel->getPositionY() - 110);
    addChild(Demo_Label, 10);
    Create_Hint_Position(5, 1);
}

void QEV_Play_Area_New::Create_Hint_Position(int cell, int gate) {
    if (!Demo_Hand) return;   // the guide is not up yet
    const Vec2 from = Square_Point[cell] + boardOffset();
    const Vec2 to = Machine_Point[gate] + boardOffset();
    Demo_Hand->setVisible(true);
    Demo_Hand->setPosition(from);
    Demo_Hand->stopAllActions();
    Demo_Hand->runAction(
        Repeat::create(Sequence::create(MoveTo::create(0.75f, to), DelayTime::create(0.2f), MoveTo::create(0, from)), 9999));
}

// ---- level timer and bomb countdown -------------------------------------------------------------

void QEV_Play_Area_New::Start_Time_Method(float firstDelay) {
    schedule(&QEV_Play_Area_New::Time_Method, 1.0f, Timer_Repeat, firstDelay);
}

void QEV_Play_Area_New::Start_Timer_Bomb(float firstDelay) {
    if (Is_Bomb_Armed()) schedule(&QEV_Play_Area_New::Create_Timer_Bomb, 1.0f, Timer_Repeat, firstDelay);
}

bool QEV_Play_Area_New::Is_Freeze_Running() const {
    // A real state: the freeze button also runs its press pulse and the
    // holds of a locked or too-dear tap, which are no freeze.
    return Freeze_Running;
}

void QEV_Play_Area_New::Resume_Timers(float timeDelay, float bombDelay) {
    if (Is_Freeze_Running()) return;
    if (getChildByTag(Tag_Out_Of_Time) || getChildByTag(Tag_Level_Failed) || getChildByTag(Tag_Level_Complete)) return;
    Start_Time_Method(timeDelay);
    Start_Timer_Bomb(bombDelay);
}

void QEV_Play_Area_New::Stop_Timers() {
    unschedule(&QEV_Play_Area_New::Time_Method);
    unschedule(&QEV_Play_Area_New::Create_Timer_Bomb);
}

void QEV_Play_Area_New::Time_Method() {
    // Time at or below 0 is a time-out: a timer restarted on a level whose
    // time has run out opens the popup again instead of counting on.
    Total_Time = std::max(Total_Time - 1, 0);
    Time_Min = Total_Time / 60;
    Time_Sec = Total_Time % 60;
    Time_Label->setString(timeText(Time_Min, Time_Sec));

    if (Time_Min == 0 && Time_Sec <= 6) {
        if (Timer_Panel->getNumberOfRunningActions() == 0) {
            Timer_Panel->stopAllActions();
            Timer_Panel->runAction(Sequence::create(CallFunc::create([this] {
                                                        Timer_Sound_Id = Audio::getInstance().playEffect(
                                                            "Timer_Sound.mp3", false, 1.0f, 0.0f, 1.0f);
                                                    }),
                                                    DelayTime::create(2.1f)));
        }
        Time_Label->enableOutline(Time_Sec % 2 != 0 ? Color4B(255, 0, 0, 255) : Color4B(22, 86, 126, 255), 3);
        GameHelper::Scale_in_out(Time_Label);
    }
    if (Total_Time <= 0) {
        Timer_Panel->stopAllActions();
        if (Timer_Sound_Id != 0) Audio::getInstance().stopEffect(Timer_Sound_Id);
        Time_Label->stopAllActions();
        Time_Label->setScale(1.0f);
        Create_Out_Of_Time();
        Time_Label->enableOutline(Color4B(22, 86, 126, 255), 3);
        unschedule(&QEV_Play_Area_New::Time_Method);
    }
}

void QEV_Play_Area_New::Create_Timer_Bomb() {
    Bomb_Seconds = std::max(Bomb_Seconds - 1, 0);
    Bomb_Min = Bomb_Seconds / 60;
    Bomb_Sec = Bomb_Seconds % 60;
    if (Box_Bomb_Grid.empty()) return;
    const int b = Box_Bomb_Grid[0];
    if (b < 1 || b >= Overlay_Slots) return;
    Label* label = Bomb_Label[b];
    Node* block = getChildByTag(100 + b);
    if (!label || !hasChild(block, label)) return;
    label->setString(format("%d", Bomb_Seconds));
    if (Bomb_Min == 0 && Bomb_Sec <= 6) GameHelper::Scale_in_out(label);
    if (Bomb_Seconds > 0) return;

    label->stopAllActions();
    label->runAction(EaseBackInOut::create(ScaleTo::create(0.2f, 0.0f)));
    if (Sprite* bomb = Bomb_Sprite[b]; hasChild(block, bomb)) {
        bomb->stopAllActions();
        bomb->runAction(EaseBackInOut::create(ScaleTo::create(0.2f, 0.0f)));
    }
    ParticleSystem* burst = ParticleSystem::create("Bomb_whitePar_New.plist");
    burst->setPosition(block->getPosition());
    burst->setScale(1.0f);
    addChild(burst, 9);
    playEffect("bomb.mp3");
    set_touch_off(1.0f);
    scheduleOnce(&QEV_Play_Area_New::Level_Failed_Popup, 1.0f);
    Stop_Timers();
}

// ---- out-of-time and level-failed popups ------------------------------------------------------------

namespace {

/// Stops the node, hides it at scale 0 and grows it to 1 after wait.
void popIn(Node* node, float wait) {
    node->stopAllActions();
    node->setScale(0);
    node->runAction(Sequence::create(DelayTime::create(wait), EaseBackOut::create(ScaleTo::create(0.1f, 1.0f))));
}

/// The out-of-time popup's layer: it tells the scene when something other
/// than the scene's own end takes it away.
class OfferLayer : public Layer {
public:
    std::function<void()> onClosed;
    void onExit() override {
        const bool sceneGoesOn = getParent() && getParent()->isRunning();
        Layer::onExit();
        if (sceneGoesOn && onClosed) onClosed();
    }
};

Sprite* addSprite(Node* parent, const char* file, float x, float y) {
    Sprite* s = Sprite::create(file);
    s->setPosition(x, y);
    parent->addChild(s, 0);
    return s;
}

}  // namespace

void QEV_Play_Area_New::Create_Out_Of_Time() {
    if (getChildByTag(Tag_Out_Of_Time)) return;   // one at a time
    const float sx = sxf(), sy = syf();
    auto* offer = new OfferLayer();
    offer->init();
    // Closed with the time still out (a video that did not finish): the
    // level timer runs again, so the level is never left without a limit;
    // its next tick is a time-out and brings the offer back.
    offer->onClosed = [this] {
        if (Total_Time <= 0 && !isScheduled(&QEV_Play_Area_New::Time_Method) && !Is_Freeze_Running() &&
            !getChildByTag(Tag_Level_Failed) && !getChildByTag(Tag_Level_Complete))
            Start_Time_Method(0.25f);
    };
    Out_Of_Time_Layer = offer;
    addChild(Out_Of_Time_Layer, 11, Tag_Out_Of_Time);
    Out_Of_Time_Layer->setPosition(GameLayerPositionX * sx, GameLayerPositionY * sy * 1.7f);
    Out_Of_Time_Layer->setScale(Popup_Scale_X, Popup_Scale_Y);
    Extra_Time_Price = 100;

    Node* l = Out_Of_Time_Layer;
    Out_Of_Time_Backdrop = addSprite(l, "Bg_Transparent.png", 375 * sx, 667 * sy);
    Out_Of_Time_Backdrop->setScale(2.0f);
    Out_Of_Time_Panel = addSprite(l, "QEV_PA_OOS_Popup.png", 375 * sx, 700 * sy);
    Out_Of_Time_Close = addSprite(l, "QEV_PA_Popup_Common_Close.png", 652 * sx, 1017 * sy);
    Out_Of_Time_Buy = addSprite(l, "QEV_PA_OOS_Btn.png", 375 * sx, 545 * sy);
    Out_Of_Time_Video = addSprite(l, "QEV_PA_OOS_Btn_Con.png", 375 * sx, 420 * sy);
    Out_Of_Time_Buy->setOpacity(Balance::get("Coin_Count") < Extra_Time_Price ? 150 : 255);
    Out_Of_Time_Clock = addSprite(l, "QEV_PA_OOS_Clock.png", 375 * sx, 866 * sy);
    Out_Of_Time_Sec = addSprite(l, "QEV_PA_OOS_Sec.png", 375 * sx, 775 * sy);
    Out_Of_Time_Text = ttf("Add extra 60 seconds \nusing 100 Bucks!", 40);
    Out_Of_Time_Text->setAlignment(TextHAlignment::Center);
    Out_Of_Time_Text->setTextColor(Color4B(79, 50, 138, 255));
    Out_Of_Time_Text->setPosition(farAway());
    l->addChild(Out_Of_Time_Text, 0);
    Out_Of_Time_Coin = addSprite(l, "QEV_PA_Upper_Coin.png", 112 * sx, 1290 * sy);
    Out_Of_Time_Coin_Label = ttf(format("%d", Balance::get("Coin_Count")), 42);
    Out_Of_Time_Coin_Label->setTextColor(Color4B(155, 81, 55, 255));
    Out_Of_Time_Coin_Label->setPosition(at(Coin_Panel, 0.63f, 0.53f));
    Out_Of_Time_Coin->addChild(Out_Of_Time_Coin_Label, 0);

    popIn(Out_Of_Time_Panel, 0.2f);
    popIn(Out_Of_Time_Close, 0.3f);
    popIn(Out_Of_Time_Clock, 0.4f);
    popIn(Out_Of_Time_Sec, 0.5f);
    popIn(Out_Of_Time_Buy, 0.6f);
    popIn(Out_Of_Time_Video, 0.7f);
    popIn(Out_Of_Time_Coin, 0.8f);

    set_touch_off(0.9f);
    NativeAdNetwork::getInstance()->addAnalyticsData1(
        format("Dovrin_Wood_Block_OOT_%d", NativeBridge::GetUserDefaultInt("QEV_Display_Level")));
    playEffect("Level_Failed.mp3");
}

void QEV_Play_Area_New::Level_Failed_Popup() {
    if (getChildByTag(Tag_Level_Failed)) return;
    // The level is lost: an out-of-time offer under it no longer sells time.
    if (Node* outOfTime = getChildByTag(Tag_Out_Of_Time)) {
        if (auto* offer = dynamic_cast<OfferLayer*>(outOfTime)) offer->onClosed = nullptr;
        Give_Up_Video(Tag_Out_Of_Time);
        outOfTime->removeFromParentAndCleanup(true);
        Out_Of_Time_Layer = nullptr;
    }
    const float sx = sxf(), sy = syf();
    Level_Failed_Layer = Layer::create();
    addChild(Level_Failed_Layer, 15, Tag_Level_Failed);
    Level_Failed_Layer->setPosition(GameLayerPositionX * sx, GameLayerPositionY * sy);
    Level_Failed_Layer->setScale(Popup_Scale_X, Popup_Scale_Y);

    Node* l = Level_Failed_Layer;
    const int displayed = NativeBridge::GetUserDefaultInt("QEV_Display_Level");
    Level_Failed_Backdrop = addSprite(l, "Bg_Transparent.png", 375 * sx, 667 * sy);
    Level_Failed_Backdrop->setScale(2.0f);
    Level_Failed_Title = addSprite(l, "QEV_PA_Faield_Title.png", 375 * sx, 1077 * sy);
    Level_Failed_Level = addSprite(l, "QEV_PA_Faield_Level.png", 375 * sx, 910 * sy);
    Level_Failed_Level_Label = ttf(format("LVL : %d", displayed), 48);
    Level_Failed_Level_Label->setPosition(at(Level_Failed_Level, 0.5f, 0.5f));
    Level_Failed_Level->addChild(Level_Failed_Level_Label);
    Level_Failed_Emoji = addSprite(l, "QEV_PA_Faield_Emoji.png", 375 * sx, 743 * sy);
    Level_Failed_Text = ttf("Keep Playing To Win!", 48);
    Level_Failed_Text->setPosition(375 * sx, 604 * sy);
    l->addChild(Level_Failed_Text, 0);
    Level_Failed_Retry = addSprite(l, "QEV_PA_Faield_Btn.png", 375 * sx, 466 * sy);
    Level_Failed_Home = addSprite(l, "QEV_PA_Faield_Home.png", 375 * sx, 336 * sy);

    popIn(Level_Failed_Title, 0.15f);
    popIn(Level_Failed_Level, 0.25f);
    popIn(Level_Failed_Emoji, 0.3f);
    popIn(Level_Failed_Text, 0.35f);
    popIn(Level_Failed_Retry, 0.4f);
    popIn(Level_Failed_Home, 0.45f);

    set_touch_off(0.6f);
    NativeAdNetwork::getInstance()->addAnalyticsData1(format("Brasquel_Wood_Block_LF_%d", displayed));
    playEffect("Level_Failed.mp3");
}

// ---- back key and input gating -------------------------------------------------------------------------

void QEV_Play_Area_New::enableKeypad() { Key_Listener->setEnabled(true); }

void QEV_Play_Area_New::set_touch_off(float t) {
    Release_Held_Block();
    Touch_Listener->setEnabled(false);
    unschedule(&QEV_Play_Area_New::set_touch_on);
    scheduleOnce(&QEV_Play_Area_New::set_touch_on, t);
}

void QEV_Play_Area_New::set_touch_on() { Touch_Listener->setEnabled(true); }

void QEV_Play_Area_New::onKeyReleased(eng::KeyCode code, eng::Event*) {
    if (code != KeyCode::Back) return;
    auto keypadOffFor = [this](float t) {
        Key_Listener->setEnabled(false);
        scheduleOnce([this](float) { enableKeypad(); }, t, "enableKeypad");
    };
    auto closePopup = [](Node* popup, Node* backdrop) {
        if (backdrop) {
            backdrop->stopAllActions();
            backdrop->runAction(FadeOut::create(0.25f));
        }
        popup->stopAllActions();
        popup->runAction(Sequence::create(EaseBackInOut::create(ScaleTo::create(0.35f, 0.0f)), RemoveSelf::create()));
    };
    if (Node* popup = getChildByTag(Tag_Video_Error)) {
        playEffect("Popup_Close.mp3");
        closePopup(popup, Video_Error_Backdrop);
        keypadOffFor(0.35f);
        set_touch_off(0.35f);
    } else if (Node* popup = getChildByTag(Tag_Free_Coin)) {
        Give_Up_Video(Tag_Free_Coin);
        playEffect("Popup_Close.mp3");
        closePopup(popup, Free_Coin_Backdrop);
        Resume_Timers(0.35f, 0.35f);
        keypadOffFor(0.35f);
        set_touch_off(0.35f);
    } else if (Node* popup = getChildByTag(Tag_Setting)) {
        closePopup(popup, nullptr);
        if (Setting_Backdrop) {
            Setting_Backdrop->stopAllActions();
            Setting_Backdrop->runAction(FadeOut::create(0.25f));
        }
        playEffect("Popup_Close.mp3");
        Resume_Timers(0.35f, 1.0f);
        keypadOffFor(0.35f);
        set_touch_off(0.35f);
    } else {
        Give_Up_Video(0);
        keypadOffFor(0.18f);
        stopAllActions();
        runAction(Sequence::create(DelayTime::create(0.2f), CallFunc::create([] {
                                       Navigation::open(Screen::Hub, 0.2f, Color3B::black());
                                   })));
    }
}

// ---- the held block ---------------------------------------------------------------------------------------

int QEV_Play_Area_New::Drop_Cell_For(eng::Node* block) const {
    if (!block) return 0;
    const Rect box = block->getBoundingBox();
    const Rect inner(box.origin.x + box.size.width * 0.05f, box.origin.y + box.size.height * 0.05f,
                     box.size.width * 0.9f, box.size.height * 0.9f);
    for (int c = 1; c <= Total_Square; ++c) {
        const Sprite* hit = Cell_Hit_Box[c - 1];
        if (!hit) continue;
        const Size s = hit->getContentSize();
        const Rect cell(hit->getPositionX() - s.width / 2, hit->getPositionY() - s.height / 2, s.width, s.height);
        if (inner.intersectsRect(cell)) return c;
    }
    return 0;
}

void QEV_Play_Area_New::Release_Held_Block() {
    if (!Mouse_Joint || !World) return;
    b2Body* body = Mouse_Joint->GetBodyB();
    auto* block = reinterpret_cast<Sprite*>(body->GetUserData().pointer);
    Lock_X = Lock_Y = false;
    World->DestroyJoint(Mouse_Joint);
    Mouse_Joint = nullptr;
    const int tag = block ? block->getTag() : 0;
    if (tag < 101 || tag > Block_Tag || Body[tag] != body) return;
    int cell = Drop_Cell_For(block);
    if (cell == 0) {
        // Off every cell: the nearest one takes it.
        float best = 0;
        for (int c = 1; c <= Total_Square; ++c) {
            const float d = (Square_Point[c] + boardOffset()).distance(block->getPosition());
            if (c == 1 || d < best) best = d, cell = c;
        }
    }
    const float scale = block->getScaleX();
    World->DestroyBody(body);
    Body[tag] = nullptr;
    if (NativeBridge::GetUserDefaultInt("QEV_Display_Level") == 1)
        Create_Hint_Position(cell, Tutorial_Marker->getOpacity() == 255 ? 1 : 2);
    Create_Seat_DynamicBody(tag, 0, false, Square_Point[cell], scale);
}
