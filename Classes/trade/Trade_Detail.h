#pragma once
// What the trading table's source files share: the font, the price colours,
// the random fraction and the standard motions of its buttons, rings, hands
// and speech bubbles. Private to Classes/trade/Trade*.cpp.

#include <string>

#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Random.h"
#include "engine/core/Sprite.h"
#include "engine/core/Types.h"
#include "engine/platform/SettingsStore.h"

namespace TradeDetail {

inline const char* const kFont = "Jellee-Roman.ttf";
inline const eng::Color4B kPriceGreen(0, 176, 0, 255);
inline const eng::Color4B kPriceGrey(135, 135, 135, 255);

inline eng::SettingsStore& store() { return eng::SettingsStore::getInstance(); }

/// A fraction in [0, 1) from the uniform 32-bit source.
inline double unit() { return eng::random32() * (1.0 / 4294967296.0); }

/// Scale to s in 0.1 s and back to `back` in 0.1 s, twice.
inline eng::FiniteTimeAction* taps(float s, float back) {
    using namespace eng;
    return Sequence::create(ScaleTo::create(0.1f, s), ScaleTo::create(0.1f, back), ScaleTo::create(0.1f, s),
                            ScaleTo::create(0.1f, back));
}

/// A tap ring: shown at once, to 0.5 in 0.3 s, then to 1.1 while fading out in 0.3 s.
inline void ringAfter(eng::Node* ring, float delay) {
    using namespace eng;
    ring->runAction(Sequence::create(DelayTime::create(delay), FadeTo::create(0, 255), ScaleTo::create(0.3f, 0.5f),
                                     Spawn::create(ScaleTo::create(0.3f, 1.1f), FadeOut::create(0.3f))));
}

/// A trader's speech bubble after 1.52 s: pops up, wags twice and goes.
inline void bubbleSays(eng::Node* bubble) {
    using namespace eng;
    bubble->runAction(Sequence::create(DelayTime::create(1.52f), ScaleTo::create(0.1f, 1.0f), RotateTo::create(0.2f, 5),
                                       RotateTo::create(0.2f, 0), RotateTo::create(0.2f, 5), RotateTo::create(0.2f, 0),
                                       ScaleTo::create(0.1f, 0.0f)));
}

/// The trader's hand after 1.52 s: to the button it presses, two taps, then away out of sight.
inline void traderPresses(eng::Node* hand, eng::Vec2 button, eng::Vec2 away) {
    using namespace eng;
    hand->runAction(Sequence::create(DelayTime::create(1.52f), MoveTo::create(0.2f, button), taps(0.8f, 0.9f),
                                     MoveTo::create(0.2f, away)));
}

/// A table toy's shadow: the toy's image in black at opacity 70, a child of the
/// toy `offset` left of and below its centre.
inline eng::Sprite* addShadow(eng::Sprite* toy, const std::string& image, float offset) {
    using namespace eng;
    Sprite* shadow = Sprite::create(image);
    const Size size = toy->getContentSize();
    toy->addChild(shadow, toy->getLocalZOrder() - 1);
    shadow->setPosition(size.width / 2 - offset, size.height / 2 - offset);
    shadow->setColor(Color3B::black());
    shadow->setOpacity(70);
    return shadow;
}

/// The four 0.2 s scale steps of a landing wobble, by variant 0..2.
inline const eng::Vec2 kLandingSteps[3][4] = {
    {{0.8f, 1}, {1, 0.8f}, {0.8f, 1}, {1, 0.8f}},
    {{1, 0.8f}, {0.8f, 1}, {1, 0.8f}, {0.8f, 1}},
    {{1.1f, 0.9f}, {1, 0.9f}, {0.8f, 1.2f}, {0.9f, 1.1f}},
};

}  // namespace TradeDetail
