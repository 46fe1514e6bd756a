#pragma once
// Bubble tangram packs: a stand-in until the game itself is built.

#include "engine/core/Scene.h"
#include "shell/GamePlaceholder.h"

class LvlBblTangram : public GamePlaceholder {
public:
    static eng::Scene* createScene();
    bool init() override;
};
