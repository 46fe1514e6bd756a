#pragma once
// What the runner needs of the game and the engine: start it, step it, draw
// it, and hand it the player's input and the app's lifecycle. Positions are in
// design units (768 x 1024, origin bottom-left).

#include <memory>
#include <string>

#include "Options.h"

namespace eng {
class Renderer;
}

namespace desktop {

class GameBridge {
public:
    virtual ~GameBridge() = default;
    /// Launches the application with the device frame of the options, drawing
    /// through renderer (which outlives the bridge).
    virtual bool start(const Options& options, eng::Renderer& renderer) = 0;
    /// One frame: advances the engine by dt seconds and draws it through the
    /// renderer (the runner has bound and cleared the screen).
    virtual void frame(double dt, eng::Renderer& renderer) = 0;
    /// Draws the current frame again without advancing the game.
    virtual void redraw(eng::Renderer& renderer) = 0;
    virtual void touchBegan(float x, float y) = 0;
    virtual void touchMoved(float x, float y) = 0;
    virtual void touchEnded(float x, float y) = 0;
    virtual void keyReleased(int keyCode) = 0;
    virtual void enterBackground() = 0;
    virtual void enterForeground() = 0;
    /// What is on screen: the classes of the running scene's children, then
    /// each open popup after a "/" ("MainScreen", "Trade/Setting",
    /// "QEV_Play_Area_New/Free_Coin_Popup"), for log lines and checks of
    /// scripted runs.
    virtual std::string describeScreen() const = 0;
    /// True once the game asked to leave the app.
    virtual bool wantsToQuit() const = 0;
    /// Ends the application (audio and all).
    virtual void shutdown() = 0;
};

/// The game's application behind the bridge.
std::unique_ptr<GameBridge> makeGameBridge();

}  // namespace desktop
