#include "shell/AppDelegate.h"

#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/core/Log.h"
#include "engine/platform/Audio.h"
#include "engine/platform/SettingsStore.h"
#include "shell/Globals.h"
#include "shell/NativeAdNetwork.h"
#include "shell/Navigation.h"

namespace {

/// Owns the application object from the start-up hook on. A plain pointer:
/// the object lives until the process ends, past every static destructor.
AppDelegate* gStartupApplication = nullptr;

}  // namespace

extern "C" void ombrel_app_init(JNIEnv* /*env*/) {
    eng::logPriority(eng::kLogDebug, "main", "ombrel_app_init: creating the application");
    AppDelegate* earlier = gStartupApplication;
    gStartupApplication = new AppDelegate();
    delete earlier;
}

AppDelegate* startupApplication() { return gStartupApplication; }

AppDelegate::AppDelegate() = default;

AppDelegate::~AppDelegate() { eng::Audio::getInstance().end(); }

void AppDelegate::initGLContextAttrs() {
    eng::GLContextAttrs attrs;
    attrs.redBits = 8;
    attrs.greenBits = 8;
    attrs.blueBits = 8;
    attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    attrs.multisamplingCount = 0;
    eng::GLView::setGLContextAttrs(attrs);
}

bool AppDelegate::applicationDidFinishLaunching() {
    eng::Director* director = eng::Director::getInstance();
    eng::GLView* view = director->getOpenGLView();
    if (!view) {
        view = eng::GLView::create("Ombrel");
        director->setOpenGLView(view);
    }
    view->setDesignResolutionSize(designResolutionSize.width, designResolutionSize.height,
                                  eng::ResolutionPolicy::ExactFit);
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 60);

    // Only the frame height decides the device class.
    const eng::Size frame = view->getFrameSize();
    isAndroid = true;
    if (frame.height >= 2000) {
        isiPhoneX = true;
        Scale_XY = 0.63f;
    } else {
        isIphone = true;
        Scale_XY = isiPhoneX ? 0.63f : 0.76f;
    }

    // What the launch stores (the reward network order, the splash's
    // defaults) goes to disk in one save before the first frame.
    const eng::SettingsStore::FlushBatch oneSave;
    NativeAdNetwork::getInstance();
    NativeAdNetwork::AndroidRewardAdLoad();
    NativeAdNetwork::Check_Which_Target_Version();

    Navigation::start(Screen::Splash);
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    eng::Director* director = eng::Director::getInstance();
    director->stopAnimation();
    director->pause();
    eng::Audio::getInstance().setBackgroundMusicVolume(0.0f);
    eng::Audio::getInstance().setEffectsVolume(0.0001f);
}

void AppDelegate::applicationWillEnterForeground() {
    eng::Director* director = eng::Director::getInstance();
    director->startAnimation();
    director->resume();
    if (MUSIC) eng::Audio::getInstance().setBackgroundMusicVolume(0.2f);
    if (SFX) eng::Audio::getInstance().setEffectsVolume(1.0f);
    // A trip the game started itself (video, review, store, exit) brings no app-open ad.
    if (!isAppOpenAdsTrue) {
        NativeAdNetwork::getInstance();
        NativeAdNetwork::App_Open_Ads_Call();
    }
    isAppOpenAdsTrue = false;
}
