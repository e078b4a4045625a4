// A growable array of retained Ref pointers, for the scheduler's timer lists
// and the action manager. Plain C-style functions over a malloc'd record:
// the array owns one reference to every object stored in it, grows only by
// doubling and never shrinks; removing keeps the order of the rest.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

class Ref;

struct RefArray {
    std::int64_t num;
    std::size_t max;
    Ref** arr;
};

// Capacity 0 means the default of 7 slots.
RefArray* refArrayNew(std::size_t capacity);
// Releases the stored objects, frees the array and nulls the caller's pointer;
// a null pointer is left alone.
void refArrayFree(RefArray*& array);
// Releases every stored object, the last stored first.
void refArrayRemoveAllObjects(RefArray* array);
void refArrayDoubleCapacity(RefArray* array);
void refArrayEnsureExtraCapacity(RefArray* array, std::size_t extra);
// Index of the first slot holding the object, or -1.
std::int64_t refArrayGetIndexOfObject(const RefArray* array, const Ref* object);
bool refArrayContainsObject(const RefArray* array, const Ref* object);
// Retains and stores the object at the end. The caller makes room first.
void refArrayAppendObject(RefArray* array, Ref* object);
// Removes the slot at index, releasing its object when asked; later slots move
// down one place.
void refArrayRemoveObjectAtIndex(RefArray* array, std::int64_t index, bool releaseObject);

}  // namespace engine
