// What an embedded script engine offers the engine: nodes, menu items and
// objects tell it about their life through the ScriptEngineManager.
#pragma once

namespace engine {

class Node;

// The node events a script engine hears.
enum class NodeScriptEvent {
    kOnEnter,
    kOnExit,
    kOnEnterTransitionDidFinish,
    kOnExitTransitionDidStart,
    kCleanup,
};

class ScriptEngineProtocol {
public:
    virtual ~ScriptEngineProtocol() = default;

    virtual void sendNodeEvent(Node* node, NodeScriptEvent event) = 0;
    // True while the engine is running script code that called back into C++.
    virtual bool isCalledFromScript() const = 0;
};

}  // namespace engine
