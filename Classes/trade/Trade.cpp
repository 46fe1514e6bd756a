#include "trade/Trade.h"

eng::Scene* Trade::createScene() {
    eng::Scene* scene = eng::Scene::create();
    auto* layer = new Trade();
    if (layer->init()) scene->addChild(layer);
    return scene;
}

bool Trade::init() { return initPlaceholder("Toy trading", 1.0f, true); }
