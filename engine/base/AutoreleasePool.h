// A list of pending releases. `Ref::autorelease` appends to the current pool;
// `clear` gives up every pending release, in the order they were added.
//
// A pool pushes itself on the pool manager's stack when built and pops itself
// when destroyed, so pools nest: objects autoreleased while an inner pool
// exists go to that pool only. Pools must be destroyed in the reverse order of
// their creation.
#pragma once

#include <string>
#include <vector>

namespace engine {

class Ref;

class AutoreleasePool {
public:
    explicit AutoreleasePool(const std::string& name);
    ~AutoreleasePool();

    AutoreleasePool(const AutoreleasePool&) = delete;
    AutoreleasePool& operator=(const AutoreleasePool&) = delete;

    // No duplicate check and no retain: adding an object twice releases it twice.
    void addObject(Ref* object);
    // Releases each pending object once per time it was added, first added
    // first. Objects autoreleased while this runs wait for the next clear.
    void clear();

    const std::string& getName() const { return _name; }

private:
    std::vector<Ref*> _managedObjectArray;
    std::string _name;
    // Storage handed back and forth with the list above so that a clear every
    // frame does not reallocate.
    std::vector<Ref*> _spareArray;
};

}  // namespace engine
