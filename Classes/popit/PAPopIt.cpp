#include "popit/PAPopIt.h"

eng::Scene* PAPopIt::createScene() {
    eng::Scene* scene = eng::Scene::create();
    auto* layer = new PAPopIt();
    if (layer->init()) scene->addChild(layer);
    return scene;
}

bool PAPopIt::init() { return initPlaceholder("Pop it", 1.0f, true); }
