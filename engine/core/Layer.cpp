/*
 * Gives window-sized nodes an optional key listener and, for the coloured kind, a single quad to
 * draw. The constructor and init both take the size from the Director, and a colour layer then
 * replaces it with its own. The listener is made the first time the keypad is switched on and
 * afterwards only enabled or disabled.
 */
#include "engine/core/Layer.h"

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"

namespace eng {

namespace detail {
int layerInitFailuresLeft = 0;
int layerInitsBeforeFailures = 0;
}  // namespace detail

Layer* Layer::create() {
    auto* l = new Layer();
    l->init();
    return l;
}

Layer::Layer() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getWinSize());
}

Layer::~Layer() {
    // Pairs with the retain in setKeypadEnabled; a layer whose keypad was never on has nothing to
    // release.
    if (keyListener_) keyListener_->release();
}

bool Layer::init() {
    if (detail::layerInitFailuresLeft > 0) {
        // The successes are used up before the failures: with 2 before and 1 left, two calls
        // succeed, the third fails and later ones succeed again.
        if (detail::layerInitsBeforeFailures > 0) {
            --detail::layerInitsBeforeFailures;
        } else {
            --detail::layerInitFailuresLeft;
            return false;
        }
    }
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

void Layer::setKeypadEnabled(bool enabled) {
    keypadEnabled_ = enabled;
    if (!keyListener_) {
        if (!enabled) return;
        keyListener_ = EventListenerKeyboard::create();
        // The layer's own reference keeps the pointer valid for later switches and for the
        // destructor.
        keyListener_->retain();
        keyListener_->onKeyReleased = [this](KeyCode code, Event* ev) { onKeyReleased(code, ev); };
        keyListener_->onKeyPressed = [this](KeyCode code, Event* ev) { onKeyPressed(code, ev); };
        getEventDispatcher()->addEventListenerWithSceneGraphPriority(keyListener_, this);
    }
    keyListener_->setEnabled(enabled);
}

LayerColor* LayerColor::create() { return create(Color4B(0, 0, 0, 0)); }

LayerColor* LayerColor::create(const Color4B& color) {
    auto* l = new LayerColor();
    l->initWithColor(color);
    return l;
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* l = new LayerColor();
    l->initWithColor(color, width, height);
    return l;
}

bool LayerColor::initWithColor(const Color4B& color) {
    const Size s = Director::getInstance()->getWinSize();
    return initWithColor(color, s.width, s.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    Layer::init();
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    // Must follow Layer::init, which sets the window size.
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::draw(Renderer& renderer, const Mat4& transform, uint32_t flags) {
    const Size& s = getContentSize();
    // Corners run lower-left, lower-right, upper-left, upper-right.
    const float xs[4] = {0, s.width, 0, s.width};
    const float ys[4] = {0, 0, s.height, s.height};
    const Color3B& c = getColor();
    const uint8_t o = getOpacity();
    for (int i = 0; i < 4; ++i) {
        float out[3];
        transform.transformPoint(xs[i], ys[i], 0, out);
        Vertex& v = quad_[i];
        v.x = out[0];
        v.y = out[1];
        v.z = out[2];
        // Colour is premultiplied to suit the default blend: 200 at opacity 128 is stored as 100.
        v.r = uint8_t(c.r * o / 255);
        v.g = uint8_t(c.g * o / 255);
        v.b = uint8_t(c.b * o / 255);
        v.a = o;
        v.u = 0;
        v.v = 0;
    }
    static const ProgramRef kDefault;
    renderer.submitQuads(getGlobalZOrder(), "", kDefault, blend_, quad_, 1);
}

}  // namespace eng
