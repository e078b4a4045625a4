// The process-wide stack of autorelease pools; the last pool pushed is the
// current one. Built on first use together with the pool that lives for the
// whole program, "engine autorelease pool".
#pragma once

#include <vector>

namespace engine {

class AutoreleasePool;

class PoolManager {
public:
    static PoolManager* getInstance();
    // Deletes every pool still on the stack (releasing its objects), newest
    // first, then the manager itself.
    static void destroyInstance();

    AutoreleasePool* getCurrentPool() const;

    void push(AutoreleasePool* pool);
    // Removes the newest pool from the stack, whichever it is.
    void pop();

    PoolManager(const PoolManager&) = delete;
    PoolManager& operator=(const PoolManager&) = delete;

private:
    PoolManager();
    ~PoolManager();

    std::vector<AutoreleasePool*> _releasePoolStack;
};

}  // namespace engine
