// The wood-block play layer's top bar (settings, coins, level and time), its
// hint bar and the level-one tutorial guide.

#include "woodblock/QEV_Play_Area_New.h"

#include "engine/core/ActionEase.h"
#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/ParticleSystem.h"
#include "shell/Balance.h"
#include "shell/Globals.h"
#include "shell/NativeBridge.h"
#include "shell/ScreenKit.h"
#include "woodblock/QEV_Play_Area_New_Detail.h"
#include "woodblock/WoodBlockTables.h"

using namespace eng;
using namespace woodblock::play_area;

// ---- top bar and time text ---------------------------------------------------------------------

void QEV_Play_Area_New::Create_Top_Bar() {
    const float sx = sxf(), sy = syf();
    // Each row holds the address of the member its sprite is stored in, with a position in design
    // units, so one loop builds all four. The rest of this method reads those members, so it must
    // come after the loop.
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
    // In this mode the y is set again without Snow_Offset_Y. Labels added below are children of
    // these sprites and are placed relative to them, so they follow the move.
    if (Is_Target_Above) {
        Setting_Button->setPositionY(1292 * sy);
        Coin_Panel->setPositionY(1287 * sy);
        Timer_Panel->setPositionY(1283 * sy);
    }
    // Runs after the loop because it nudges positions already set: 25 units outwards on each side,
    // not multiplied by sx.
    if (IS_This_Scale) {
        Setting_Button->setPositionX(Setting_Button->getPositionX() + 25);
        Coin_Panel->setPositionX(Coin_Panel->getPositionX() - 25);
    }

    const Color4B brown(155, 81, 55, 255);
    Coin_Label = ttf(format("%d", Balance::get("Coin_Count")), 42);
    Coin_Label->setPosition(at(Coin_Panel, 0.63f, 0.53f));
    Coin_Label->setTextColor(brown);
    // The balance can grow to more digits, so the text is fitted to the room inside the coin
    // image.
    fitLabelWidth(Coin_Label, kCoinPillRoom);
    Coin_Panel->addChild(Coin_Label, 0);

    Level_Label = ttf(format("LVL : %d", displayLevel()), 35);
    Level_Label->setPosition(at(Timer_Panel, 0.5f, 0.78f));
    Level_Label->setTextColor(brown);
    Timer_Panel->addChild(Level_Label, 0);

    // Shows the plain number of seconds until Create_Time_Text replaces it with minutes and
    // seconds.
    Time_Label = ttf(format("%d", Total_Time), 35);
    Time_Label->setPosition(at(Timer_Panel, 0.6f, 0.37f));
    Time_Label->setTextColor(Color4B(255, 255, 255, 255));
    Time_Label->enableOutline(Color4B(22, 86, 126, 255), 3);
    Timer_Panel->addChild(Time_Label, 0);

    Create_Timer_Hint();
}

// Splits Total_Time into the clock's two counters and shows them: 125 seconds gives Time_Min 2 and
// Time_Sec 5. Time_Label is null until Create_Top_Bar has run, so that must come first.
void QEV_Play_Area_New::Create_Time_Text() {
    Time_Min = Total_Time / 60;
    Time_Sec = Total_Time % 60;
    Time_Label->setString(timeText(Time_Min, Time_Sec));
}

// ---- hint bar ----------------------------------------------------------------------------------

void QEV_Play_Area_New::Create_Hint_Bar() {
    const float sx = sxf(), sy = syf();
    Hint_Price[0] = Hint_Price[1] = Hint_Price[2] = kHintPrice;

    Hint_Panel = Sprite::create("QEV_PA_Hint_Panel.png");
    Hint_Panel->setVisible(true);
    Game_Layer->addChild(Hint_Panel, 0);
    // Both offsets are subtracted in part. With sy 1, Snow_Offset_Y 40 and GameLayerPositionY 20,
    // y is 195 - 20 - 9 = 166.
    Hint_Panel->setPosition(375 * sx, 195 * sy - 0.5f * Snow_Offset_Y - 0.45f * GameLayerPositionY);
    Hint_Panel->setScale(Popup_Scale_X, Popup_Scale_Y);

    static const char* const lockTexts[3] = {"LVL 5", "LVL 8", "LVL 12"};
    // Every button starts locked, with its opacity marking that state; the unlock loop further
    // down opens those the level has reached. The popups are children of the play layer, not of
    // Game_Layer, and scale 0 keeps them unseen.
    for (int k = 0; k < 3; ++k) {
        Hint_Button[k] = Sprite::create("QEV_PA_Hint_Lock_1.png");
        Hint_Button[k]->setOpacity(Hint_Button_Locked);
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

    // The buttons share the panel's parent, so its y can be reused as it stands; the panel must be
    // placed before this.
    const float y = Hint_Panel->getPositionY();
    Hint_Button[0]->setPosition(180 * sx, y);
    Hint_Button[1]->setPosition(375 * sx, y);
    Hint_Button[2]->setPosition(565 * sx, y);

    Hint_Popup_Close = Sprite::create("QEV_PA_Hint_Popup_CLose.png");
    Hint_Popup_Close->setScale(0);
    addChild(Hint_Popup_Close, 21);

    // These levels must agree with lockTexts above, which tells the player when each hint opens.
    // At displayed level 8 the first two buttons open and the third keeps its lock image, label
    // and opacity.
    static const int unlockAt[3] = {5, 8, 12};
    for (int k = 0; k < 3; ++k) {
        if (displayLevel() < unlockAt[k]) continue;
        Hint_Lock_Label[k]->setVisible(false);
        Hint_Button[k]->setTexture(format("QEV_PA_Hint_%d.png", k + 1));
        Hint_Button[k]->setOpacity(Hint_Button_Open);
        // One stored flag per hint makes the unlock burst a one-time event. A player who reaches
        // level 12 with no flag set gets all three bursts in the same build.
        const std::string key = format("Is_Hint_Open_%d", k + 1);
        if (!NativeBridge::GetUserDefaultBool(key)) {
            ParticleSystem* burst = ParticleSystem::create("Rocket_Block_Parti.plist");
            Game_Layer->addChild(burst, 10);
            burst->setPosition(Hint_Button[k]->getPositionX(), Hint_Button[k]->getPositionY() + 20 * sy);
            burst->setTotalParticles(180);
            // Stopped at once so that nothing is emitted during the 0.3 s delay; resetSystem then
            // starts the burst together with its sound. The callback uses the node it is handed,
            // so it captures no pointer.
            burst->stopSystem();
            burst->runAction(Sequence::create(DelayTime::create(0.3f), CallFuncN::create([](Node* node) {
                                                  static_cast<ParticleSystem*>(node)->resetSystem();
                                                  ScreenKit::playEffect("tool_particle.mp3");
                                              })));
            // Set when the burst is scheduled, not when it plays, so leaving the level within the
            // delay still uses it up.
            NativeBridge::SetUserDefaultBool(key, true);
        }
    }

    Magnate_Image = Sprite::create("QEV_PA_Magnate_1.png");
    Magnate_Image->setScale(0);
    // Placed relative to the third button, so it has to follow the button positions above.
    Magnate_Image->setPosition(Hint_Button[2]->getPositionX() + 30, Hint_Button[2]->getPositionY() + 20);
    Game_Layer->addChild(Magnate_Image, 0);
}

// ---- level-one tutorial ------------------------------------------------------------------------

void QEV_Play_Area_New::Create_Hint_Demo() {
    Demo_Hand = Sprite::create("hand_indication_1.png");
    // Anchor (0, 1) puts the image's top left corner, not its middle, on the point the hand is
    // moved to.
    Demo_Hand->setAnchorPoint(Vec2(0, 1));
    addChild(Demo_Hand, 10);
    Demo_Label = ttf("Drag A Block To Gate", 40);
    Demo_Label->enableOutline(Color4B(138, 67, 29, 255), 3);
    // Hangs 110 units below the coin panel, so the top bar must exist before the guide is built.
    Demo_Label->setPosition(375 * sxf(), Coin_Panel->getPositionY() - 110);
    addChild(Demo_Label, 10);
    Create_Hint_Position(5, 1);
}

// Points the guide from a cell to a gate and can be called again for another pair. Both indices go
// into the point tables unchecked, so callers must pass valid ones.
void QEV_Play_Area_New::Create_Hint_Position(int cell, int gate) {
    if (!Demo_Hand) return;  // the guide is not up yet
    const Vec2 from = Square_Point[cell] + boardOffset();
    const Vec2 to = Machine_Point[gate] + boardOffset();
    Demo_Hand->setVisible(true);
    Demo_Hand->setPosition(from);
    // Without this an earlier loop would keep running and pull the hand between two paths.
    Demo_Hand->stopAllActions();
    // One round takes 0.95 s: slide, pause, then a zero-length move back. MoveTo has a fixed
    // target, so without that return the second round would start at the gate and show no
    // movement. 9999 rounds last over two and a half hours.
    Demo_Hand->runAction(Repeat::create(
        Sequence::create(MoveTo::create(0.75f, to), DelayTime::create(0.2f), MoveTo::create(0, from)), 9999));
}
