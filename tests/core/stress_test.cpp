// A seeded storm of touches, actions and timers that add, remove, stop and
// reschedule one another. It asserts nothing but survival: under the
// sanitizer build any use of a freed node, action or listener fails it.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/testing/Stage.h"

using namespace eng;

namespace {

// Runs a scene for 3000 frames while callbacks change the very things that are calling them. spawn
// gives a new sprite touch, action and timer callbacks that lead to mischief, which makes one
// random change to the tree, actions, timers or input switch and may spawn more. pool holds
// references so that pick returns living nodes, attached or not; the test drops the older half now
// and then. calls counts the changes, so a run in which little happened fails.
struct Storm {
    Scene* scene = nullptr;
    std::vector<RefPtr<Node>> pool;  // nodes the storm may pick (kept alive)

    // Both bounds of randomInt are included, hence the size less 1. The result may be the very
    // node whose callback is running.
    Node* pick() {
        if (pool.empty()) return nullptr;
        return pool[size_t(randomInt(0, int(pool.size()) - 1))].get();
    }

    long calls = 0;
    // Runs inside a callback of self, and several cases can drop references to it. Nothing after
    // the switch touches self; keep it that way. Of the ten equally likely values, 9 does nothing.
    void mischief(Node* self) {
        ++calls;
        switch (randomInt(0, 9)) {
            case 0: self->removeFromParent(); break;
            case 1:
                if (Node* o = pick()) o->stopAllActions();
                break;
            case 2: self->stopAllActions(); break;
            case 3:
                if (Node* o = pick()) o->unscheduleAllCallbacks();
                break;
            case 4: spawn(self); break;
            case 5:
                if (Node* o = pick()) o->removeAllChildrenWithCleanup(true);
                break;
            case 6: self->setLocalZOrder(randomInt(-3, 3)); break;
            case 7:
                // Only a node without a parent is put back, because adding one that still has a
                // parent is refused.
                if (Node* o = pick())
                    if (!o->getParent() && o != scene) scene->addChild(o);
                break;
            // Turns input off one time in four. Touches cannot reach mischief while it is off, so
            // an action or timer has to turn it on again.
            case 8: Director::getInstance()->getEventDispatcher()->setEnabled(randomInt(0, 3) != 0); break;
            default: break;
        }
    }

    void spawn(Node* parent) {
        // Checked before adding, so the pool can reach 301 nodes but no more.
        if (pool.size() > 300) return;
        auto* n = Sprite::create();
        n->setContentSize(Size(float(randomInt(10, 300)), float(randomInt(10, 300))));
        n->setPosition(float(randomInt(0, 768)), float(randomInt(0, 1024)));
        parent->addChild(n, randomInt(-2, 2));
        pool.push_back(n);
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(randomInt(0, 1) == 1);
        // The callbacks hold a plain pointer. A counted one would let the node keep itself alive
        // through its own listener.
        l->onTouchBegan = [this, n](Touch* t, Event*) {
            // The bounding box is in the parent's coordinates, so the touch is converted to them
            // first. A node without a parent compares with the world position as it is.
            if (!n->getBoundingBox().containsPoint(n->getParent() ? n->getParent()->convertToNodeSpace(t->getLocation())
                                                                  : t->getLocation()))
                return false;
            mischief(n);
            return true;
        };
        l->onTouchEnded = [this, n](Touch*, Event*) { mischief(n); };
        n->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, n);
        // From 0 to 0.3 s; 0 brings in actions that take no time.
        const float d = 0.05f * float(randomInt(0, 6));
        // The first mischief may stop this sequence or remove its node while the sequence is still
        // running.
        n->runAction(Sequence::create(DelayTime::create(d), CallFunc::create([this, n] { mischief(n); }),
                                      EaseBackOut::create(ScaleTo::create(d, 1.2f)),
                                      CallFunc::create([this, n] { mischief(n); })));
        if (randomInt(0, 2) == 0)
            n->runAction(RepeatForever::create(Sequence::create(RotateBy::create(0.1f, 30), CallFunc::create([this, n] {
                                                                    if (randomInt(0, 20) == 0) mischief(n);
                                                                }))));
        // The interval runs from 0 to 0.5 s, and one call in five does mischief.
        n->schedule(
            [this, n](float) {
                if (randomInt(0, 4) == 0) mischief(n);
            },
            0.1f * float(randomInt(0, 5)), "storm");
        if (randomInt(0, 3) == 0) n->runAction(Sequence::create(DelayTime::create(0.2f), RemoveSelf::create()));
    }
};

TEST(StressTest, StormOfMutationsSurvives) {
    Stage stage(99);
    setLogToStderr(false);
    Storm storm;
    storm.scene = Scene::create();
    stage.runScene(storm.scene);
    for (int i = 0; i < 40; ++i) storm.spawn(storm.scene);
    for (int frame = 0; frame < 3000; ++frame) {
        if (randomInt(0, 2) == 0) {
            const Vec2 p(float(randomInt(0, 768)), float(randomInt(0, 1024)));
            // Three ids drawn apart from the event kind, so moves, releases and cancels also come
            // for touches that never began.
            const int id = randomInt(0, 2);
            switch (randomInt(0, 3)) {
                case 0: stage.touchDown(p, id); break;
                case 1: stage.touchMove(p, id); break;
                case 2: stage.touchUp(p, id); break;
                default: stage.touchCancel(p, id); break;
            }
        }
        if (randomInt(0, 10) == 0) storm.spawn(storm.scene);
        // One chance in 201 per frame, about 15 times in the run. Nodes still in the tree live on
        // through their parents, and the shorter pool makes room for new spawns.
        if (randomInt(0, 200) == 0) {
            // Drop the storm's own references now and then so nodes really die.
            storm.pool.erase(storm.pool.begin(), storm.pool.begin() + std::ptrdiff_t(storm.pool.size() / 2));
        }
        stage.step();
    }
    setLogToStderr(true);
    EXPECT_GT(storm.calls, 2000);  // the storm really blew
}

}  // namespace
