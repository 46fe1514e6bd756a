/*
 * Turns a screen name into a scene and hands it to the director, as the first scene or as a
 * replacement with or without a fade. Both entry points build first and go to the director only
 * with a scene in hand, so a failed build leaves the display as it was. A new screen needs a case
 * in both switches, the one that builds and the one that names it for the log.
 */
#include "shell/Navigation.h"

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Transition.h"
#include "hexasort/HexaSort_PlayArea.h"
#include "popit/PAPopIt.h"
#include "shell/MainScreen.h"
#include "shell/SplaceScreen.h"
#include "tangram/BubbleJigsaw.h"
#include "tangram/LvlBblTangram.h"
#include "trade/Trade.h"
#include "woodblock/QEV_Play_Area_New.h"

using namespace eng;

namespace Navigation {

namespace {

const char* nameOf(Screen screen) {
    switch (screen) {
        case Screen::Splash: return "splash";
        case Screen::Hub: return "hub";
        case Screen::Trade: return "trade";
        case Screen::PopIt: return "pop-it";
        case Screen::TangramPacks: return "tangram packs";
        case Screen::TangramLevel: return "tangram level";
        case Screen::HexaSort: return "hexa sort";
        case Screen::WoodBlock: return "wood block";
    }
    // Reached only by a value outside the listed cases.
    return "unknown";
}

}  // namespace

Scene* build(Screen screen) {
    // Stays null for a value without a case, which then ends in the same log line as a failed
    // createScene.
    Scene* scene = nullptr;
    switch (screen) {
        case Screen::Splash: scene = SplaceScreen::createScene(); break;
        case Screen::Hub:
            scene = MainScreen::createScene();
            // While the hub shows, the wood block's level file is read on the
            // side, and the backgrounds of the games it opens, too large for
            // the atlas, are decoded and get their textures.
            QEV_Play_Area_New::readLevelFileAhead();
            // This is asked for on every hub build, before the caller gets the scene to show.
            Director::getInstance()->getRenderer()->prefetch(
                {"QEV_PA_Bg.png", "pop_it_bg.png", "HexaSort_BG1.png", "bg_pa.png"});
            break;
        case Screen::Trade: scene = Trade::createScene(); break;
        case Screen::PopIt: scene = PAPopIt::createScene(); break;
        case Screen::TangramPacks: scene = LvlBblTangram::createScene(); break;
        case Screen::TangramLevel: scene = BubbleJigsaw::createScene(); break;
        case Screen::HexaSort: scene = HexaSort_PlayArea::createScene(); break;
        case Screen::WoodBlock: scene = QEV_Play_Area_New::createScene(); break;
    }
    if (!scene) eng::logWarning("Navigation: the %s screen could not be built; staying where we are", nameOf(screen));
    return scene;
}

void start(Screen screen) {
    // Only the first scene goes through runWithScene; later moves use replaceScene in open.
    if (Scene* scene = build(screen)) Director::getInstance()->runWithScene(scene);
}

void open(Screen screen, float seconds, const Color3B& colour) {
    // The new scene is built while the old one is still running, so its set-up sees the shared
    // globals before the old scene has left.
    Scene* next = build(screen);
    if (!next) return;
    Director* director = Director::getInstance();
    if (seconds > 0.0f) {
        director->replaceScene(TransitionFade::create(seconds, next, colour));
    } else {
        director->replaceScene(next);
    }
}

}  // namespace Navigation
