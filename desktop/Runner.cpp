#include "Runner.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "Display.h"
#include "Folders.h"
#include "Say.h"
#include "engine/core/image/Image.h"
#include "engine/core/text/TextLayout.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Device.h"
#include "engine/platform/SdlMixerAudio.h"
#include "engine/render/EglHeadlessContext.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/SdlWindowContext.h"

namespace desktop {
namespace fs = std::filesystem;

namespace {

constexpr double kFrame = 1.0 / 60.0;
/// Without a display and without a script: a picture this often.
constexpr double kFallbackShotSeconds = 2.0;

/// The design is stretched over the whole device screen, so a picture of the
/// game has the frame's shape, not the design's.
/// Headless pictures: the frame scaled so that its longer side is this long.
constexpr int kPictureLongSide = 1024;

void frameShape(int frameWidth, int frameHeight, double scale, int& w, int& h) {
    w = std::max(1, int(std::lround(frameWidth * scale)));
    h = std::max(1, int(std::lround(frameHeight * scale)));
}

/// The largest window of the frame's shape that fits the usable screen area
/// (never larger than the frame itself).
void fitWindow(int frameWidth, int frameHeight, int& w, int& h) {
    double scale = std::min(1.0, double(kPictureLongSide) / std::max(frameWidth, frameHeight));
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 40)
        scale = std::min({1.0, double(usable.w) / frameWidth, double(usable.h - 40) / frameHeight});
    frameShape(frameWidth, frameHeight, scale, w, h);
}

/// Headless runs open no browser: addresses and vibrations are printed.
class HeadlessDevice final : public eng::DeviceBackend {
public:
    explicit HeadlessDevice(std::function<void()> onExit) : onExit_(std::move(onExit)) {}
    void vibrate(float seconds) override { say("ombrel: vibrate %.2f s", double(seconds)); }
    void openURL(const std::string& url) override { say("ombrel: open %s", url.c_str()); }
    void exitApp() override {
        if (onExit_) onExit_();
    }

private:
    std::function<void()> onExit_;
};

}  // namespace

Runner::Runner(Options options) : options_(std::move(options)) {}

Runner::~Runner() {
    if (game_) game_->shutdown();
    host_.reset();
    game_.reset();
    eng::Device::setBackend(nullptr);
    eng::Audio::getInstance().setBackend(nullptr);
    renderer_.reset();
    context_.reset();
}

int Runner::run() {
    if (options_.dataDir.empty()) {
        std::string warning;
        options_.dataDir = userDataFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), warning);
        if (!warning.empty()) std::fprintf(stderr, "ombrel: %s\n", warning.c_str());
    }
    std::error_code ec;
    fs::create_directories(options_.dataDir, ec);
    // Said once, first: the game's own file errors follow.
    if (!options_.assetDir.empty()) {
        const std::string problem = assetFolderProblem(options_.assetDir);
        if (!problem.empty()) std::fprintf(stderr, "ombrel: %s\n", problem.c_str());
    }
    if (const std::string problem = dataFolderProblem(options_.dataDir); !problem.empty())
        std::fprintf(stderr, "ombrel: %s\n", problem.c_str());
    if (std::string error; !options_.scriptFile.empty() && !readScriptFile(options_.scriptFile, script_, error)) {
        std::fprintf(stderr, "ombrel: %s\n", error.c_str());
        return 2;
    }
    if (!options_.headless) {
        std::string why;
        if (openVideo(why)) {
            int w = 0, h = 0;
            fitWindow(options_.frameWidth, options_.frameHeight, w, h);
            context_ = eng::SdlWindowContext::create("Ombrel", w, h);
            if (!context_)
                why = std::string("a window could not be made on the ") + SDL_GetCurrentVideoDriver() +
                      " display (said above)";
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
        if (!context_) {
            if (options_.shotsDir.empty()) options_.shotsDir = options_.dataDir + "/screens";
            std::fprintf(stderr,
                         "ombrel: no display available (%s); running headless instead "
                         "(a screenshot every %g s in %s)\n",
                         why.c_str(), kFallbackShotSeconds, options_.shotsDir.c_str());
            options_.headless = true;
            fallback_ = true;
        }
    }
    if (options_.headless) {
        int w = 0, h = 0;
        frameShape(options_.frameWidth, options_.frameHeight,
                   double(kPictureLongSide) / std::max(options_.frameWidth, options_.frameHeight), w, h);
        context_ = eng::EglHeadlessContext::create(w, h);
        if (!context_) {
            std::fprintf(stderr, "ombrel: no OpenGL ES 2.0 available, even headless\n");
            return 1;
        }
    }
    renderer_ = std::make_unique<eng::GLRenderer>(eng::Size(kDesignWidth, kDesignHeight));
    game_ = makeGameBridge();
    installPlatform();
    if (!game_->start(options_, *renderer_)) {
        std::fprintf(stderr, "ombrel: the game did not start\n");
        return 1;
    }
    return options_.headless ? runHeadless() : runWindow();
}

void Runner::installPlatform() {
    // Sound through SDL2_mixer in a window; a headless run stays silent (the recorder).
    if (!options_.headless) eng::Audio::getInstance().setBackend(std::make_unique<eng::SdlMixerAudio>());
    if (options_.headless) eng::Device::setBackend(std::make_unique<HeadlessDevice>([this] { leaving_ = true; }));
    else eng::Device::setBackend(std::make_unique<eng::DesktopDevice>([this] { leaving_ = true; }));
    HostHooks hooks;
    hooks.enterBackground = [this] { game_->enterBackground(); };
    hooks.enterForeground = [this] { game_->enterForeground(); };
    hooks.leaveApp = [this] { leaving_ = true; };
    host_ = std::make_unique<DesktopHost>(options_, HostCallbacks::game(), hooks);
    host_->install();
}

void Runner::drawHostOverlay() {
    const std::string text = host_->overlay();
    if (text.empty()) return;
    eng::Vertex v[4];
    const float p[4][2] = {{0, 0}, {kDesignWidth, 0}, {0, kDesignHeight}, {kDesignWidth, kDesignHeight}};
    for (int i = 0; i < 4; ++i) {
        v[i].x = p[i][0];
        v[i].y = p[i][1];
        v[i].r = 10;
        v[i].g = 10;
        v[i].b = 20;
        v[i].a = 255;
    }
    renderer_->submitQuads(1e9f, "", eng::ProgramRef{}, eng::BlendFunc::premultiplied(), v, 1);
    eng::TextRun run;
    run.fontFile = eng::resolveAssetPath("Jellee-Roman.ttf");
    if (run.fontFile.empty()) run.fontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    run.fontSize = 48;
    run.text = text + "\n(desktop host)";
    run.color = eng::Color4B(255, 255, 255, 255);
    const eng::Size box = eng::measureText(run);
    eng::Mat4 at;
    at.m[12] = std::floor((kDesignWidth - box.width) / 2);
    at.m[13] = std::floor((kDesignHeight - box.height) / 2);
    renderer_->submitText(1e9f, run, at, 255);
}

void Runner::beginFrame(int pixelWidth, int pixelHeight, const FrameFit& view) {
    renderer_->resetStats();
    // GL counts rows from the bottom.
    renderer_->beginFrame(context_->screenFramebuffer(), pixelWidth, pixelHeight, view.x,
                          pixelHeight - view.y - view.height, view.width, view.height, eng::Color4F(0, 0, 0, 1));
}

void Runner::frame(double dt, int pixelWidth, int pixelHeight, const FrameFit& view, bool draw) {
    host_->update(dt);
    if (!draw) {
        // Nothing is drawn; the tree is visited only when it changed since
        // its last visit, so images and glyphs still enter the atlas in the
        // order every frame would meet them and the pictures stay the same.
        renderer_->setDiscarding(true);
        game_->frame(dt, *renderer_);
        renderer_->setDiscarding(false);
        return;
    }
    beginFrame(pixelWidth, pixelHeight, view);
    game_->frame(dt, *renderer_);
    drawHostOverlay();
    renderer_->endFrame();
}

void Runner::redraw(int pixelWidth, int pixelHeight) {
    beginFrame(pixelWidth, pixelHeight, FrameFit{0, 0, pixelWidth, pixelHeight});
    game_->redraw(*renderer_);
    drawHostOverlay();
    renderer_->endFrame();
}

bool Runner::writeShot(const std::string& name, const std::string& expect) {
    if (options_.shotsDir.empty()) return false;
    ++shotsAsked_;
    std::error_code ec;
    fs::create_directories(options_.shotsDir, ec);
    const int w = context_->pixelWidth(), h = context_->pixelHeight();
    const std::vector<uint8_t> px = renderer_->readFramebuffer(context_->screenFramebuffer(), w, h);
    const std::string path = (fs::path(options_.shotsDir) / name).string();
    if (px.empty()) {
        std::fprintf(stderr, "ombrel: cannot read the frame back for \"%s\"\n", path.c_str());
        ++shotsFailed_;
        return false;
    }
    // The screen is opaque; write it so (alpha from blending is not the picture).
    std::vector<uint8_t> opaque(px);
    for (size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 255;
    const bool ok = eng::writePng(path, w, h, opaque.data(), true);
    // What the picture shows: the game's screen and its popups, and what the host lays over it.
    std::string shows = game_->describeScreen();
    if (const char* cover = host_->coverName()) shows += std::string("/") + cover;
    if (ok) say("ombrel: screenshot %s (%s)", path.c_str(), shows.c_str());
    else ++shotsFailed_;
    if (!expect.empty() && shows != expect) {
        std::fprintf(stderr, "ombrel: %s shows %s, not %s\n", path.c_str(), shows.c_str(), expect.c_str());
        ++shotsWrong_;
    }
    return ok;
}

void Runner::playEvent(const ScriptEvent& e) {
    switch (e.kind) {
        case ScriptEvent::Kind::Tap:
            game_->touchBegan(e.x0, e.y0);
            actionDone("a touch");
            game_->touchEnded(e.x0, e.y0);
            actionDone("a touch");
            break;
        case ScriptEvent::Kind::Key:
            game_->keyReleased(e.keyCode);
            actionDone("a key");
            break;
        case ScriptEvent::Kind::Background:
            game_->enterBackground();
            actionDone("the trip to the background");
            break;
        case ScriptEvent::Kind::Foreground:
            game_->enterForeground();
            actionDone("the return to the foreground");
            break;
        case ScriptEvent::Kind::Drag:  // played frame by frame in runHeadless
        case ScriptEvent::Kind::Shot:
        case ScriptEvent::Kind::Quit: break;
    }
}

void Runner::actionDone(const char* what) {
    // A second save splits the action's keys over files a power cut can separate.
    if (const int saves = saves_.actionEnded(); saves > 1) {
        std::fprintf(stderr, "ombrel: %.2f s: %s saved the settings %d times\n", now_, what, saves);
        ++actionsSavingTwice_;
    }
}

int Runner::runHeadless() {
    double length = options_.seconds;
    if (length < 0) length = script_.events.empty() ? 10.0 : script_.endTime() + kFrame;
    const int w = context_->pixelWidth(), h = context_->pixelHeight();
    say("ombrel: headless run of %.2f s at %d x %d", length, w, h);

    struct ActiveDrag {
        const ScriptEvent* e;
        double started;
    };
    std::vector<ActiveDrag> drags;
    std::vector<const ScriptEvent*> shots;
    size_t next = 0;
    double now = 0;
    bool quit = false;
    // Only the frames a picture is taken of are drawn; the others advance the
    // game just the same, far faster than real time.
    const bool lastShot = !options_.shotsDir.empty() && script_.events.empty() && !fallback_;
    const long shotEvery = long(kFallbackShotSeconds / kFrame + 0.5);
    const long frames = long(length / kFrame + 0.5);
    long ran = 0, drawn = 0;
    bool lastDrawn = false;
    const auto started = std::chrono::steady_clock::now();
    for (long n = 0; n <= frames && !quit; ++n) {
        now = double(n) * kFrame;
        now_ = now;
        // Events due by this frame, in script order.
        shots.clear();
        while (next < script_.events.size() && script_.events[next].time <= now + 1e-9) {
            const ScriptEvent& e = script_.events[next++];
            if (host_->covering() && e.kind != ScriptEvent::Kind::Shot && e.kind != ScriptEvent::Kind::Quit) {
                say("ombrel: %.2f s: the host covers the game; line %d is dropped", now, e.line);
            } else if (e.kind == ScriptEvent::Kind::Drag) {
                game_->touchBegan(e.x0, e.y0);
                actionDone("a touch");
                drags.push_back({&e, now});
            } else if (e.kind == ScriptEvent::Kind::Shot) {
                shots.push_back(&e);
            } else if (e.kind == ScriptEvent::Kind::Quit) {
                quit = true;
            } else {
                playEvent(e);
            }
        }
        for (auto it = drags.begin(); it != drags.end();) {
            const ScriptEvent& e = *it->e;
            const double t = e.duration > 0 ? std::min(1.0, (now - it->started) / e.duration) : 1.0;
            const float x = float(e.x0 + (e.x1 - e.x0) * t), y = float(e.y0 + (e.y1 - e.y0) * t);
            if (now > it->started) game_->touchMoved(x, y);
            actionDone("a touch");
            if (t >= 1.0) {
                game_->touchEnded(e.x1, e.y1);
                actionDone("a touch");
                it = drags.erase(it);
            } else {
                ++it;
            }
        }
        const bool periodicShot = fallback_ && script_.events.empty() && n > 0 && n % shotEvery == 0;
        const bool draw = !shots.empty() || periodicShot || (lastShot && (n == frames || quit));
        // The headless picture has the frame's shape: the design fills it.
        frame(n > 0 ? kFrame : 0.0, w, h, FrameFit{0, 0, w, h}, draw);
        actionDone("a frame");
        ++ran;
        if (draw) ++drawn;
        lastDrawn = draw;
        for (const ScriptEvent* s : shots) writeShot(s->name, s->expect);
        if (periodicShot) {
            char name[32];
            std::snprintf(name, sizeof name, "at-%02ds.png", int(now + 0.5));
            writeShot(name);
        }
        if (game_->wantsToQuit() || leaving_) {
            say("ombrel: the game left at %.2f s", now);
            break;
        }
    }
    if (lastShot) {
        if (!lastDrawn) redraw(w, h);
        writeShot("last.png");
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const double simulated = double(ran > 0 ? ran - 1 : 0) * kFrame;
    std::printf("ombrel: %.2f s of game time in %.3f s (%.0f x real time), %ld of %ld frames drawn\n", simulated, wall,
                wall > 0 ? simulated / wall : 0.0, drawn, ran);
    // A run asked for pictures it did not leave, or that show another screen than
    // the script says, is a failed run, whatever else went right.
    if (shotsWrong_ > 0)
        std::fprintf(stderr, "ombrel: %d of %d screenshots show another screen than the script says\n", shotsWrong_,
                     shotsAsked_);
    if (shotsFailed_ > 0)
        std::fprintf(stderr, "ombrel: %d of %d screenshots were not written\n", shotsFailed_, shotsAsked_);
    if (actionsSavingTwice_ > 0)
        std::fprintf(stderr, "ombrel: %d input events or frames saved the settings more than once\n",
                     actionsSavingTwice_);
    return shotsWrong_ > 0 || shotsFailed_ > 0 || actionsSavingTwice_ > 0 ? 1 : 0;
}

void Runner::toBackground(const char* why) {
    game_->enterBackground();
    logVolumes(why, "the game is in the background");
}

void Runner::toForeground(const char* why) {
    game_->enterForeground();
    logVolumes(why, "the game is back in the foreground");
}

void Runner::logVolumes(const char* why, const char* what) {
    const eng::Audio& audio = eng::Audio::getInstance();
    say("ombrel: %s: %s (music volume %.2f, effects volume %.4f)", why, what, double(audio.getBackgroundMusicVolume()),
        double(audio.getEffectsVolume()));
}

int Runner::runWindow() {
    auto* window = static_cast<eng::SdlWindowContext*>(context_.get())->window();
    bool fingerDown = false;
    bool running = true;
    bool minimized = false;
    // The picture keeps the frame's shape in a window of any size; the mouse
    // maps back through the same fit (in window points, which a high-density
    // screen's pixels may outnumber). A press on a bar touches nothing.
    auto toDesignAt = [&](int x, int y, float& dx, float& dy) {
        int w = 1, h = 1;
        SDL_GetWindowSize(window, &w, &h);
        const FrameFit fit = fitFrame(options_.frameWidth, options_.frameHeight, w, h);
        return desktop::toDesign(fit, x, y, kDesignWidth, kDesignHeight, dx, dy);
    };
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    while (running) {
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            float x = 0, y = 0;
            switch (ev.type) {
                case SDL_QUIT:
                    // Closing the window leaves the app, which first goes to the background.
                    if (!minimized) toBackground("the window closes");
                    running = false;
                    break;
                case SDL_MOUSEBUTTONDOWN:
                    // While the host's video or review covers the game, the game gets no touches.
                    if (ev.button.button == SDL_BUTTON_LEFT && !fingerDown && !host_->covering() &&
                        toDesignAt(ev.button.x, ev.button.y, x, y)) {
                        fingerDown = true;
                        game_->touchBegan(x, y);
                    }
                    break;
                case SDL_MOUSEMOTION:
                    if (fingerDown) {
                        toDesignAt(ev.motion.x, ev.motion.y, x, y);  // held to the picture's edge
                        game_->touchMoved(x, y);
                    }
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (ev.button.button == SDL_BUTTON_LEFT && fingerDown) {
                        fingerDown = false;
                        toDesignAt(ev.button.x, ev.button.y, x, y);
                        game_->touchEnded(x, y);
                    }
                    break;
                case SDL_KEYUP:
                    if (host_->covering()) break;
                    if (ev.key.keysym.sym == SDLK_ESCAPE || ev.key.keysym.sym == SDLK_BACKSPACE ||
                        ev.key.keysym.sym == SDLK_AC_BACK)
                        game_->keyReleased(kBackKeyCode);
                    break;
                case SDL_WINDOWEVENT:
                    if (ev.window.event == SDL_WINDOWEVENT_MINIMIZED && !minimized) {
                        minimized = true;
                        toBackground("the window is minimised");
                    } else if ((ev.window.event == SDL_WINDOWEVENT_RESTORED ||
                                ev.window.event == SDL_WINDOWEVENT_SHOWN) &&
                               minimized) {
                        minimized = false;
                        toForeground("the window is restored");
                    }
                    break;
                default: break;
            }
        }
        if (!running) break;
        const auto now = Clock::now();
        double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        dt = std::min(dt, 0.1);  // a stall (a dragged window) is not a jump in game time
        const int pw = context_->pixelWidth(), ph = context_->pixelHeight();
        frame(dt, pw, ph, fitFrame(options_.frameWidth, options_.frameHeight, pw, ph));
        if (game_->wantsToQuit() || leaving_) break;
        if (!minimized) context_->present();
        // Keep to about 60 frames a second when the swap does not wait for the display.
        const auto spent = Clock::now() - now;
        const auto budget = std::chrono::duration<double>(kFrame);
        if (spent < budget) std::this_thread::sleep_for(budget - spent);
    }
    return 0;
}

}  // namespace desktop
