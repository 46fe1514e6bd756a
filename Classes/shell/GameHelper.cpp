/*
 * Runs scale pulses on nodes the caller passes in, and particle bursts as children of the layer
 * itself. Each burst method creates a new system, halts it at once and schedules the matching
 * reset, which starts it again after the delay. The burst pointers link those two steps, so each
 * holds just the newest system of its kind. Coloured bursts look their colour up in hintColors, so
 * Hint_main has to fill it first.
 */
#include "shell/GameHelper.h"

#include "engine/core/ActionInterval.h"
#include "engine/core/Log.h"
#include "engine/core/ParticleSystem.h"
#include "shell/ScreenKit.h"

using namespace eng;

namespace {

/// The burst colours, 8-bit channels; colour number 1 is the first row.
constexpr unsigned char kBurstColours[10][3] = {
    {238, 17, 53}, {17, 163, 238}, {181, 19, 246}, {4, 187, 177}, {17, 90, 238},
    {17, 238, 91}, {245, 93, 19},  {241, 10, 197}, {249, 190, 7}, {141, 161, 176},
};

}  // namespace

GameHelper* GameHelper::create() { return eng::create<GameHelper>(); }

// --- Sound and pulses ----------------------------------------------------------

void GameHelper::Tap_sound() { ScreenKit::playEffect("button_common.mp3"); }

void GameHelper::Scale_in_out_once(Node* node) {
    // Ends a pulse still running, so that two scale actions don't compete for the node. Any other
    // action on the node, such as a move, ends too.
    node->stopAllActions();
    node->runAction(ScreenKit::pressPulse(0.9f, 0.1f));
}

void GameHelper::Scale_in_out_once_2(Node* node, float s) {
    node->stopAllActions();
    node->runAction(Sequence::create(ScaleTo::create(0.1f, s - 0.1f), ScaleTo::create(0.1f, s)));
}

void GameHelper::Scale_in_out(Node* node) {
    node->stopAllActions();
    node->runAction(
        RepeatForever::create(Sequence::create(ScaleTo::create(0.25f, 0.9f), ScaleTo::create(0.25f, 1.0f))));
}

void GameHelper::Scale_in_out_Speed_Scale(Node* node, float scale, float t) {
    node->stopAllActions();
    node->runAction(RepeatForever::create(Sequence::create(ScaleTo::create(t, scale), ScaleTo::create(t, 1.0f))));
}

// --- Bursts --------------------------------------------------------------------

void GameHelper::Hint_main() {
    // Channels go from 0-255 to 0-1, so 238 becomes about 0.933. A second call appends the table
    // again, and numbers 1 to 10 keep their colours.
    for (const auto& c : kBurstColours) hintColors.emplace_back(c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, 1.0f);
}

ParticleSystem* GameHelper::makeBurst(const char* file, int z, Vec2 pos) {
    ParticleSystem* burst = ParticleSystem::create(file);
    addChild(burst, z);
    burst->setPosition(pos);
    return burst;
}

void GameHelper::parti_main(Vec2 pos, float delay) {
    rocketBurst = makeBurst("Rocket_Block_Parti.plist", 0, pos);
    rocketBurst->setScale(0.8f, 0.8f);
    rocketBurst->stopSystem();
    // A call made before the last delay has run out drops that pending restart: the timer starts
    // over, and it will start the newer burst alone.
    unschedule(&GameHelper::reset_parti);
    scheduleOnce(&GameHelper::reset_parti, delay);
}

void GameHelper::parti_main_2(Vec2 pos, float delay, int colour, int rotation, float sx, float sy) {
    // Numbers start at 1, hence the - 1 in the lookup below. While the table is empty every number
    // is refused, before a system is created.
    if (colour < 1 || colour > static_cast<int>(hintColors.size())) {
        eng::logWarning("GameHelper: burst colour %d outside the table of %zu colours; no burst", colour,
                        hintColors.size());
        return;
    }
    colourBurst = makeBurst("Color_Partical.plist", 0, pos);
    const Color4F& c = hintColors[colour - 1];
    colourBurst->setStartColor(c);
    colourBurst->setEndColor(c);
    colourBurst->setRotation(static_cast<float>(rotation));
    colourBurst->setScale(sx, sy);
    colourBurst->stopSystem();
    unschedule(&GameHelper::reset_parti_2);
    scheduleOnce(&GameHelper::reset_parti_2, delay);
}

void GameHelper::parti_main_3(Vec2 pos, float delay, int rotation) {
    chainBurst = makeBurst("Chain_Partical.plist", 10, pos);
    chainBurst->setRotation(static_cast<float>(rotation));
    chainBurst->setScale(0.55f);
    chainBurst->stopSystem();
    unschedule(&GameHelper::reset_parti_3);
    scheduleOnce(&GameHelper::reset_parti_3, delay);
}

void GameHelper::reset_parti() {
    ScreenKit::playEffect("tool_particle.mp3");
    if (rocketBurst) rocketBurst->resetSystem();
}

void GameHelper::reset_parti_2() {
    if (colourBurst) colourBurst->resetSystem();
}

void GameHelper::reset_parti_3() {
    ScreenKit::playEffect("Chain_Brocken.mp3");
    if (chainBurst) chainBurst->resetSystem();
}
