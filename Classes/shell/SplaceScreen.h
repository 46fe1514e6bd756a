#pragma once
// The splash: the first scene of every run. It shows the launch image for
// 5.5 s while it writes the first-launch defaults, the per-launch pop-it
// unlocks, loads the sound choices and starts the (silent) background music;
// then it requests the app-open ad and fades to the hub. It takes no input.

#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"

class SplaceScreen : public eng::Layer {
public:
    static eng::Scene* createScene();
    bool init() override;

    /// Defaults, unlocks, sound choices, pack sizes and the background music.
    void Load_Spine_Data();
    /// Runs once, 5.5 s after the build.
    void gotoHome();

    /// Boards of each pop-it tab unlocked at every launch.
    static constexpr int kDefaultPopItBoards[6] = {0, 1, 2, 3, 6, 7};
    static bool isDefaultPopItBoard(int item) {
        for (int b : kDefaultPopItBoards)
            if (b == item) return true;
        return false;
    }

    eng::Sprite* background = nullptr;
};
