// A frame driver for action tests: nodes on an action manager of the test's
// own, stepped with a fixed frame time; probe actions that write each start,
// update and stop into one log; and a pool that is emptied after every frame
// as the Director's is, so that an action the manager lets go is freed at once
// (removal mistakes then show up as use-after-free under AddressSanitizer).
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/2d/ActionInstant.h"
#include "engine/2d/ActionInterval.h"
#include "engine/2d/ActionManager.h"
#include "engine/2d/Node.h"
#include "engine/base/AutoreleasePool.h"

namespace testsupport {

using Log = std::vector<std::string>;

// A node that can be made directly and says when it is destroyed.
class ActionNode : public engine::Node {
public:
    ActionNode() = default;
    ~ActionNode() override {
        if (destroyed) *destroyed = true;
    }
    bool* destroyed = nullptr;
};

// Progress as the log shows it: "0", "0.25", "1".
inline std::string progressText(float t) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(t));
    return text;
}

// An interval action that logs "name t" at every update, "name+" at start and
// "name-" at stop; `onUpdate` runs after the log line.
class Probe : public engine::ActionInterval {
public:
    static Probe* create(Log* log, std::string name, float duration,
                         std::function<void(float)> onUpdate = nullptr) {
        auto* probe = new Probe(log, std::move(name), std::move(onUpdate));
        probe->initWithDuration(duration);
        probe->autorelease();
        return probe;
    }
    Probe* clone() const override { return create(_log, _name, _duration, _onUpdate); }
    Probe* reverse() const override { return create(_log, _name + "'", _duration, _onUpdate); }
    void startWithTarget(engine::Node* target) override {
        ActionInterval::startWithTarget(target);
        _log->push_back(_name + "+");
    }
    void stop() override {
        _log->push_back(_name + "-");
        ActionInterval::stop();
    }
    void update(float t) override {
        _log->push_back(_name + " " + progressText(t));
        if (_onUpdate) _onUpdate(t);
    }

private:
    Probe(Log* log, std::string name, std::function<void(float)> onUpdate)
        : _log(log), _name(std::move(name)), _onUpdate(std::move(onUpdate)) {}

    Log* _log;
    std::string _name;
    std::function<void(float)> _onUpdate;
};

// Logs its name when it runs.
inline engine::CallFunc* mark(Log* log, const std::string& name) {
    return engine::CallFunc::create([log, name] { log->push_back(name); });
}

class ActionDriver : public testing::Test {
protected:
    static constexpr float kFrame = 0.25f;

    ActionDriver() : manager(new engine::ActionManager()) { node = makeNode(); }
    ~ActionDriver() override {
        // Entries hold their nodes and nodes hold the manager: the actions go
        // first so that both can end.
        manager->removeAllActions();
        for (ActionNode* made : nodes) {
            if (made->isRunning()) made->onExit();
            made->release();
        }
        pool.clear();
        manager->release();
    }

    // A running node on the test's manager, held by the test until the end.
    ActionNode* makeNode(bool running = true) {
        auto* made = new ActionNode();
        made->setActionManager(manager);
        if (running) made->onEnter();
        nodes.push_back(made);
        return made;
    }
    // One frame: the manager's step, then the pool is emptied.
    void frame(float dt = kFrame) {
        manager->update(dt);
        pool.clear();
    }
    // The log since the last call, entries joined by ", ".
    std::string take() {
        std::string joined;
        for (const std::string& line : log)
            joined += (joined.empty() ? "" : ", ") + line;
        log.clear();
        return joined;
    }
    // Whether the manager holds the node (it has an entry).
    static bool filed(const engine::Node* target) { return target->getReferenceCount() > 1; }

    Log log;
    engine::AutoreleasePool pool{"action test pool"};
    engine::ActionManager* manager;
    std::vector<ActionNode*> nodes;
    ActionNode* node;
};

}  // namespace testsupport
