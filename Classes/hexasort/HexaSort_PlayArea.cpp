#include "hexasort/HexaSort_PlayArea.h"

eng::Scene* HexaSort_PlayArea::createScene() {
    eng::Scene* scene = eng::Scene::create();
    auto* layer = new HexaSort_PlayArea();
    if (layer->init()) scene->addChild(layer);
    return scene;
}

bool HexaSort_PlayArea::init() { return initPlaceholder("Hexa sort", 0.5f, false); }
