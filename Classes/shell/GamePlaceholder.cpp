/*
 * Builds a one-label layer and, on the back key, replaces the running scene with a newly built
 * hub.
 */
#include "shell/GamePlaceholder.h"

#include "engine/core/Director.h"
#include "engine/core/Label.h"
#include "engine/core/Log.h"
#include "engine/core/Transition.h"
#include "shell/Globals.h"
#include "shell/MainScreen.h"

using namespace eng;

bool GamePlaceholder::initPlaceholder(const std::string& gameName, float returnFade, bool ownsPushScene) {
    if (!Layer::init()) return false;
    gameName_ = gameName;
    returnFade_ = returnFade;
    setName(gameName);
    const Size win = Director::getInstance()->getWinSize();
    Label* title = Label::createWithTTF(gameName, "Jellee-Roman.ttf", 56);
    title->setPosition(win.width / 2, win.height / 2);
    addChild(title, 0);
    log("%s is not built yet: back returns to the hub", gameName.c_str());
    if (ownsPushScene) isPushScene = false;
    // The dispatcher belongs to the Director, not to a scene, so it can still be off from the
    // screen that opened this one.
    Director::getInstance()->getEventDispatcher()->setEnabled(true);
    setKeypadEnabled(true);
    return true;
}

void GamePlaceholder::onKeyReleased(KeyCode code, Event*) {
    // Nothing clears leaving_, so a second back press during the fade can't build another hub.
    if (code != KeyCode::Back || leaving_) return;
    leaving_ = true;
    Scene* hub = MainScreen::createScene();
    Director::getInstance()->replaceScene(returnFade_ > 0 ? TransitionFade::create(returnFade_, hub) : hub);
}
