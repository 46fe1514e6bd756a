#pragma once
// Numbers and small helpers shared by the source files of HexaSort_PlayArea;
// private to this folder.

#include <string>

#include "engine/core/Label.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "shell/LabelFit.h"

namespace HexaSortDetail {

inline const char* const kFont = "PoetsenOne-Regular.ttf";

// Tools
constexpr int kToolCount = 3;
constexpr int kHammer = 0, kSwap = 1, kRefresh = 2;
constexpr int kToolUnlockLevel[kToolCount] = {3, 5, 8};
constexpr float kToolX[kToolCount] = {170, 470, 320};
constexpr int kToolPrice = 100;
inline const char* const kToolOpenKeys[kToolCount] = {"Hexa_Is_Hint_Open_1", "Hexa_Is_Hint_Open_2",
                                                      "Hexa_Is_Hint_Open_3"};

// Board rules
constexpr float kTileStep = 7.0f;   // a stack's tiles stand this far apart
constexpr float kSlotReach = 5.0f;  // a tile within this of a slot stands in it
constexpr float kHeldLift = 60.0f;  // a held stack floats this far above the finger
constexpr int kRemovableRun = 10;

// Level-end rewards
constexpr int kBonusCoins = 100;
constexpr int kContinueClears = 5;

// Reward codes of a video request.
constexpr int kRewardTool = 1, kRewardContinue = 2, kRewardLevelCoins = 4, kRewardLockedCell = 5;

constexpr int kFlightCoins = 12;

inline std::string toolCountKey(int tool) { return eng::format("total_hint%i", tool); }

inline bool namedAfter(const eng::Node* tile, int cell) { return tile->getName() == std::to_string(cell); }

/// The label's width fits 80 units: wider texts are scaled down to 80.
inline void fitCoinLabel(eng::Label* label) { fitLabelWidth(label, 80); }

inline eng::Label* makeLabel(const std::string& text, float size) {
    return eng::Label::createWithTTF(text, kFont, size);
}

inline void outline(eng::Label* label, eng::Color3B c, float width) {
    label->enableOutline(eng::Color4B(c.r, c.g, c.b, 255), width);
}

inline void textColour(eng::Label* label, eng::Color3B c) { label->setTextColor(eng::Color4B(c.r, c.g, c.b, 255)); }

/// True when the point, taken into parent's space, lies in child's box.
inline bool hits(const eng::Node* parent, const eng::Node* child, eng::Vec2 world) {
    return child->getBoundingBox().containsPoint(parent->convertToNodeSpace(world));
}

}  // namespace HexaSortDetail
