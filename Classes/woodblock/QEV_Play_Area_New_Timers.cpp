// The wood-block play layer's clocks: the frame step (the physics step and
// every block's gate test), the level timer with its time-out, and the bomb
// countdown.

#include "woodblock/QEV_Play_Area_New.h"

#include "engine/core/ActionEase.h"
#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/ParticleSystem.h"
#include "engine/platform/Audio.h"
#include "shell/GameHelper.h"
#include "shell/Globals.h"
#include "shell/NativeBridge.h"
#include "shell/ScreenKit.h"
#include "woodblock/QEV_Play_Area_New_Detail.h"

using namespace eng;
using namespace woodblock::play_area;

namespace {

/// Repeats of the one-second level timer and bomb countdown.
constexpr unsigned Timer_Repeat = 99999;

}  // namespace

// ---- frame step --------------------------------------------------------------------------------

void QEV_Play_Area_New::update(float dt) {
    if (!World) return;
    World->Step(dt, 10, 10);
    for (b2Body* b = World->GetBodyList(); b; b = b->GetNext()) {
        auto* node = reinterpret_cast<Node*>(b->GetUserData().pointer);
        if (!node) continue;
        node->setPosition(b->GetPosition().x * PTM_Ratio, b->GetPosition().y * PTM_Ratio);
        node->setRotation(b->GetAngle() * -57.29578f);
    }
    if (Block_Tag < kFirstBlockTag) return;
    Find_Block_Nodes();
    for (int tag = Block_Tag; tag >= kFirstBlockTag; --tag) {
        Node* block = Block_Nodes[size_t(tag - kFirstBlockTag)];
        // A block the hammer or the magnet took keeps its sprite a while, not its body.
        if (!block || !Body[tag]) continue;
        for (int gate = 1; gate <= Total_Machine; ++gate) {
            const GateTest result = Test_Gate_Exit(tag, block, gate);
            if (result == GateTest::Next) continue;
            // A block left: the layer's children changed (the held block may
            // have been rebuilt too), so the lower tags are looked up anew.
            if (result == GateTest::Left) Find_Block_Nodes();
            break;
        }
    }
}

void QEV_Play_Area_New::Find_Block_Nodes() {
    // The first child of each block tag, as a lookup by tag finds it: one
    // walk of the children a frame rather than one per block and gate.
    Block_Nodes.assign(size_t(Block_Tag - kBlockTagBase), nullptr);
    for (Node* child : getChildren()) {
        const int tag = child->getTag();
        if (tag >= kFirstBlockTag && tag <= Block_Tag && !Block_Nodes[size_t(tag - kFirstBlockTag)])
            Block_Nodes[size_t(tag - kFirstBlockTag)] = child;
    }
}

// ---- level timer and bomb countdown ------------------------------------------------------------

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

void QEV_Play_Area_New::Remove_Bomb_With(int block) {
    if (!IS_Bomb || Box_Bomb_Grid.empty() || Box_Bomb_Grid.front() != block) return;
    Bomb_Removed = true;
    unschedule(&QEV_Play_Area_New::Create_Timer_Bomb);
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
            Timer_Panel->runAction(Sequence::create(
                CallFunc::create([this] { Timer_Sound_Id = ScreenKit::playEffect("Timer_Sound.mp3"); }),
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
    Node* block = getChildByTag(kBlockTagBase + b);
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
    ScreenKit::playEffect("bomb.mp3");
    set_touch_off(1.0f);
    scheduleOnce(&QEV_Play_Area_New::Level_Failed_Popup, 1.0f);
    Stop_Timers();
}
