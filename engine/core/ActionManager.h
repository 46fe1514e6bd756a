#pragma once
// Steps the actions of every node once per frame, before the scheduler.
//
// Actions added during frame N (or between frames N and N + 1) get their
// first step in frame N + 1. Stopping actions at any moment, from any
// callback, is safe: removed actions stay alive until their step returns.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng {

class Action;
class Node;

class ActionManager {
public:
    ActionManager() = default;
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    void addAction(Action* action, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;

    void update(float dt);
    void setFrame(uint64_t frame) { frame_ = frame; }

    /// Nodes that have actions (for tests and benchmarks).
    size_t targetCount() const;

private:
    void removeAt(Node* target, size_t index);
    void compactTarget(Node* target);
    void dropTarget(Node* target);

    std::vector<Node*> targets_;
    bool targetsHaveGaps_ = false;
    Node* current_ = nullptr;  // the node whose actions are being stepped
    bool updating_ = false;
    uint64_t frame_ = 0;
};

}  // namespace eng
