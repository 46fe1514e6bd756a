/*
 * Runs a timed change between two scenes, with a fade that draws a colour cover over them. begin()
 * starts the clock, advance() moves it and reports the end, and drawTransition() picks the scene
 * and cover strength from the elapsed time. The transition holds a reference to both scenes and
 * releases what it still has when destroyed.
 */
#include "engine/core/Transition.h"

#include <algorithm>

#include "engine/core/Director.h"

namespace eng {

TransitionScene::~TransitionScene() {
    if (inScene_) inScene_->release();
    if (outScene_) outScene_->release();
}

bool TransitionScene::initWithDuration(double duration, Scene* scene) {
    Scene::init();
    duration_ = duration > 0 ? duration : 0;
    if (scene) {
        scene->retain();
        inScene_ = scene;
    }
    return scene != nullptr;
}

void TransitionScene::begin(Scene* outScene) {
    // Stored without a retain although the destructor releases it, so the caller hands over its
    // own reference.
    outScene_ = outScene;
    elapsed_ = 0;
}

bool TransitionScene::advance(double dt) {
    elapsed_ += dt;
    // The tolerance absorbs rounding in the summed frame times. A duration of 0 finishes on the
    // first call.
    return elapsed_ + 1e-6 >= duration_;
}

Scene* TransitionScene::takeOutScene() {
    Scene* s = outScene_;
    // Cleared so the destructor won't release it; the reference passes to the caller.
    outScene_ = nullptr;
    return s;
}

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color) {
    auto* t = new TransitionFade();
    t->initWithDuration(duration, scene);
    t->color_ = color;
    t->cover_ = LayerColor::create(Color4B(color.r, color.g, color.b, 0));
    t->cover_->retain();
    return t;
}

TransitionFade::~TransitionFade() {
    if (cover_) cover_->release();
}

uint8_t TransitionFade::getCoverOpacity() const {
    if (duration_ <= 0) return 0;
    const double half = duration_ / 2;
    // Rises to 1 at the midpoint and falls again: with a duration of 2, elapsed 0.5 and 1.5 both
    // give 0.5, or opacity 128.
    const double t = elapsed_ < half ? elapsed_ / half : 1.0 - (elapsed_ - half) / half;
    return uint8_t(std::min(1.0, std::max(0.0, t)) * 255.0 + 0.5);
}

void TransitionFade::drawTransition(Renderer& renderer, const Mat4& root) {
    // The scenes swap at the midpoint, where the cover is at its most opaque and hides the change.
    Scene* shown = elapsed_ < duration_ / 2 ? outScene_ : inScene_;
    if (shown) shown->visit(renderer, root, 0);
    cover_->setOpacity(getCoverOpacity());
    cover_->visit(renderer, root, 0);
}

}  // namespace eng
