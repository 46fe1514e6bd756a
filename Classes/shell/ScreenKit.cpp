/*
 * Stateless helpers that forward to the engine's audio, actions, random sources and event
 * dispatcher.
 */
#include "shell/ScreenKit.h"

#include "engine/core/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Layer.h"
#include "engine/core/Random.h"
#include "engine/platform/Audio.h"

using namespace eng;

namespace ScreenKit {

unsigned playEffect(const std::string& file, float pitch) {
    return Audio::getInstance().playEffect(file, false, pitch, 0.0f, 1.0f);
}

void tapSound() { playEffect("tap wood level.mp3"); }

FiniteTimeAction* pressPulse(float to, float step, float restX, float restY) {
    return Sequence::create(ScaleTo::create(step, to * restX, to * restY), ScaleTo::create(step, restX, restY));
}

Vec2 parkPoint(Draws from) {
    auto draw = [from]() -> unsigned {
        return from == Draws::CRand ? static_cast<unsigned>(crand()) : static_cast<unsigned>(random32());
    };
    // x is drawn before y in a statement of its own, which fixes the order of the two draws. A
    // draw of 12345 gives 9000 + 345 = 9345.
    const float x = 9000.0f + static_cast<float>(draw() % 1000);
    const float y = 9000.0f + static_cast<float>(draw() % 1000);
    return {x, y};
}

void setInputEnabled(Layer* screen, bool on) {
    screen->setKeypadEnabled(on);
    // The dispatcher belongs to the director, not to the screen, so switching it off stops events
    // for other layers too.
    Director::getInstance()->getEventDispatcher()->setEnabled(on);
}

}  // namespace ScreenKit
