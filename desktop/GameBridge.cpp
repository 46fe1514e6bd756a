/*
 * Turns the runner's calls into calls on the engine's director, its view and the game's
 * application object. start() has to come first: it puts folders, seed, frame size and renderer in
 * place before the application launches. Input looks the view up afresh on each call and is
 * dropped when there is none. For logs and scripted runs, the screen is described by walking the
 * running scene's node tree.
 */
#include "GameBridge.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/Event.h"
#include "engine/core/GLView.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/core/Renderer.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/core/io/FileUtils.h"
#include "engine/platform/SettingsStore.h"
#include "hexasort/HexaSort_PlayArea.h"
#include "shell/AppDelegate.h"
#include "woodblock/QEV_Play_Area_New.h"

namespace desktop {
namespace {

constexpr float kDesignHeight = 1024;

/// The engine's director and view, driven by the runner.
class EngineBridge final : public GameBridge {
public:
    bool start(const Options& options, eng::Renderer& renderer) override {
        // An empty asset folder leaves the engine's search paths as they are.
        if (!options.assetDir.empty()) eng::FileUtils::getInstance().setSearchPaths({options.assetDir});
        eng::SettingsStore::getInstance().setDataDirectory(options.dataDir);
        if (options.hasSeed) eng::seedRandom(options.seed);
        // The size is a default for views yet to be made, so it has to be set before the launch,
        // which may create one.
        eng::GLView::setDefaultFrameSize(eng::Size(float(options.frameWidth), float(options.frameHeight)));
        eng::Director* d = eng::Director::getInstance();
        d->setRenderer(&renderer);
        // The library loader's start-up hook makes the game's application object.
        ombrel_app_init(nullptr);
        app_ = startupApplication();
        // Without an application object nothing can be launched, so the start fails here.
        if (!app_) return false;
        app_->initGLContextAttrs();
        const bool ok = app_->applicationDidFinishLaunching();
        // If the launch made no view, one is created here, even when the launch reported failure,
        // so that input has somewhere to go.
        if (!d->getOpenGLView()) d->setOpenGLView(eng::GLView::create("Ombrel"));
        // The launch runs outside the main loop, so the objects it autoreleased are drained here.
        eng::drainAutoreleasePool();
        return ok;
    }
    void frame(double dt, eng::Renderer&) override { eng::Director::getInstance()->mainLoop(float(dt)); }
    void redraw(eng::Renderer&) override { eng::Director::getInstance()->drawScene(); }
    void touchBegan(float x, float y) override { touch(eng::EventTouch::EventCode::Began, x, y); }
    void touchMoved(float x, float y) override { touch(eng::EventTouch::EventCode::Moved, x, y); }
    void touchEnded(float x, float y) override { touch(eng::EventTouch::EventCode::Ended, x, y); }
    // The runner reports a key once; the view gets a pair of calls for it, first with true and
    // then with false, so that handlers of either kind are reached.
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
        // Asking through instanceIfExists() keeps a mere description from creating a director.
        eng::Director* d = eng::Director::instanceIfExists();
        eng::Scene* scene = d ? d->getRunningScene() : nullptr;
        if (!scene) return "no scene";
        std::string out;
        for (eng::Node* child : scene->getChildren()) {
            if (!out.empty()) out += "+";
            out += className(*child);
        }
        // A scene without children is described by its own class.
        if (out.empty()) out = className(*scene);
        std::vector<std::string> popups;
        // Popups are gathered only after all children are named, so they come last: children A and
        // B with a Setting open inside A give "A+B/Setting".
        for (eng::Node* child : scene->getChildren()) collectPopups(*child, true, popups);
        for (const std::string& p : popups) out += "/" + p;
        return out;
    }
    bool wantsToQuit() const override {
        eng::Director* d = eng::Director::instanceIfExists();
        // With no director left there is nothing to run, so the runner is told to stop.
        if (!d) return true;
        return d->isEndRequested() || (d->getOpenGLView() && d->getOpenGLView()->isEnded());
    }
    void shutdown() override {
        app_ = nullptr;  // the start-up hook keeps it to the end
        eng::Director::resetInstance();
    }

private:
    static std::string fullClassName(const eng::Node& node) {
        const char* mangled = typeid(node).name();
        int status = 0;
        // The demangler allocates its result with malloc, so the text is copied into a string and
        // then freed. If it fails, the mangled name is used, and freeing null does nothing.
        char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
        std::string name = status == 0 && plain ? plain : mangled;
        std::free(plain);
        return name;
    }
    static std::string className(const eng::Node& node) {
        std::string name = fullClassName(node);
        // Only a leading namespace is cut, so eng::Scene becomes Scene, while game classes keep
        // their names.
        if (name.rfind("eng::", 0) == 0) name.erase(0, 5);
        return name;
    }
    /// Shown: visible and not scaled to nothing, up to the scene (popups that are
    /// built once wait hidden or at scale 0).
    static bool shown(const eng::Node* node) {
        // Each ancestor is tested too, because a popup that is itself visible at full scale is
        // still unseen inside a hidden layer.
        for (; node; node = node->getParent())
            if (!node->isVisible() || node->getScaleX() == 0 || node->getScaleY() == 0) return false;
        return true;
    }
    /// The open popups under `node`, in the order of the tree: the overlays that are
    /// classes of their own, and the popups the hexa-sort, wood-block and tangram
    /// screens draw inside their layer.
    static void collectPopups(const eng::Node& node, bool top, std::vector<std::string>& out) {
        // A hidden node ends the walk for its whole subtree.
        if (!shown(&node)) return;
        // The overlays that are layers of their own class.
        static const char* const kOverlays[] = {"Setting",    "RateUsPopup", "LCTrade",
                                                "TradeRejct", "LCPopIt",     "LCBblTangram"};
        // Direct children of the scene are left out because describeScreen() has already named
        // them; they would otherwise appear twice.
        if (!top && dynamic_cast<const eng::Layer*>(&node)) {
            const std::string name = fullClassName(node);
            // The names must match exactly, so a class derived from an overlay is not reported.
            for (const char* overlay : kOverlays)
                if (name == overlay) out.push_back(name);
        }
        if (const auto* hexa = dynamic_cast<const HexaSort_PlayArea*>(&node)) {
            // Each pointer is paired with the name to report, which need not be the member's own:
            // winBack appears as levelCompletePopup.
            const std::pair<const eng::Node*, const char*> hexaPopups[] = {
                {hexa->toolInfoPopup, "toolInfoPopup"},   {hexa->unlockPopup, "unlockPopup"},
                {hexa->settingsPopup, "settingsPopup"},   {hexa->winBack, "levelCompletePopup"},
                {hexa->failedPopup, "failedPopup"},       {hexa->boostPopup, "boostPopup"},
                {hexa->noNetworkPopup, "noNetworkPopup"},
            };
            // A pointer may be null, so it is tested before its parents are walked.
            for (const auto& [popup, popupName] : hexaPopups)
                if (popup && shown(popup)) out.push_back(popupName);
        }
        if (const auto* wood = dynamic_cast<const QEV_Play_Area_New*>(&node)) {
            // Each hint on view adds its own entry, so the same name can occur more than once.
            for (const eng::Sprite* hint : wood->Hint_Popup)
                if (hint && shown(hint)) out.push_back("Hint_Popup");
            using W = QEV_Play_Area_New;
            const std::pair<int, const char*> woodPopups[] = {
                {W::Tag_Setting, "Setting_Popup"},
                {W::Tag_Free_Coin, "Free_Coin_Popup"},
                {W::Tag_Out_Of_Time, "Out_Of_Time_Popup"},
                {W::Tag_Level_Failed, "Level_Failed_Popup"},
                {W::Tag_Level_Complete, "Level_Complete_Popup"},
                {W::Tag_Video_Error, "Video_Error_Popup"},
            };
            // These popups are looked up by tag among the play area's direct children; one that is
            // absent is skipped.
            for (const auto& [tag, popupName] : woodPopups)
                if (const eng::Node* popup = wood->getChildByTag(tag); popup && shown(popup)) out.push_back(popupName);
        }
        // The tangram's two popups are known by their panels.
        if (const auto* sprite = dynamic_cast<const eng::Sprite*>(&node)) {
            // The match is on the image's file name, so renaming the picture would drop the popup
            // from the description. Visibility was already checked on entry.
            if (sprite->getTextureFile() == "free_hint_pop.png") out.push_back("hintPopup");
            else if (sprite->getTextureFile() == "skip_lvl_pop.png") out.push_back("skipPopup");
        }
        // A node is handled before its children, so an outer popup is listed ahead of one nested
        // in it.
        for (const eng::Node* child : node.getChildren()) collectPopups(*child, false, out);
    }
    static eng::GLView* view() {
        eng::Director* d = eng::Director::instanceIfExists();
        return d ? d->getOpenGLView() : nullptr;
    }
    void touch(eng::EventTouch::EventCode code, float x, float y) {
        eng::GLView* v = view();
        if (!v) return;
        // The identifier is the same for each event, so began, moved and ended belong to one
        // finger and there is no multi-touch.
        const int id = 0;
        // A point at y = 1000, near the top edge, becomes 24; x needs no change.
        const float ys = kDesignHeight - y;  // the view takes design units from the top
        v->handleTouchesInDesign(code, 1, &id, &x, &ys);
    }

    // Not owned by the bridge. It is null before start() and after shutdown(), which is why the
    // lifecycle calls test it.
    eng::Application* app_ = nullptr;
};

}  // namespace

// Making the bridge touches no engine state; that begins with start().
std::unique_ptr<GameBridge> makeGameBridge() { return std::make_unique<EngineBridge>(); }

}  // namespace desktop
