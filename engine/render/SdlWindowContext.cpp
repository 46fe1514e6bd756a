/*
 * Opens a desktop window with a GL context through SDL and holds both in one object. create() does
 * the steps that can fail in order (video subsystem, window, context) and builds the object only
 * when all three exist, so the other methods use window_ and context_ without checks. A failing
 * step logs SDL's error, undoes the steps before it and returns null.
 */
#include "engine/render/SdlWindowContext.h"

#include <SDL.h>

#include <cstdio>

#include "engine/core/Log.h"

namespace eng {
namespace {

void windowLog(const char* what, const char* detail) {
    logPriority(kLogWarn, "ombrel", "window: %s: %s", what, detail);
}

}  // namespace

std::unique_ptr<SdlWindowContext> SdlWindowContext::create(const std::string& title, int width, int height) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        windowLog("no display", SDL_GetError());
        return nullptr;
    }
    // SDL reads the GL attributes when it creates the window, so they have to be set before
    // SDL_CreateWindow.
    SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        windowLog("cannot open a window", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        windowLog("no OpenGL ES 2.0 context", SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    std::unique_ptr<SdlWindowContext> self(new SdlWindowContext());
    self->window_ = window;
    self->context_ = context;
    // Acts on the current context, which is the one SDL_GL_CreateContext has just made current.
    SDL_GL_SetSwapInterval(1);
    return self;
}

// The context goes before its window; the last call matches the SDL_InitSubSystem in create().
SdlWindowContext::~SdlWindowContext() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlWindowContext::makeCurrent() { return SDL_GL_MakeCurrent(window_, context_) == 0; }

void SdlWindowContext::present() { SDL_GL_SwapWindow(window_); }

// Asked anew on each call, as the window can be resized; on a high-DPI screen this can exceed the
// size in points.
int SdlWindowContext::pixelWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int SdlWindowContext::pixelHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

}  // namespace eng
