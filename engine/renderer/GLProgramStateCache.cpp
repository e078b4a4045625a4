/*
 * Keeps one program state per program in a cache created on first use. A lookup returns the stored
 * state, or makes, initialises and stores a new one. Clearing releases the cache's reference to
 * each state.
 */
#include "engine/renderer/GLProgramStateCache.h"

#include "engine/renderer/GLProgramState.h"

namespace engine {

namespace {

GLProgramStateCache* sharedCache = nullptr;

}  // namespace

GLProgramStateCache* GLProgramStateCache::getInstance() {
    if (!sharedCache) sharedCache = new GLProgramStateCache();
    return sharedCache;
}

void GLProgramStateCache::destroyInstance() {
    delete sharedCache;
    sharedCache = nullptr;
}

GLProgramStateCache::~GLProgramStateCache() {
    removeAllGLProgramState();
}

GLProgramState* GLProgramStateCache::getGLProgramState(GLProgram* program) {
    const auto found = _states.find(program);
    if (found != _states.end()) return found->second;
    auto* state = new GLProgramState();
    state->init(program);
    _states.emplace(program, state);
    return state;
}

void GLProgramStateCache::removeAllGLProgramState() {
    // Drops only the cache's own reference; a state a node retained lives on until that node
    // releases it.
    for (const auto& [program, state] : _states)
        state->release();
    _states.clear();
}

}  // namespace engine
