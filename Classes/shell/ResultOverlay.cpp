/*
 * Supplies the shared building steps for result overlays. A derived overlay calls initWithFanfare
 * first, because it sets the design factors that the backdrop, the confetti and the scale actions
 * multiply by. The action helpers only build and return an action; the overlay runs it on a sprite
 * of its choice.
 */
#include "shell/ResultOverlay.h"

#include "engine/core/ActionInterval.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/core/ParticleSystem.h"
#include "engine/core/Sprite.h"
#include "shell/Globals.h"
#include "shell/ScreenKit.h"

using namespace eng;

// Stored in this layer's space, so it can be compared with the boxes of direct children.
void ResultOverlay::onTouchMoved(Touch* touch, Event*) { location = convertToNodeSpace(touch->getLocation()); }

void ResultOverlay::onTouchEnded(Touch* touch, Event*) { location = convertToNodeSpace(touch->getLocation()); }

void ResultOverlay::keyBackStart() { ScreenKit::setInputEnabled(this, true); }

bool ResultOverlay::initWithFanfare() {
    if (!Layer::init()) return false;
    sx_ = designFactorX();
    sy_ = designFactorY();
    isPushScene = true;
    ScreenKit::playEffect("level_complete.mp3");
    return true;
}

Sprite* ResultOverlay::addBackdrop() {
    Sprite* backdrop = Sprite::create("bg_blank.png");
    backdrop->setPosition(384 * sx_, 512 * sy_);
    backdrop->setScale(2 * sx_, 2 * sy_);
    addChild(backdrop, 0);
    return backdrop;
}

ParticleSystem* ResultOverlay::addConfetti(Vec2 at, int z) {
    ParticleSystem* confetti = ParticleSystem::create("full_particle.plist");
    confetti->setPosition(at);
    confetti->setScale(sx_, sy_);
    addChild(confetti, z);
    confetti->resetSystem();
    return confetti;
}

void ResultOverlay::listenForTouches() {
    auto* listener = EventListenerTouchOneByOne::create();
    // The call is virtual, so it reaches the derived overlay's own handler.
    listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

void ResultOverlay::holdInput(float seconds) {
    ScreenKit::setInputEnabled(this, false);
    // The timer belongs to this overlay, and keyBackStart is the step that ends the hold.
    scheduleOnce(&ResultOverlay::keyBackStart, seconds);
}

FiniteTimeAction* ResultOverlay::stampIn(float delay, float toX, float toY) const {
    // The zero-length ScaleTo makes the jump after the delay; until then the sprite keeps its
    // scale, so one that should stay unseen must start at 0. With delay 0.5 it settles at 0.6 s.
    return Sequence::create(DelayTime::create(delay), ScaleTo::create(0, 3 * sx_, 3 * sy_),
                            ScaleTo::create(0.1f, toX * sx_, toY * sy_));
}

ActionInterval* ResultOverlay::breathe(float to) const {
    // This never finishes, so a step placed after it in a sequence would not run, and its sprite
    // keeps a running action until stopped.
    return Repeat::create(ScreenKit::pressPulse(to, 1.0f, sx_, sy_), kRepeatForever);
}

FiniteTimeAction* ResultOverlay::pressDip() const { return ScreenKit::pressPulse(0.9f, 0.2f, sx_, sy_); }
