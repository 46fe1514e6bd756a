#pragma once
// The game's application object: the engine calls its lifecycle hooks.

#include "engine/core/GLView.h"

namespace eng {

class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    /// The application object alive now (null when there is none).
    static Application* getInstance();

    /// Called before the GL context is made; set GLView::setGLContextAttrs here.
    virtual void initGLContextAttrs() {}
    /// The engine is ready: create the view, set up the director, run the first scene.
    virtual bool applicationDidFinishLaunching() = 0;
    /// The app went to the background (another activity, the home button).
    virtual void applicationDidEnterBackground() = 0;
    /// The app is coming back to the foreground.
    virtual void applicationWillEnterForeground() = 0;
};

}  // namespace eng
