#pragma once
// What the soak needs of the bubble-tangram play scene: whether a node is its
// play layer, the two popups it draws inside itself, and one purposeful move
// (a piece onto its solved place, else the next bubble popped) that takes a
// random player to the end of a level. The soak plays the move; it knows
// nothing else of the scene.

#include <random>
#include <string>
#include <vector>

#include "engine/core/Node.h"

class TangramSoakDriver {
public:
    /// A popup of the play layer, by the name the soak reports it under.
    struct Popup {
        const eng::Node* panel = nullptr;
        const char* name = "";
    };
    /// One move: a drag from `from` to `to`, or a tap at `from` (world points).
    struct Move {
        enum class Kind { None, Drag, Tap };
        Kind kind = Kind::None;
        /// The bubble the finger goes down on; the soak holds it while the drag runs.
        eng::Node* bubble = nullptr;
        eng::Vec2 from, to;
        std::string label;
    };

    static bool isPlayScene(const eng::Node* node);
    /// The free-hint and the skip popup of a play layer; none for another node.
    static std::vector<Popup> popups(const eng::Node* node);
    /// A piece not yet on its target dragged there (one time in six onto a
    /// random cell instead), else a tap on a bubble not yet popped; None when
    /// nothing is left or the node is no play layer.
    static Move nextMove(eng::Node* node, std::mt19937_64& rng);
};
