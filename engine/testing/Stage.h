#pragma once
// A headless stage for tests, scripted runs and benchmarks: a fresh director
// (NullRenderer), a deterministic clock of 1/60 s frames, and input at design
// coordinates (world coordinates, origin bottom-left, 768 x 1024).
//
//     eng::Stage stage;
//     auto& app = stage.launch<AppDelegate>(eng::Size(1080, 1920));
//     stage.advance(1.0);
//     stage.tap({384, 512});
//     EXPECT_TRUE(stage.hasLog("Level Clear"));
//
// Other recorders (audio, device, host) hook in through addResetHook: their
// reset runs whenever a stage is made and when it is destroyed.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Types.h"
#include "engine/platform/SavesPerAction.h"

namespace eng {

class Stage {
public:
    static constexpr double kFrame = 1.0 / 60.0;

    /// Makes a fresh director, clears the log, seeds the random sources with
    /// seed and points the asset search path at the build's asset folder.
    explicit Stage(uint64_t seed = 1) : Stage(seed, defaultAssetDir()) {}
    /// As above with another asset folder ("" leaves the search paths alone).
    Stage(uint64_t seed, const std::string& assetDir);
    ~Stage();
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    /// Creates the application, runs its GL-attribute and launch hooks with
    /// the given device frame size, and returns it.
    template <class App, class... Args>
    App& launch(const Size& frameSize = Size(768, 1024), Args&&... args) {
        auto app = std::make_unique<App>(std::forward<Args>(args)...);
        App& ref = *app;
        launchApp(std::move(app), frameSize);
        return ref;
    }
    void launchApp(std::unique_ptr<Application> app, const Size& frameSize);
    Application* application() const { return app_.get(); }

    /// Without an application: a view of the game's design and frame size,
    /// and scene as the running scene.
    void runScene(Scene* scene, const Size& frameSize = Size(768, 1024));

    /// Frames of 1/60 s.
    void step(int frames = 1);
    /// As many 1/60 s frames as fit in seconds (rounded up).
    void advance(double seconds);
    /// Seconds the stage has run.
    double elapsed() const { return elapsed_; }
    /// The most settings saves one input event or one frame has made (one
    /// player action saves once).
    int mostSavesInOneAction() const { return saves_.most(); }
    /// The saves made so far (a test's own set-up of the store) count for no action.
    void countSavesFromHere() { saves_.startHere(); }
    /// Ends an action the stage did not deliver itself (a host's callback).
    void actionEnded() { saves_.actionEnded(); }

    // Input at design coordinates (origin bottom-left).
    void touchDown(const Vec2& at, int id = 0);
    void touchMove(const Vec2& to, int id = 0);
    void touchUp(const Vec2& at, int id = 0);
    void touchCancel(const Vec2& at, int id = 0);
    /// Down and up at the same point, with framesBetween frames in between.
    void tap(const Vec2& at, int framesBetween = 1);
    /// Taps the centre of a node's content (world coordinates).
    void tapNode(const Node* node, int framesBetween = 1);
    /// Down at from, steps moves to to, up at to, one frame between events.
    void drag(const Vec2& from, const Vec2& to, int steps = 5);
    /// Several fingers at once: every point of the list in one event.
    void touchesDown(const std::vector<std::pair<int, Vec2>>& touches);
    void touchesMove(const std::vector<std::pair<int, Vec2>>& touches);
    void touchesUp(const std::vector<std::pair<int, Vec2>>& touches);
    /// The device back key (pressed and released).
    void pressBack();
    void key(KeyCode code, bool pressed);

    /// The application's background and foreground hooks.
    void enterBackground();
    void enterForeground();

    // Queries
    Director& director() const { return *Director::getInstance(); }
    Scene* runningScene() const { return Director::getInstance()->getRunningScene(); }
    /// Depth-first search of the running scene (root included).
    Node* findByName(const std::string& name) const;
    Node* findByTag(int tag) const;
    Node* find(const std::function<bool(Node*)>& pred) const;
    std::vector<Node*> findAll(const std::function<bool(Node*)>& pred) const;

    const std::vector<LogLine>& logLines() const { return eng::logLines(); }
    /// True when a logged line's text equals text.
    bool hasLog(const std::string& text) const;
    /// True when some logged line contains part.
    bool hasLogContaining(const std::string& part) const;
    void clearLog() { eng::clearLogLines(); }

    /// Called on every stage construction and destruction (recorders reset).
    static void addResetHook(std::function<void()> hook);

private:
    static const char* defaultAssetDir() {
#ifdef OMBREL_ASSET_DIR
        return OMBREL_ASSET_DIR;
#else
        return "";
#endif
    }
    void touches(EventTouch::EventCode code, const std::vector<std::pair<int, Vec2>>& touches);
    void touches(EventTouch::EventCode code, const std::pair<int, Vec2>* list, size_t count);
    void touch(EventTouch::EventCode code, const Vec2& at, int id);
    static void runResetHooks();

    std::unique_ptr<Application> app_;
    double elapsed_ = 0;
    SavesPerAction saves_;
    std::vector<int> touchIds_;
    std::vector<float> touchXs_, touchYs_;
};

}  // namespace eng
