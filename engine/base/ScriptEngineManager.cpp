/*
 * Keeps one lazily created holder that owns at most one script engine. The static send functions
 * look the holder up through getInstance, so they also create it on first use. Destroying the
 * holder deletes its engine through the destructor.
 */
#include "engine/base/ScriptEngineManager.h"

namespace engine {

namespace {
ScriptEngineManager* s_instance = nullptr;
}

ScriptEngineManager* ScriptEngineManager::getInstance() {
    if (!s_instance) s_instance = new ScriptEngineManager();
    return s_instance;
}

void ScriptEngineManager::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

ScriptEngineManager::~ScriptEngineManager() {
    removeScriptEngine();
}

void ScriptEngineManager::setScriptEngine(ScriptEngineProtocol* scriptEngine) {
    // Returning early keeps the engine already held from being deleted and then stored again.
    if (scriptEngine == _scriptEngine) return;
    removeScriptEngine();
    _scriptEngine = scriptEngine;
}

void ScriptEngineManager::removeScriptEngine() {
    delete _scriptEngine;
    _scriptEngine = nullptr;
}

void ScriptEngineManager::sendNodeEvent(Node* node, NodeScriptEvent event) {
    if (ScriptEngineProtocol* engine = getInstance()->_scriptEngine) engine->sendNodeEvent(node, event);
}

void ScriptEngineManager::sendNodeEventChecked(Node* node, NodeScriptEvent event) {
    ScriptEngineProtocol* engine = getInstance()->_scriptEngine;
    if (engine && !engine->isCalledFromScript()) engine->sendNodeEvent(node, event);
}

}  // namespace engine
