#pragma once
// Small things every screen of the game does the same way: play a sound
// effect, the menus' tap, a press pulse, parking a node out of sight, and
// switching a screen's input (touches and keys) on or off together.

#include <string>

#include "engine/core/Types.h"

namespace eng {
class FiniteTimeAction;
class Layer;
class Node;
}  // namespace eng

namespace ScreenKit {

/// Plays `file` once: no loop, the given pitch, pan 0, gain 1.0. Returns the effect's id.
unsigned playEffect(const std::string& file, float pitch = 1.0f);

/// The menus' tap: "tap wood level.mp3", once.
void tapSound();

/// A press pulse: scale to `to` times the rest scale and back, `step` seconds each way.
eng::FiniteTimeAction* pressPulse(float to, float step, float restX = 1.0f, float restY = 1.0f);

/// Which random source a park point draws from.
enum class Draws {
    Random32,  ///< the game's shared source, random32()
    CRand,     ///< the C library's role, crand(): where later random32() draws must not move
};

/// A point out of sight, where a node waits until it is needed: 9000 plus a
/// random 0..999 on each axis, drawn anew each time.
eng::Vec2 parkPoint(Draws from = Draws::Random32);

/// Switches the screen's touches (the whole dispatcher) and its back key together.
void setInputEnabled(eng::Layer* screen, bool on);

}  // namespace ScreenKit
