#pragma once
// The desktop runner's main loop: a window with the mouse as a finger, or a
// headless run that plays a script and writes screenshots.

#include <memory>
#include <string>

#include "DesktopHost.h"
#include "FrameFit.h"
#include "GameBridge.h"
#include "Options.h"
#include "Script.h"
#include "engine/platform/SavesPerAction.h"

namespace eng {
class GLContext;
class GLRenderer;
}  // namespace eng

namespace desktop {

constexpr int kDesignWidth = 768;
constexpr int kDesignHeight = 1024;

class Runner {
public:
    explicit Runner(Options options);
    ~Runner();
    /// Runs until the window closes, the game leaves or the headless time is up.
    /// Returns the process exit code.
    int run();

private:
    int runWindow();
    int runHeadless();
    /// One frame of host and game time, drawn into the screen framebuffer
    /// when draw is set: into the part `view` of it (from its top-left
    /// corner, in pixels), the rest left black.
    void frame(double dt, int pixelWidth, int pixelHeight, const FrameFit& view, bool draw = true);
    /// Draws the current frame again (the game does not advance).
    void redraw(int pixelWidth, int pixelHeight);
    void beginFrame(int pixelWidth, int pixelHeight, const FrameFit& view);
    /// Writes the frame as `name`; with `expect` set, says so when the screen shows something else.
    bool writeShot(const std::string& name, const std::string& expect = {});
    void playEvent(const ScriptEvent& e);
    /// After each input event and each frame of a headless run: one player
    /// action saves the store once; a second save is logged and fails the run.
    void actionDone(const char* what);
    void installPlatform();
    void drawHostOverlay();
    /// The window's trips to the background and back, logged with the volumes they leave.
    void toBackground(const char* why);
    void toForeground(const char* why);
    void logVolumes(const char* why, const char* what);

    Options options_;
    Script script_;
    std::unique_ptr<eng::GLContext> context_;
    std::unique_ptr<eng::GLRenderer> renderer_;
    std::unique_ptr<GameBridge> game_;
    std::unique_ptr<DesktopHost> host_;
    bool leaving_ = false;
    bool fallback_ = false;  // headless because no display was found
    int shotsAsked_ = 0;     // screenshots the run tried to write, and those it could not
    int shotsFailed_ = 0;
    int shotsWrong_ = 0;  // screenshots that show another screen than their script says
    // The store's saves per input event and frame of a headless run, those
    // that saved more than once, and the game time in seconds.
    eng::SavesPerAction saves_;
    int actionsSavingTwice_ = 0;
    double now_ = 0;
};

}  // namespace desktop
