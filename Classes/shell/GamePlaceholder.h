#pragma once
// A stand-in screen for a game that is not built yet: it names the game,
// switches input on as a real game does when it is ready, and returns to the
// hub on the back key. Each game's own class replaces its stand-in.

#include <string>

#include "engine/core/Event.h"
#include "engine/core/Layer.h"

class GamePlaceholder : public eng::Layer {
public:
    /// returnFade: length of the fade back to the hub (0 = no transition).
    /// ownsPushScene: the game clears isPushScene when its opening is over.
    bool initPlaceholder(const std::string& gameName, float returnFade, bool ownsPushScene);
    void onKeyReleased(eng::KeyCode code, eng::Event* event) override;

    const std::string& getGameName() const { return gameName_; }

private:
    std::string gameName_;
    float returnFade_ = 0;
    bool leaving_ = false;
};
