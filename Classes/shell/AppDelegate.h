#pragma once
// The game's application object: the engine calls it for the graphics-context
// attributes, when the launch has finished, and each time the app goes to the
// background or comes back. Launch sets up the view at the 768 x 1024 design
// size, classifies the device, starts the ad bridge and runs the splash.

#include <jni.h>

#include "engine/core/Application.h"

class AppDelegate : public eng::Application {
public:
    AppDelegate();
    /// Ends the audio player (music and effect players released).
    ~AppDelegate() override;

    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};

/// Start-up hook, called once by the library loader when the host loads the
/// native library (the environment is not used). Creates the application
/// object and keeps it; an earlier one is deleted after the new one is kept.
extern "C" void ombrel_app_init(JNIEnv* env);

/// The application object the start-up hook keeps (null before it ran).
AppDelegate* startupApplication();
