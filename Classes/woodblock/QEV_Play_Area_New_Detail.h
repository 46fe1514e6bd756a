#pragma once
// Small helpers the source files of the wood-block play layer share: the
// design-factor shorthands, the font, the board offset and a few node
// builders. Private to those files.

#include <algorithm>
#include <string>

#include "engine/core/ActionEase.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Label.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Sprite.h"
#include "shell/Globals.h"
#include "shell/LabelFit.h"
#include "shell/NativeBridge.h"
#include "shell/ScreenKit.h"

namespace woodblock::play_area {

inline const char* const Font = "LILITAONE-REGQEV.TTF";

/// The design factors, as every position of the layer is written.
inline float sxf() { return designFactorX(); }
inline float syf() { return designFactorY(); }

/// Where the board's point tables start on the play layer.
inline eng::Vec2 boardOffset() { return eng::Vec2(GameLayerPositionX, GameLayerPositionY); }

inline int displayLevel() { return NativeBridge::GetUserDefaultInt("QEV_Display_Level"); }

inline eng::Label* ttf(const std::string& text, float size) { return eng::Label::createWithTTF(text, Font, size); }

/// Room for a balance written at (0.63, 0.53) of "QEV_PA_Upper_Coin.png"
/// (the top bar's counter and the popups' own): the pill right of its coin.
constexpr float kCoinPillRoom = 80;

/// Shows a balance on a coin pill, shrunk to the pill's room when it is wide.
inline void showCoins(eng::Label* label, const std::string& coins) {
    label->setString(coins);
    fitLabelWidth(label, kCoinPillRoom);
}

/// A point at fractions of a node's content size.
inline eng::Vec2 at(const eng::Node* node, float fx, float fy) {
    const eng::Size s = node->getContentSize();
    return eng::Vec2(s.width * fx, s.height * fy);
}

/// Is child one of node's children? Compares addresses only, so a slot that
/// names a node freed elsewhere is never read.
inline bool hasChild(const eng::Node* node, const eng::Node* child) {
    if (!node || !child) return false;
    const auto& children = node->getChildren();
    return std::find(children.begin(), children.end(), child) != children.end();
}

/// The clock's text: minutes, a colon and two-digit seconds.
inline std::string timeText(int minutes, int seconds) {
    return seconds >= 0 && seconds <= 9 ? eng::format("%d:0%d", minutes, seconds)
                                        : eng::format("%d:%d", minutes, seconds);
}

/// Out of sight, drawn from crand(): the level's reward and its coin scatter
/// draw from random32() after these, and the level-complete popup (its
/// pictures and tests) depends on their draws.
inline eng::Vec2 crandParkPoint() { return ScreenKit::parkPoint(ScreenKit::Draws::CRand); }

inline eng::Sprite* addSprite(eng::Node* parent, const std::string& file, eng::Vec2 at, int z = 0) {
    eng::Sprite* s = eng::Sprite::create(file);
    s->setPosition(at);
    parent->addChild(s, z);
    return s;
}

/// Stops what the node runs, sets it to 0 and scales it to `to` after delay.
inline void scaleIn(eng::Node* node, float delay, float to = 1.0f) {
    node->stopAllActions();
    node->setScale(0);
    node->runAction(
        eng::Sequence::create(eng::DelayTime::create(delay), eng::EaseBackOut::create(eng::ScaleTo::create(0.1f, to))));
}

}  // namespace woodblock::play_area
