#pragma once
// What the bubble-tangram play scene's source files share: the font, the
// tutorial flag and the idle test of its buttons and bubbles.

#include "engine/core/Node.h"
#include "engine/platform/SettingsStore.h"

namespace BubbleJigsawDetail {

/// Every text of the scene.
inline const char* const kFont = "Jellee-Roman.ttf";

/// Settings flag: the tutorial (hand and locked second piece) is done.
inline const char* const kDemoKey = "isBblTanDemo";

inline eng::SettingsStore& store() { return eng::SettingsStore::getInstance(); }

inline bool tutorialDone() { return store().getBoolForKey(kDemoKey); }

/// Runs no action: a button or bubble takes presses only then.
inline bool idle(const eng::Node* n) { return n->getNumberOfRunningActions() == 0; }

}  // namespace BubbleJigsawDetail
