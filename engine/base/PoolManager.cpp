#include "engine/base/PoolManager.h"

#include <cstddef>

#include "engine/base/Assert.h"
#include "engine/base/AutoreleasePool.h"

namespace engine {

namespace {
constexpr std::size_t kReservedPools = 10;
PoolManager* s_singleInstance = nullptr;
}  // namespace

PoolManager* PoolManager::getInstance() {
    if (s_singleInstance == nullptr) {
        // The instance is recorded before the default pool is built: the
        // pool's constructor looks the manager up to push itself.
        s_singleInstance = new PoolManager();
        new AutoreleasePool("engine autorelease pool");
    }
    return s_singleInstance;
}

void PoolManager::destroyInstance() {
    delete s_singleInstance;
    s_singleInstance = nullptr;
}

PoolManager::PoolManager() {
    _releasePoolStack.reserve(kReservedPools);
}

PoolManager::~PoolManager() {
    while (!_releasePoolStack.empty()) {
        delete _releasePoolStack.back();
    }
}

AutoreleasePool* PoolManager::getCurrentPool() const {
    ENGINE_ASSERT(!_releasePoolStack.empty());
    return _releasePoolStack.back();
}

void PoolManager::push(AutoreleasePool* pool) {
    _releasePoolStack.push_back(pool);
}

void PoolManager::pop() {
    ENGINE_ASSERT(!_releasePoolStack.empty());
    _releasePoolStack.pop_back();
}

}  // namespace engine
