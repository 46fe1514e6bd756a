#pragma once
// Scene transitions. A fade covers the outgoing scene with a colour during
// the first half and uncovers the incoming scene during the second half.
// While it runs neither scene takes input; both keep their timers and actions
// running (the incoming one from the start of the transition).

#include "engine/core/Layer.h"
#include "engine/core/Scene.h"

namespace eng {

class TransitionScene : public Scene {
public:
    Scene* getInScene() const { return inScene_; }
    double getDuration() const { return duration_; }
    ~TransitionScene() override;

protected:
    friend class Director;
    bool initWithDuration(double duration, Scene* scene);
    /// The director calls these.
    virtual void begin(Scene* outScene);
    /// Advances; true when finished.
    virtual bool advance(double dt);
    virtual void drawTransition(Renderer& renderer, const Mat4& root) = 0;
    Scene* takeOutScene();

    Scene* inScene_ = nullptr;
    Scene* outScene_ = nullptr;
    double duration_ = 0;
    double elapsed_ = 0;
};

/// Fade through a colour (black unless given).
class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create(float duration, Scene* scene, const Color3B& color = Color3B::black());
    const Color3B& getFadeColor() const { return color_; }
    /// Opacity of the colour cover now (0..255).
    uint8_t getCoverOpacity() const;
    ~TransitionFade() override;

protected:
    void drawTransition(Renderer& renderer, const Mat4& root) override;

private:
    Color3B color_;
    LayerColor* cover_ = nullptr;
};

}  // namespace eng
