#include "tangram/LvlBblTangram.h"

eng::Scene* LvlBblTangram::createScene() {
    eng::Scene* scene = eng::Scene::create();
    auto* layer = new LvlBblTangram();
    if (layer->init()) scene->addChild(layer);
    return scene;
}

bool LvlBblTangram::init() { return initPlaceholder("Bubble tangram packs", 0.0f, true); }
