#pragma once
// The director owns the engine state of one run: the view, the running
// scene, the scheduler, the action manager, the event dispatcher and the
// renderer the tree is drawn through. mainLoop(dt) runs one frame:
//   1. a scene change asked for since the last frame, 2. actions, 3. per-frame
//   updates and timers, 4. the transition step, 5. visit and draw, 6. the
//   autorelease pool drains.
// Nothing ticks while paused or while the animation is stopped (a stopped
// animation draws nothing either).

#include <memory>

#include "engine/core/ActionManager.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/GLView.h"
#include "engine/core/Renderer.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Types.h"

namespace eng {

class Scene;
class TransitionScene;

class Director {
public:
    static Director* getInstance();
    /// The director if one exists (never creates one).
    static Director* instanceIfExists();
    /// Destroys the director and everything it holds; the next getInstance()
    /// makes a fresh one (tests).
    static void resetInstance();

    ~Director();

    // View and window
    void setOpenGLView(GLView* view);
    GLView* getOpenGLView() const { return view_.get(); }
    /// The design size (768 x 1024 with the game's view).
    Size getWinSize() const;
    float getContentScaleFactor() const { return contentScaleFactor_; }
    void setContentScaleFactor(float f) { contentScaleFactor_ = f > 0 ? f : 1; }

    void setDisplayStats(bool on) { displayStats_ = on; }
    bool isDisplayStats() const { return displayStats_; }
    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    double getAnimationInterval() const { return animationInterval_; }

    // Frame loop
    void startAnimation() { animating_ = true; }
    void stopAnimation() { animating_ = false; }
    bool isAnimating() const { return animating_; }
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    bool isPaused() const { return paused_; }
    /// One frame of dt seconds.
    void mainLoop(float dt);
    /// Draws the current frame again without advancing anything (a picture
    /// of a frame that was not drawn).
    void drawScene();

    /// Asks the host to close (the runner checks it).
    void end() { endRequested_ = true; }
    bool isEndRequested() const { return endRequested_; }

    // Scenes
    /// Makes scene the running scene at once.
    void runWithScene(Scene* scene);
    /// Replaces the running scene at the start of the next frame; a
    /// TransitionScene fades between the two.
    void replaceScene(Scene* scene);
    /// The running scene (during a transition, the incoming one).
    Scene* getRunningScene() const { return runningScene_; }
    bool isInTransition() const { return transition_ != nullptr; }
    TransitionScene* getTransition() const { return transition_; }

    // Subsystems
    Scheduler* getScheduler() { return &scheduler_; }
    ActionManager* getActionManager() { return &actionManager_; }
    EventDispatcher* getEventDispatcher() { return &dispatcher_; }
    /// The renderer the tree is drawn through (a NullRenderer unless set; not owned).
    void setRenderer(Renderer* renderer) { renderer_ = renderer ? renderer : &nullRenderer_; }
    Renderer* getRenderer() const { return renderer_; }

private:
    Director();
    void applyNextScene();
    void visitScene();
    void finishTransition();
    void setRunning(Scene* scene);

    RefPtr<GLView> view_;
    Scene* runningScene_ = nullptr;
    Scene* nextScene_ = nullptr;
    Scene* outgoingScene_ = nullptr;
    TransitionScene* transition_ = nullptr;

    Scheduler scheduler_;
    ActionManager actionManager_;
    EventDispatcher dispatcher_;
    NullRenderer nullRenderer_;
    Renderer* renderer_ = &nullRenderer_;

    float contentScaleFactor_ = 1;
    double animationInterval_ = 1.0 / 60;
    bool displayStats_ = false;
    bool animating_ = true;
    bool paused_ = false;
    bool endRequested_ = false;
    uint64_t frame_ = 0;
};

}  // namespace eng
