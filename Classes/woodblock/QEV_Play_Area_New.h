#pragma once
// Wood block: a stand-in until the game itself is built.

#include "engine/core/Scene.h"
#include "shell/GamePlaceholder.h"

class QEV_Play_Area_New : public GamePlaceholder {
public:
    static eng::Scene* createScene();
    bool init() override;
};
