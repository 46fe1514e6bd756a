#pragma once
// Layers: window-sized nodes anchored at their centre but positioned by their
// lower-left corner, so scaling pivots about the centre. A layer has its own
// back-key switch (setKeypadEnabled), which calls onKeyReleased.

#include "engine/core/Event.h"
#include "engine/core/Node.h"

namespace eng {

class EventListenerKeyboard;

namespace detail {
/// How many of the coming Layer::init calls report failure, as a layer whose
/// engine set-up failed would, after how many succeed first. Always 0 except
/// while a test's FailLayerInits (engine/testing) is alive: nothing else can
/// make a layer's set-up fail.
extern int layerInitFailuresLeft;
extern int layerInitsBeforeFailures;
}  // namespace detail

class Layer : public Node {
public:
    static Layer* create();
    Layer();
    ~Layer() override;
    /// Sets the window size as content size; succeeds unless a test asked
    /// for a failure (detail::layerInitFailuresLeft).
    bool init() override;

    /// Routes key releases (the back key) to onKeyReleased while on.
    void setKeypadEnabled(bool enabled);
    bool isKeypadEnabled() const { return keypadEnabled_; }
    virtual void onKeyReleased(KeyCode code, Event* event) {}
    virtual void onKeyPressed(KeyCode code, Event* event) {}

private:
    bool keypadEnabled_ = false;
    EventListenerKeyboard* keyListener_ = nullptr;
};

/// A layer filled with one colour; its opacity starts at the colour's alpha.
class LayerColor : public Layer {
public:
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool initWithColor(const Color4B& color);
    bool initWithColor(const Color4B& color, float width, float height);

    void draw(Renderer& renderer, const Mat4& transform, uint32_t flags) override;
    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }

private:
    BlendFunc blend_ = BlendFunc::premultiplied();
    Vertex quad_[4];
};

}  // namespace eng
