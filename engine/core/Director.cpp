#include "engine/core/Director.h"

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/core/Transition.h"

namespace eng {
namespace {
Director* g_director = nullptr;
// The design size the game is laid out in, used until a view exists.
constexpr Size kDefaultWinSize(768, 1024);
}  // namespace

Director* Director::getInstance() {
    if (!g_director) g_director = new Director();
    return g_director;
}

Director* Director::instanceIfExists() { return g_director; }

void Director::resetInstance() {
    if (!g_director) return;
    drainAutoreleasePool();
    delete g_director;
    g_director = nullptr;
    drainAutoreleasePool();
    clearImageSizeCache();
}

Director::Director() = default;

Director::~Director() {
    // Scenes go first, while the subsystems still exist for their nodes.
    if (transition_) {
        if (Scene* out = transition_->takeOutScene()) {
            if (out->isRunning()) out->onExit();
            out->cleanup();
            out->release();
        }
        transition_->release();
        transition_ = nullptr;
    }
    if (nextScene_) {
        nextScene_->release();
        nextScene_ = nullptr;
    }
    if (runningScene_) {
        Scene* s = runningScene_;
        runningScene_ = nullptr;
        if (s->isRunning()) s->onExit();
        s->cleanup();
        s->release();
    }
    drainAutoreleasePool();
    view_.reset();
}

void Director::setOpenGLView(GLView* view) { view_ = view; }

Size Director::getWinSize() const { return view_ ? view_->getDesignResolutionSize() : kDefaultWinSize; }

void Director::setRunning(Scene* scene) {
    if (runningScene_ == scene) return;
    if (scene) scene->retain();
    Scene* old = runningScene_;
    runningScene_ = scene;
    Node::markDrawChanged();
    if (old) {
        if (old->isRunning()) old->onExit();
        old->cleanup();
        old->release();
    }
}

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        logPriority(kLogError, "ombrel", "runWithScene: null scene");
        return;
    }
    if (runningScene_) {
        replaceScene(scene);
        return;
    }
    setRunning(scene);
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        logPriority(kLogError, "ombrel", "replaceScene: null scene");
        return;
    }
    if (!runningScene_ && !transition_) {
        if (auto* t = dynamic_cast<TransitionScene*>(scene)) {
            // Nothing to fade from: go straight to the incoming scene.
            if (Scene* in = t->getInScene()) runWithScene(in);
            return;
        }
        runWithScene(scene);
        return;
    }
    scene->retain();
    if (nextScene_) nextScene_->release();
    nextScene_ = scene;
}

void Director::finishTransition() {
    if (!transition_) return;
    TransitionScene* t = transition_;
    transition_ = nullptr;
    dispatcher_.setBlocked(false);
    if (Scene* out = t->takeOutScene()) {
        if (out->isRunning()) out->onExit();
        out->cleanup();
        out->release();
    }
    if (runningScene_) runningScene_->onEnterTransitionDidFinish();
    t->release();
}

void Director::applyNextScene() {
    Scene* next = nextScene_;
    nextScene_ = nullptr;
    if (next == runningScene_ && !transition_) {
        next->release();
        return;
    }
    if (transition_) finishTransition();
    if (auto* t = dynamic_cast<TransitionScene*>(next)) {
        Scene* in = t->getInScene();
        if (!in) {
            logPriority(kLogError, "ombrel", "transition without a scene ignored");
            next->release();
            return;
        }
        // The outgoing scene keeps running (and drawing) under the cover.
        Scene* out = runningScene_;
        runningScene_ = nullptr;
        in->retain();
        runningScene_ = in;
        Node::markDrawChanged();
        transition_ = t;  // keeps the reference taken in replaceScene
        t->begin(out);    // takes over our reference to out
        dispatcher_.setBlocked(true);
        in->onEnter();
        // The fade's first half shows the old scene: time to decode the new one's images.
        static const Mat4 kIdentity;
        renderer_->prepare(*in, kIdentity);
        return;
    }
    setRunning(next);
    next->release();
    next->onEnter();
    next->onEnterTransitionDidFinish();
}

void Director::mainLoop(float dt) {
    if (!animating_) return;
    ++frame_;
    actionManager_.setFrame(frame_);
    scheduler_.setFrame(frame_);
    // A scene change asked for since the last frame happens first, so the
    // new scene's actions and timers already count this frame's time.
    if (nextScene_) applyNextScene();
    if (!paused_) {
        actionManager_.update(dt);
        scheduler_.update(dt);
        if (transition_ && transition_->advance(dt)) finishTransition();
    }

    visitScene();
    drainAutoreleasePool();
}

void Director::visitScene() {
    Renderer& r = *renderer_;
    static const Mat4 kIdentity;
    // A transition shows one scene, then the other, with no setter between.
    if (transition_) Node::markDrawChanged();
    if (!r.needsVisit(Node::drawChanges())) return;
    if (transition_) {
        transition_->drawTransition(r, kIdentity);
    } else if (runningScene_) {
        runningScene_->visit(r, kIdentity, 0);
    }
    r.flush();
}

void Director::drawScene() {
    visitScene();
    drainAutoreleasePool();
}

}  // namespace eng
