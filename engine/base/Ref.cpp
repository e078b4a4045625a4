/*
 * Implements the count. Each new object starts at 1 with the next process-wide id, release deletes
 * at 0, and autorelease adds the object to the pool manager's current pool, building the manager
 * on first use.
 */
#include "engine/base/Ref.h"

#include <atomic>

#include "engine/base/Assert.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/PoolManager.h"

namespace engine {

namespace {
// The texture cache's loader thread makes objects (its images) too.
std::atomic<std::uint32_t> s_lastObjectId{0};
}  // namespace

// fetch_add returns the previous value, so the first object gets 0 + 1 = 1; the atomic keeps ids
// unique across threads.
Ref::Ref() : _referenceCount(1), _id(s_lastObjectId.fetch_add(1, std::memory_order_relaxed) + 1) {}

Ref::~Ref() = default;

void Ref::retain() {
    ++_referenceCount;
}

void Ref::release() {
    ENGINE_ASSERT(_referenceCount > 0);
    --_referenceCount;
    if (_referenceCount == 0) {
        delete this;
    }
}

Ref* Ref::autorelease() {
    PoolManager::getInstance()->getCurrentPool()->addObject(this);
    return this;
}

}  // namespace engine
