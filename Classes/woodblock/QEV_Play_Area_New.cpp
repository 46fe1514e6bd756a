#include "woodblock/QEV_Play_Area_New.h"

eng::Scene* QEV_Play_Area_New::createScene() {
    eng::Scene* scene = eng::Scene::create();
    auto* layer = new QEV_Play_Area_New();
    if (layer->init()) scene->addChild(layer);
    return scene;
}

bool QEV_Play_Area_New::init() { return initPlaceholder("Wood block", 0.2f, false); }
