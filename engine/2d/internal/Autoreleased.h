// The last line of every action's create function: hand the new object's
// first reference to the autorelease pool and return it with its own type.
#pragma once

namespace engine {

template <class T>
T* autoreleased(T* object) {
    object->autorelease();
    return object;
}

}  // namespace engine
