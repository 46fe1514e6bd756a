#pragma once
// The window size the level table scales tray anchors by. Defaults to the
// 768 x 1024 design window; the director's window size is plugged in here
// once the engine provides it, and tests plug in other sizes.

#include <functional>

#include "engine/core/Types.h"

/// The current window size in design units.
eng::Size bubbleWinSize();

/// Replace the source of the window size; an empty function restores 768 x 1024.
void setBubbleWinSizeSource(std::function<eng::Size()> source);
