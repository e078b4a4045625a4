/*
 * Tests the static node-event hooks of the ScriptEngineManager singleton: with no engine they
 * return quietly, and with an engine set, sendNodeEvent forwards even when the engine reports a
 * call from script, while sendNodeEventChecked forwards only when it does not.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/base/ScriptEngineManager.h"

using namespace engine;

namespace {

// Pushes each event it is sent onto a vector the test owns; the public calledFromScript flag is
// what isCalledFromScript returns, so a test can flip it between calls.
class RecordingScriptEngine : public ScriptEngineProtocol {
public:
    explicit RecordingScriptEngine(std::vector<NodeScriptEvent>* heard) : _heard(heard) {}
    void sendNodeEvent(Node*, NodeScriptEvent event) override { _heard->push_back(event); }
    bool isCalledFromScript() const override { return calledFromScript; }
    bool calledFromScript = false;

private:
    std::vector<NodeScriptEvent>* _heard;
};

TEST(ScriptEngineManagerTest, WithoutAnEngineHooksDoNothing) {
    // Drops any manager left by earlier tests, so getInstance starts with no engine.
    ScriptEngineManager::destroyInstance();
    EXPECT_EQ(ScriptEngineManager::getInstance()->getScriptEngine(), nullptr);
    ScriptEngineManager::sendNodeEvent(nullptr, NodeScriptEvent::kOnEnter);
    ScriptEngineManager::sendNodeEventChecked(nullptr, NodeScriptEvent::kOnExit);
    ScriptEngineManager::destroyInstance();
    ScriptEngineManager::destroyInstance();  // twice: nothing left to free
}

TEST(ScriptEngineManagerTest, ARegisteredEngineHearsEventsExceptThoseFromScript) {
    std::vector<NodeScriptEvent> heard;
    auto* engine = new RecordingScriptEngine(&heard);
    ScriptEngineManager::getInstance()->setScriptEngine(engine);
    ScriptEngineManager::sendNodeEvent(nullptr, NodeScriptEvent::kOnEnter);
    engine->calledFromScript = true;
    ScriptEngineManager::sendNodeEventChecked(nullptr, NodeScriptEvent::kCleanup);
    ScriptEngineManager::sendNodeEvent(nullptr, NodeScriptEvent::kOnExit);
    EXPECT_EQ(heard, (std::vector<NodeScriptEvent>{NodeScriptEvent::kOnEnter, NodeScriptEvent::kOnExit}));
    ScriptEngineManager::destroyInstance();  // deletes the engine (LeakSanitizer checks)
}

}  // namespace
