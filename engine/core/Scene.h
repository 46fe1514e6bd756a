#pragma once
// The root of a screen's node tree: window-sized, anchored at its centre,
// positioned by its lower-left corner.

#include "engine/core/Node.h"

namespace eng {

class Scene : public Node {
public:
    static Scene* create();
    Scene();
    bool init() override;
};

}  // namespace eng
