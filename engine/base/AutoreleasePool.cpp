#include "engine/base/AutoreleasePool.h"

#include <cstddef>

#include "engine/base/Assert.h"
#include "engine/base/PoolManager.h"
#include "engine/base/Ref.h"

namespace engine {

namespace {
constexpr std::size_t kReservedObjects = 150;
}  // namespace

AutoreleasePool::AutoreleasePool(const std::string& name) : _name(name) {
    _managedObjectArray.reserve(kReservedObjects);
    _spareArray.reserve(kReservedObjects);
    PoolManager::getInstance()->push(this);
}

AutoreleasePool::~AutoreleasePool() {
    clear();
    PoolManager* manager = PoolManager::getInstance();
    ENGINE_ASSERT_MSG(manager->getCurrentPool() == this, "pools are destroyed in reverse order of creation");
    manager->pop();
}

void AutoreleasePool::addObject(Ref* object) {
    _managedObjectArray.push_back(object);
}

void AutoreleasePool::clear() {
    // The pending list moves into a local first, so releases that autorelease
    // further objects append to a fresh list that this clear does not touch.
    std::vector<Ref*> releasing;
    releasing.swap(_spareArray);
    releasing.swap(_managedObjectArray);
    for (Ref* object : releasing) {
        object->release();
    }
    releasing.clear();
    // A clear nested inside a release may have parked its storage here; the
    // local's storage is the one kept.
    _spareArray.swap(releasing);
}

}  // namespace engine
