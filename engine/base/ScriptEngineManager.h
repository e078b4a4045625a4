// The holder of the one script engine, if any.
//
// This program registers none: every caller asks `getScriptEngine`, gets null
// and skips its script work, and the send functions do nothing.
#pragma once

#include "engine/base/ScriptEngineProtocol.h"

namespace engine {

class ScriptEngineManager {
public:
    // Creates the holder, with no engine, on first use.
    static ScriptEngineManager* getInstance();
    // Deletes the engine (if one is set) and the holder.
    static void destroyInstance();

    // Passes the event to the engine when one is set.
    static void sendNodeEvent(Node* node, NodeScriptEvent event);
    // As `sendNodeEvent`, unless the call came from script code.
    static void sendNodeEventChecked(Node* node, NodeScriptEvent event);

    ScriptEngineProtocol* getScriptEngine() const { return _scriptEngine; }
    // Takes ownership; the previous engine is deleted.
    void setScriptEngine(ScriptEngineProtocol* scriptEngine);
    void removeScriptEngine();

    ScriptEngineManager(const ScriptEngineManager&) = delete;
    ScriptEngineManager& operator=(const ScriptEngineManager&) = delete;

private:
    ScriptEngineManager() = default;
    ~ScriptEngineManager();

    ScriptEngineProtocol* _scriptEngine = nullptr;
};

}  // namespace engine
