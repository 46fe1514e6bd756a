#pragma once
// Toy trading: a stand-in until the game itself is built.

#include "engine/core/Scene.h"
#include "shell/GamePlaceholder.h"

class Trade : public GamePlaceholder {
public:
    static eng::Scene* createScene();
    bool init() override;
};
