#include "GameBridge.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/Event.h"
#include "engine/core/GLView.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/core/Renderer.h"
#include "engine/core/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"
#include "shell/AppDelegate.h"

namespace desktop {
namespace {

constexpr float kDesignHeight = 1024;

/// The engine's director and view, driven by the runner.
class EngineBridge final : public GameBridge {
public:
    bool start(const Options& options, eng::Renderer& renderer) override {
        if (!options.assetDir.empty()) eng::FileUtils::getInstance().setSearchPaths({options.assetDir});
        eng::SettingsStore::getInstance().setDataDirectory(options.dataDir);
        if (options.hasSeed) eng::seedRandom(options.seed);
        eng::GLView::setDefaultFrameSize(eng::Size(float(options.frameWidth), float(options.frameHeight)));
        eng::Director* d = eng::Director::getInstance();
        d->setRenderer(&renderer);
        // The library loader's start-up hook makes the game's application object.
        ombrel_app_init(nullptr);
        app_ = startupApplication();
        if (!app_) return false;
        app_->initGLContextAttrs();
        const bool ok = app_->applicationDidFinishLaunching();
        if (!d->getOpenGLView()) d->setOpenGLView(eng::GLView::create("Ombrel"));
        eng::drainAutoreleasePool();
        return ok;
    }
    void frame(double dt, eng::Renderer&) override { eng::Director::getInstance()->mainLoop(float(dt)); }
    void redraw(eng::Renderer&) override { eng::Director::getInstance()->drawScene(); }
    void touchBegan(float x, float y) override { touch(eng::EventTouch::EventCode::Began, x, y); }
    void touchMoved(float x, float y) override { touch(eng::EventTouch::EventCode::Moved, x, y); }
    void touchEnded(float x, float y) override { touch(eng::EventTouch::EventCode::Ended, x, y); }
    void keyReleased(int keyCode) override {
        if (eng::GLView* v = view()) {
            v->handleKey(eng::KeyCode(keyCode), true);
            v->handleKey(eng::KeyCode(keyCode), false);
        }
    }
    void enterBackground() override {
        if (app_) app_->applicationDidEnterBackground();
    }
    void enterForeground() override {
        if (app_) app_->applicationWillEnterForeground();
    }
    std::string describeScreen() const override {
        eng::Director* d = eng::Director::instanceIfExists();
        eng::Scene* scene = d ? d->getRunningScene() : nullptr;
        if (!scene) return "no scene";
        std::string out;
        for (eng::Node* child : scene->getChildren()) {
            if (!out.empty()) out += "+";
            out += className(*child);
        }
        return out.empty() ? className(*scene) : out;
    }
    bool wantsToQuit() const override {
        eng::Director* d = eng::Director::instanceIfExists();
        if (!d) return true;
        return d->isEndRequested() || (d->getOpenGLView() && d->getOpenGLView()->isEnded());
    }
    void shutdown() override {
        app_ = nullptr;   // the start-up hook keeps it to the end
        eng::Director::resetInstance();
    }

private:
    static std::string className(const eng::Node& node) {
        const char* mangled = typeid(node).name();
        int status = 0;
        char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
        std::string name = status == 0 && plain ? plain : mangled;
        std::free(plain);
        if (name.rfind("eng::", 0) == 0) name.erase(0, 5);
        return name;
    }
    static eng::GLView* view() {
        eng::Director* d = eng::Director::instanceIfExists();
        return d ? d->getOpenGLView() : nullptr;
    }
    void touch(eng::EventTouch::EventCode code, float x, float y) {
        eng::GLView* v = view();
        if (!v) return;
        const int id = 0;
        const float ys = kDesignHeight - y;   // the view takes design units from the top
        v->handleTouchesInDesign(code, 1, &id, &x, &ys);
    }

    eng::Application* app_ = nullptr;
};

}  // namespace

std::unique_ptr<GameBridge> makeGameBridge() { return std::make_unique<EngineBridge>(); }

}  // namespace desktop
