/*
 * Steps the actions of nodes from one flat list of targets, while the action slots themselves live
 * on each node. A node also stores its index in that list, so finding its entry needs no search.
 * Removal during a pass only nulls slots and entries, because the loops in update walk by index;
 * the gaps are closed once those loops have passed.
 */
#include "engine/core/ActionManager.h"

#include <algorithm>

#include "engine/core/Action.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"

namespace eng {

// Cancels and releases what is left without calling stop. Setting the index to -1 makes a later
// removal on a surviving node return early.
ActionManager::~ActionManager() {
    for (Node* t : targets_) {
        if (!t) continue;
        for (auto& slot : t->actions_)
            if (slot.action) {
                slot.action->cancel();
                slot.action->release();
            }
        t->actions_.clear();
        t->actionTargetIndex_ = -1;
    }
}

void ActionManager::addAction(Action* action, Node* target) {
    if (!action || !target) return;
    action->retain();
    if (target->actionTargetIndex_ < 0) {
        target->actionTargetIndex_ = int64_t(targets_.size());
        targets_.push_back(target);
    }
    // The slot is filled before start runs, so a lookup by tag made from within start already
    // finds the action.
    target->actions_.push_back({action, frame_});
    action->start(target, action);
}

void ActionManager::removeAt(Node* target, size_t index) {
    Action* a = target->actions_[index].action;
    if (!a) return;
    // The slot is emptied before stop runs, so a nested removal from a stop callback meets null
    // and cannot release the action twice.
    target->actions_[index].action = nullptr;
    target->actionsHaveGaps_ = true;
    a->cancel();
    if (a->isRunning()) a->stop();
    a->release();
}

void ActionManager::compactTarget(Node* target) {
    if (!target->actionsHaveGaps_) return;
    auto& list = target->actions_;
    list.erase(std::remove_if(list.begin(), list.end(), [](const Node::ActionSlot& s) { return s.action == nullptr; }),
               list.end());
    target->actionsHaveGaps_ = false;
}

void ActionManager::dropTarget(Node* target) {
    if (target->actionTargetIndex_ < 0) return;
    const auto idx = size_t(target->actionTargetIndex_);
    // The entry is nulled, not erased: erasing would shift the other nodes away from their stored
    // indexes and upset a running update.
    if (idx < targets_.size() && targets_[idx] == target) targets_[idx] = nullptr;
    target->actionTargetIndex_ = -1;
    targetsHaveGaps_ = true;
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    if (!target || target->actionTargetIndex_ < 0) return;
    auto& list = target->actions_;
    for (size_t i = 0; i < list.size(); ++i) removeAt(target, i);
    // For the node being stepped, the slots stay as nulls; update compacts the list and drops the
    // node after its inner loop.
    if (target != current_) {
        list.clear();
        target->actionsHaveGaps_ = false;
        dropTarget(target);
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (!target || target->actionTargetIndex_ < 0) return;
    auto& list = target->actions_;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].action && list[i].action->getTag() == tag) {
            removeAt(target, i);
            break;
        }
    if (target != current_) compactTarget(target);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (!target) return nullptr;
    for (auto& s : target->actions_)
        if (s.action && s.action->getTag() == tag) return s.action;
    return nullptr;
}

size_t ActionManager::targetCount() const {
    size_t n = 0;
    for (Node* t : targets_)
        if (t && !t->actions_.empty()) ++n;
    return n;
}

void ActionManager::update(float dt) {
    updating_ = true;
    // The count is read once, so a node that joins during the pass waits for the next one.
    for (size_t i = 0, n = targets_.size(); i < n; ++i) {
        Node* target = targets_[i];
        if (!target || !target->isRunning()) continue;
        // A callback may give up the last other reference to the node, whose slots are still being
        // read.
        target->retain();
        current_ = target;
        auto& list = target->actions_;
        // list may grow while stepping; new entries carry this frame's number
        // and wait for the next frame.
        for (size_t j = 0; j < list.size(); ++j) {
            Action* a = list[j].action;
            if (!a || list[j].addedFrame == frame_) continue;
            a->retain();
            a->step(dt);
            // The step may have removed this action, so the slot must still hold it before the
            // list's reference is released here.
            if (!a->isCancelled() && a->isDone() && j < list.size() && list[j].action == a) {
                list[j].action = nullptr;
                target->actionsHaveGaps_ = true;
                a->stop();
                a->release();
            }
            a->release();
        }
        current_ = nullptr;
        compactTarget(target);
        if (list.empty()) dropTarget(target);
        target->release();  // may delete the node; its destructor finds nothing left here
    }
    updating_ = false;
    if (targetsHaveGaps_) {
        targets_.erase(std::remove(targets_.begin(), targets_.end(), nullptr), targets_.end());
        // Erasing shifts entries: from [A, null, C], C moves from 2 to 1. Without the new index,
        // dropTarget would not find C.
        for (size_t i = 0; i < targets_.size(); ++i) targets_[i]->actionTargetIndex_ = int64_t(i);
        targetsHaveGaps_ = false;
    }
}

}  // namespace eng
