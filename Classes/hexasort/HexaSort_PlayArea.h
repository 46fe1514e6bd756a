#pragma once
// Hexa sort: a stand-in until the game itself is built.

#include "engine/core/Scene.h"
#include "shell/GamePlaceholder.h"

class HexaSort_PlayArea : public GamePlaceholder {
public:
    static eng::Scene* createScene();
    bool init() override;
};
