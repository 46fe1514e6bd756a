#pragma once
// Numbers that grow without bound (balances) shrink to the room their panel
// gives them instead of running off it.

#include "engine/core/Label.h"

/// Scales label down, evenly, to width when its text is wider; else scale 1.
inline void fitLabelWidth(eng::Label* label, float width) {
    const float w = label->getContentSize().width;
    label->setScale(w > width ? width / w : 1.0f);
}

/// Room for the balance written at (57, 30) on "coin_btn.png" (the trading
/// table, the pop-it board): the dark pill left of the coin.
constexpr float kCoinButtonRoom = 86;
