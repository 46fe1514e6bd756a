/*
 * Drives a whole application or a single scene from test code, without a real clock or real input.
 * The constructor brings the global state to a known start, launchApp() or runScene() puts
 * something on the stage, and time then moves only through step(). Touch helpers all end in one
 * touches() overload that feeds the view, and keys go to the event dispatcher. Input calls run no
 * frame by themselves, except the helpers that step between touches. Frames, touches, keys and
 * background changes each report to saves_ when they end.
 */
#include "engine/testing/Stage.h"

#include <cmath>

#include "engine/core/GLView.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/testing/Recorders.h"

#if __has_include("engine/core/io/FileUtils.h")
#include "engine/core/io/FileUtils.h"
#define ENG_STAGE_HAS_FILEUTILS 1
#endif

namespace eng {
namespace {

// A static inside the function exists from the first call, so hooks can be added during static
// initialisation of other source files. They stay for the life of the process.
std::vector<std::function<void()>>& resetHooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}

void collect(Node* n, const std::function<bool(Node*)>& pred, std::vector<Node*>& out, bool first) {
    // Walks depth first, a parent before its children. When only the first match is wanted, this
    // test also stops the remaining siblings once one is found.
    if (!n || (first && !out.empty())) return;
    if (pred(n)) {
        out.push_back(n);
        if (first) return;
    }
    for (Node* c : n->getChildren()) collect(c, pred, out, first);
}

}  // namespace

void Stage::addResetHook(std::function<void()> hook) { resetHooks().push_back(std::move(hook)); }

void Stage::runResetHooks() {
    // The recorders come first, so hooks already see the new ones. Hooks run in the order they
    // were added, and one must not add another, as that could move the list being walked.
    PlatformRecorders::reset();
    for (auto& h : resetHooks()) h();
}

Stage::Stage(uint64_t seed, const std::string& assetDir) {
    // The old director goes before the pool is drained, so objects its teardown leaves to the pool
    // are freed too. The log is cleared after both and holds nothing of that teardown.
    Director::resetInstance();
    drainAutoreleasePool();
    clearLogLines();
    seedRandom(seed);
    // Sources a previous test installed would bypass the seed, so they are taken out.
    setCRandSource(nullptr);
    setRandom32Source(nullptr);
    setRandomIntSource(nullptr);
    setRandomRealSource(nullptr);
    GLView::setDefaultFrameSize(Size(768, 1024));
    GLView::setGLContextAttrs(GLContextAttrs());
#ifdef ENG_STAGE_HAS_FILEUTILS
    // An empty folder name leaves the search paths as they are.
    if (!assetDir.empty()) FileUtils::getInstance().setSearchPaths({assetDir});
#endif
    runResetHooks();
}

Stage::~Stage() {
    // Scenes go while the application still exists; whatever the
    // application's destructor touches goes with a second reset.
    Director::resetInstance();
    app_.reset();
    Director::resetInstance();
    drainAutoreleasePool();
    runResetHooks();
}

void Stage::launchApp(std::unique_ptr<Application> app, const Size& frameSize) {
    // Set before the application starts, so a view it creates without a size of its own can pick
    // this one up.
    GLView::setDefaultFrameSize(frameSize);
    app_ = std::move(app);
    app_->initGLContextAttrs();
    // A failed launch is only logged; the steps below still run, so a test has to look for the log
    // line.
    if (!app_->applicationDidFinishLaunching())
        logPriority(kLogError, "ombrel", "stage: applicationDidFinishLaunching failed");
    // A view of the given frame even when the app made none.
    Director* d = Director::getInstance();
    if (!d->getOpenGLView()) d->setOpenGLView(GLView::create("Ombrel"));
    drainAutoreleasePool();
    saves_.actionEnded();  // the launch is an action of its own
}

void Stage::runScene(Scene* scene, const Size& frameSize) {
    Director* d = Director::getInstance();
    // The frame size matters only when a view is made here; an existing view keeps its own.
    if (!d->getOpenGLView()) {
        GLView* v = GLView::create("Ombrel");
        v->setFrameSize(frameSize.width, frameSize.height);
        v->setDesignResolutionSize(768, 1024, ResolutionPolicy::ExactFit);
        d->setOpenGLView(v);
    }
    if (d->getRunningScene()) d->replaceScene(scene);
    else d->runWithScene(scene);
}

void Stage::step(int frames) {
    for (int i = 0; i < frames; ++i) {
        Director::getInstance()->mainLoop(float(kFrame));
        saves_.actionEnded();
        // Counts simulated time, a fixed kFrame per frame, whatever the frame really took.
        elapsed_ += kFrame;
    }
}

void Stage::advance(double seconds) {
    if (seconds <= 0) return;
    // Part of a frame counts as a whole one: 2.5 frames run 3. The small subtraction keeps a
    // rounding error, such as 3.0000000000000004 for three frames, from running a fourth.
    step(int(std::ceil(seconds / kFrame - 1e-6)));
}

void Stage::touches(EventTouch::EventCode code, const std::pair<int, Vec2>* list, size_t count) {
    Director* d = Director::getInstance();
    if (!d->getOpenGLView()) {
        GLView* v = GLView::create("Ombrel");
        v->setDesignResolutionSize(768, 1024, ResolutionPolicy::ExactFit);
        d->setOpenGLView(v);
    }
    // Read after the view exists, since the design resolution is set with it.
    const float h = d->getWinSize().height;
    // Kept between events, so a drag played here allocates nothing of its own.
    touchIds_.clear();
    touchXs_.clear();
    touchYs_.clear();
    for (size_t i = 0; i < count; ++i) {
        touchIds_.push_back(list[i].first);
        touchXs_.push_back(list[i].second.x);
        // With a height of 1024, a point at y = 100 from the bottom becomes 924 from the top.
        touchYs_.push_back(h - list[i].second.y);  // view coordinates: origin top-left
    }
    d->getOpenGLView()->handleTouchesInDesign(code, int(touchIds_.size()), touchIds_.data(), touchXs_.data(),
                                              touchYs_.data());
    saves_.actionEnded();
}

void Stage::touches(EventTouch::EventCode code, const std::vector<std::pair<int, Vec2>>& list) {
    touches(code, list.data(), list.size());
}

void Stage::touch(EventTouch::EventCode code, const Vec2& at, int id) {
    const std::pair<int, Vec2> one(id, at);
    touches(code, &one, 1);
}

void Stage::touchDown(const Vec2& at, int id) { touch(EventTouch::EventCode::Began, at, id); }
void Stage::touchMove(const Vec2& to, int id) { touch(EventTouch::EventCode::Moved, to, id); }
void Stage::touchUp(const Vec2& at, int id) { touch(EventTouch::EventCode::Ended, at, id); }
void Stage::touchCancel(const Vec2& at, int id) { touch(EventTouch::EventCode::Cancelled, at, id); }

// No frame runs after the release, so step once more to see what needs a frame to happen. With
// framesBetween at 0 the press and the release come with no frame between them.
void Stage::tap(const Vec2& at, int framesBetween) {
    touchDown(at);
    step(framesBetween);
    touchUp(at);
}

void Stage::tapNode(const Node* node, int framesBetween) {
    if (!node) {
        logPriority(kLogError, "ombrel", "stage: tapNode(null)");
        return;
    }
    const Size& s = node->getContentSize();
    // The middle of a 200 x 80 node is (100, 40) in its own space, converted to the world. The
    // touch is sent to that point and not to the node, so something else there may take it.
    tap(node->convertToWorldSpace(Vec2(s.width / 2, s.height / 2)), framesBetween);
}

void Stage::drag(const Vec2& from, const Vec2& to, int steps) {
    touchDown(from);
    step();
    for (int i = 1; i <= steps; ++i) {
        // With 4 steps the moves land at 0.25, 0.5, 0.75 and 1 of the way, so the last one is
        // exactly at the end point. With 0 steps there is no move, and the release alone is at the
        // end point.
        const float f = float(i) / float(steps > 0 ? steps : 1);
        touchMove(from + (to - from) * f);
        step();
    }
    touchUp(to);
}

void Stage::touchesDown(const std::vector<std::pair<int, Vec2>>& t) { touches(EventTouch::EventCode::Began, t); }
void Stage::touchesMove(const std::vector<std::pair<int, Vec2>>& t) { touches(EventTouch::EventCode::Moved, t); }
void Stage::touchesUp(const std::vector<std::pair<int, Vec2>>& t) { touches(EventTouch::EventCode::Ended, t); }

void Stage::key(KeyCode code, bool pressed) {
    Director::getInstance()->getEventDispatcher()->dispatchKey(code, pressed);
    saves_.actionEnded();
}

// Press and release follow each other with no frame between, and count as two actions for saves_.
void Stage::pressBack() {
    key(KeyCode::Back, true);
    key(KeyCode::Back, false);
}

void Stage::enterBackground() {
    // Only an application given to launchApp() is told; with a bare scene this just ends the
    // action.
    if (app_) app_->applicationDidEnterBackground();
    saves_.actionEnded();
}

void Stage::enterForeground() {
    if (app_) app_->applicationWillEnterForeground();
    saves_.actionEnded();
}

Node* Stage::find(const std::function<bool(Node*)>& pred) const {
    std::vector<Node*> out;
    // collect() accepts a null root, so without a running scene the result is null.
    collect(runningScene(), pred, out, true);
    return out.empty() ? nullptr : out.front();
}

std::vector<Node*> Stage::findAll(const std::function<bool(Node*)>& pred) const {
    std::vector<Node*> out;
    // Matches come in tree order, a parent before its children.
    collect(runningScene(), pred, out, false);
    return out;
}

Node* Stage::findByName(const std::string& name) const {
    return find([&](Node* n) { return n->getName() == name; });
}

Node* Stage::findByTag(int tag) const {
    return find([&](Node* n) { return n->getTag() == tag; });
}

bool Stage::hasLog(const std::string& text) const {
    // The whole line has to be equal; hasLogContaining() accepts a part. Both search the shared
    // log, which the constructor empties.
    for (auto& l : eng::logLines())
        if (l.text == text) return true;
    return false;
}

bool Stage::hasLogContaining(const std::string& part) const {
    for (auto& l : eng::logLines())
        if (l.text.find(part) != std::string::npos) return true;
    return false;
}

}  // namespace eng
