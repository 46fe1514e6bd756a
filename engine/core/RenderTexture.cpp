/*
 * Brackets drawing into an off-screen target owned by the renderer, keeping only its id and the
 * renderer that issued it. The target is created at the first begin, and end() queues the matching
 * command.
 */
#include "engine/core/RenderTexture.h"

#include <cmath>

#include "engine/core/Director.h"
#include "engine/core/Log.h"

namespace eng {

RenderTexture* RenderTexture::create(int width, int height) {
    auto* rt = new RenderTexture();
    const float f = Director::getInstance()->getContentScaleFactor();
    rt->setContentSize(Size(float(width), float(height)));
    rt->pixelWidth_ = int(std::lround(width * f));
    rt->pixelHeight_ = int(std::lround(height * f));
    // A bad size is only logged; the node is still returned, without a target.
    if (width <= 0 || height <= 0) logPriority(kLogError, "ombrel", "RenderTexture: bad size %dx%d", width, height);
    return rt;
}

RenderTexture::~RenderTexture() {
    // The id is destroyed only while the director still uses the renderer that made it; otherwise
    // the stored pointer is not followed.
    if (target_ && renderer_)
        if (Director* d = Director::instanceIfExists())
            if (d->getRenderer() == renderer_) renderer_->destroyRenderTarget(target_);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    Renderer* rend = Director::getInstance()->getRenderer();
    // An id means nothing to another renderer, so it is forgotten and a new target made.
    if (rend != renderer_) {
        renderer_ = rend;
        target_ = 0;
    }
    if (!target_ && pixelWidth_ > 0 && pixelHeight_ > 0)
        target_ = renderer_->createRenderTarget(pixelWidth_, pixelHeight_);
    active_ = true;
    renderer_->beginRenderTarget(getGlobalZOrder(), target_, Color4F(r, g, b, a));
}

void RenderTexture::end() {
    if (!active_ || !renderer_) return;
    active_ = false;
    renderer_->endRenderTarget(getGlobalZOrder(), target_);
}

}  // namespace eng
