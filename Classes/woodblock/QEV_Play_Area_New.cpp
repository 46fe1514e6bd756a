#include "woodblock/QEV_Play_Area_New.h"

#include "GLES-Render.h"
#include "engine/core/Director.h"
#include "engine/core/Label.h"
#include "engine/core/Log.h"
#include "engine/core/Transition.h"
#include "shell/Globals.h"
#include "shell/MainScreen.h"

using namespace eng;

eng::Scene* QEV_Play_Area_New::createScene() {
    QEV_Play_Area_New* layer = create();
    if (!layer) return MainScreen::createScene();
    Scene* scene = Scene::create();
    scene->addChild(layer, 0);
    return scene;
}

QEV_Play_Area_New* QEV_Play_Area_New::create() {
    auto* layer = new QEV_Play_Area_New();
    if (!layer->init()) {
        eng::logPriority(eng::kLogError, "ombrel", "wood-block scene not built: %s; back to the hub", layer->Build_Error.c_str());
        // Nobody holds the half-built layer: its timers and listeners go,
        // and the release pool frees it with the nodes it made.
        layer->cleanup();
        Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(layer, true);
        return nullptr;
    }
    return layer;
}

QEV_Play_Area_New::QEV_Play_Area_New() = default;
QEV_Play_Area_New::~QEV_Play_Area_New() = default;

bool QEV_Play_Area_New::init() {
    if (!Layer::init()) return false;
    // Stand-in until the build lands: the game's name and the way back.
    setName("Wood block");
    Label* title = Label::createWithTTF("Wood block", "Jellee-Roman.ttf", 56);
    const Size win = Director::getInstance()->getWinSize();
    title->setPosition(win.width / 2, win.height / 2);
    addChild(title, 0);
    Director::getInstance()->getEventDispatcher()->setEnabled(true);
    setKeypadEnabled(true);
    return true;
}

void QEV_Play_Area_New::draw(eng::Renderer& renderer, const eng::Mat4& transform, uint32_t flags) {
    Layer::draw(renderer, transform, flags);
}

void QEV_Play_Area_New::onKeyReleased(eng::KeyCode code, eng::Event*) {
    if (code != KeyCode::Back || isScheduled("Leave_To_Hub")) return;
    scheduleOnce([](float) {}, 10, "Leave_To_Hub");
    Director::getInstance()->replaceScene(TransitionFade::create(0.2f, MainScreen::createScene()));
}
