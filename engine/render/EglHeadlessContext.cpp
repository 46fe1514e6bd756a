/*
 * Creates an OpenGL ES 2 context that needs no window, with a texture-backed framebuffer standing
 * in for the screen. create() takes the shared display, makes a context current on the calling
 * thread and builds the framebuffer, which stays bound on return. A failed step gives a null
 * pointer, and whatever the object already holds is released by its destructor.
 */
#include "engine/render/EglHeadlessContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <cstdio>
#include <cstdlib>

#include "engine/core/Log.h"

namespace eng {
namespace {

void contextLog(const char* what, unsigned code) {
    logPriority(kLogError, "ombrel", "headless GL: %s (0x%04X)", what, code);
}

/// One display for the process; contexts come and go, the display stays.
EGLDisplay sharedDisplay() {
    // The initializer runs once, so a failure is remembered as well: later calls get
    // EGL_NO_DISPLAY without another attempt.
    static EGLDisplay display = [] {
        EGLDisplay d = EGL_NO_DISPLAY;
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay) d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (d == EGL_NO_DISPLAY) {
            // Without the platform extension Mesa still picks surfaceless from the environment.
            setenv("EGL_PLATFORM", "surfaceless", 0);
            // The final 0 passed to setenv keeps an EGL_PLATFORM value that is already set.
            d = eglGetDisplay(EGL_DEFAULT_DISPLAY);
        }
        if (d == EGL_NO_DISPLAY) {
            contextLog("no surfaceless EGL display", unsigned(eglGetError()));
            return EGL_NO_DISPLAY;
        }
        EGLint major = 0, minor = 0;
        if (!eglInitialize(d, &major, &minor)) {
            contextLog("eglInitialize failed", unsigned(eglGetError()));
            return EGL_NO_DISPLAY;
        }
        return d;
    }();
    return display;
}

}  // namespace

std::unique_ptr<EglHeadlessContext> EglHeadlessContext::create(int pixelWidth, int pixelHeight) {
    if (pixelWidth <= 0 || pixelHeight <= 0) return nullptr;
    EGLDisplay display = sharedDisplay();
    if (display == EGL_NO_DISPLAY) return nullptr;
    // eglCreateContext makes a context for whichever API is bound to the thread, so this must come
    // first.
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        contextLog("no OpenGL ES API", unsigned(eglGetError()));
        return nullptr;
    }
    // Surface type 0 asks for no surface support; left out, it would default to window support,
    // which a surfaceless display may not offer.
    const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_SURFACE_TYPE, 0, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    eglChooseConfig(display, configAttribs, &config, 1, &count);
    const EGLint contextAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    // count stays 0 when no config matches; the null config then works only where EGL allows
    // contexts without one.
    EGLContext context =
        eglCreateContext(display, count > 0 ? config : EGLConfig(nullptr), EGL_NO_CONTEXT, contextAttribs);
    if (context == EGL_NO_CONTEXT) {
        contextLog("eglCreateContext failed", unsigned(eglGetError()));
        return nullptr;
    }
    // From here on self owns the context, so each early return destroys it.
    std::unique_ptr<EglHeadlessContext> self(new EglHeadlessContext());
    self->display_ = display;
    self->context_ = context;
    self->width_ = pixelWidth;
    self->height_ = pixelHeight;
    if (!self->makeCurrent()) {
        contextLog("eglMakeCurrent failed", unsigned(eglGetError()));
        return nullptr;
    }

    // The screen: an RGBA texture behind a framebuffer (GLES 2.0 has no RGBA8 renderbuffer).
    GLuint texture = 0, framebuffer = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The default minifying filter expects mipmaps, which this texture lacks, and ES 2.0 requires
    // edge clamping for sizes that are not powers of two.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The null pointer only allocates storage; the pixels are undefined until something is drawn
    // or cleared.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, pixelWidth, pixelHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // Stored before the status test so that the destructor also deletes them when the framebuffer
    // is incomplete.
    self->colorTexture_ = texture;
    self->framebuffer_ = framebuffer;
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        contextLog("screen framebuffer incomplete", status);
        return nullptr;
    }
    glViewport(0, 0, pixelWidth, pixelHeight);
    return self;
}

EglHeadlessContext::~EglHeadlessContext() {
    if (!context_) return;
    if (makeCurrent()) {
        // GL names belong to a context, so deleting them while another is current could hit that
        // one's objects.
        GLuint fb = framebuffer_, tex = colorTexture_;
        if (fb) glDeleteFramebuffers(1, &fb);
        if (tex) glDeleteTextures(1, &tex);
    }
    // A context that is still current is only marked for destruction, so it is released first.
    // This leaves the thread with no current context; another one must be made current again
    // before further GL calls.
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display_, context_);
}

bool EglHeadlessContext::makeCurrent() {
    return eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_TRUE;
}

}  // namespace eng
