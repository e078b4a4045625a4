// One shared program state per program, so that every node drawing with a
// program holds the same state and their draws can batch. The cache holds
// the only reference of each state it made; nodes retain what they keep.
#pragma once

#include <unordered_map>

#include "engine/base/Ref.h"

namespace engine {

class GLProgram;
class GLProgramState;

class GLProgramStateCache {
public:
    static GLProgramStateCache* getInstance();
    // The Director's purge calls it; the states the cache held go with it
    // unless a node still retains them.
    static void destroyInstance();

    // The shared state of `program`, made on first request.
    GLProgramState* getGLProgramState(GLProgram* program);
    void removeAllGLProgramState();

private:
    GLProgramStateCache() = default;
    ~GLProgramStateCache();

    std::unordered_map<GLProgram*, GLProgramState*> _states;
};

}  // namespace engine
