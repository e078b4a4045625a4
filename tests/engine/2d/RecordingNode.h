// Test nodes that write down what happens to them: draws, updates and
// lifecycle hooks, in one shared journal per test.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/2d/Node.h"

namespace testsupport {

using Journal = std::vector<std::string>;

// Stands in for a scene-graph node in tests and logs its name into a shared Journal on each draw,
// and with an "enter " or "exit " prefix on each lifecycle hook, so a test can read the order of
// calls across several nodes. Counters and the last drawn transform and flags are public for
// direct checks, and update, onEnter and onExit still call Node's versions. The Journal is only
// pointed to, so it must outlive the node.
class RecordingNode : public engine::Node {
public:
    RecordingNode(Journal* journal, const std::string& name) : _journal(journal) { setName(name); }

    void draw(engine::Renderer*, const engine::Mat4& transform, std::uint32_t flags) override {
        drawnTransform = transform;
        drawnFlags = flags;
        _journal->push_back(getName());
    }
    void update(float dt) override {
        ++updates;
        Node::update(dt);
    }
    void onEnter() override {
        // Taken before Node::onEnter runs.
        parentRunningAtEnter = getParent() && getParent()->isRunning();
        _journal->push_back("enter " + getName());
        Node::onEnter();
    }
    void onExit() override {
        _journal->push_back("exit " + getName());
        Node::onExit();
    }
    void tick(float) { ++ticks; }

    int updates = 0;
    int ticks = 0;
    bool parentRunningAtEnter = false;
    engine::Mat4 drawnTransform;
    std::uint32_t drawnFlags = 0;

private:
    Journal* _journal;
};

// Drops the reference a test holds.
struct RefDeleter {
    void operator()(engine::Ref* ref) const { ref->release(); }
};
template <class T>
using Owned = std::unique_ptr<T, RefDeleter>;

inline Owned<RecordingNode> makeNode(Journal* journal, const std::string& name) {
    return Owned<RecordingNode>(new RecordingNode(journal, name));
}

}  // namespace testsupport
