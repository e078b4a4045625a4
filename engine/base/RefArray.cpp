/*
 * Implements the RefArray functions over malloc'd memory. refArrayNew allocates the record and
 * zeroed slots, appending retains into a slot the caller reserved, and removal shifts later slots
 * down. Growth doubles through realloc. Freeing releases every object before the memory goes, then
 * nulls the caller's pointer.
 */
#include "engine/base/RefArray.h"

#include <cstdlib>
#include <cstring>

#include "engine/base/Assert.h"
#include "engine/base/Ref.h"

namespace engine {

namespace {

constexpr std::size_t kDefaultCapacity = 7;

void growTo(RefArray* array, std::size_t newMax) {
    ENGINE_ASSERT(newMax <= SIZE_MAX / sizeof(Ref*));
    // realloc may move the block, so arr is replaced only after the result is checked.
    auto* slots = static_cast<Ref**>(std::realloc(array->arr, newMax * sizeof(Ref*)));
    ENGINE_ASSERT(slots != nullptr);
    array->arr = slots;
    array->max = newMax;
}

}  // namespace

RefArray* refArrayNew(std::size_t capacity) {
    if (capacity == 0) capacity = kDefaultCapacity;
    auto* array = static_cast<RefArray*>(std::malloc(sizeof(RefArray)));
    ENGINE_ASSERT(array != nullptr);
    array->num = 0;
    array->max = capacity;
    // calloc zeroes every slot, so unused slots read as null.
    array->arr = static_cast<Ref**>(std::calloc(capacity, sizeof(Ref*)));
    ENGINE_ASSERT(array->arr != nullptr);
    return array;
}

void refArrayFree(RefArray*& array) {
    if (array == nullptr) return;
    refArrayRemoveAllObjects(array);
    std::free(array->arr);
    std::free(array);
    array = nullptr;
}

void refArrayRemoveAllObjects(RefArray* array) {
    // The count drops before each release, so code run by a destructor sees
    // the array without the object being released.
    while (array->num > 0) {
        --array->num;
        Ref* object = array->arr[array->num];
        array->arr[array->num] = nullptr;
        object->release();
    }
}

void refArrayDoubleCapacity(RefArray* array) {
    // Guards max * 2 against wrapping; growTo then checks the byte size.
    ENGINE_ASSERT(array->max <= SIZE_MAX / 2);
    growTo(array, array->max * 2);
}

void refArrayEnsureExtraCapacity(RefArray* array, std::size_t extra) {
    std::size_t needed = static_cast<std::size_t>(array->num) + extra;
    // Doubles until there is room: with num 7, max 7 and extra 1, one doubling gives 14.
    while (array->max < needed) {
        refArrayDoubleCapacity(array);
    }
}

std::int64_t refArrayGetIndexOfObject(const RefArray* array, const Ref* object) {
    // The scan runs from slot 0, so with duplicates the lowest index wins.
    for (std::int64_t i = 0; i < array->num; ++i) {
        if (array->arr[i] == object) return i;
    }
    return -1;
}

bool refArrayContainsObject(const RefArray* array, const Ref* object) {
    return refArrayGetIndexOfObject(array, object) != -1;
}

void refArrayAppendObject(RefArray* array, Ref* object) {
    ENGINE_ASSERT_MSG(static_cast<std::size_t>(array->num) < array->max, "make room before appending");
    // Retained before storing, so the array holds its own reference beside the caller's.
    object->retain();
    array->arr[array->num] = object;
    ++array->num;
}

void refArrayRemoveObjectAtIndex(RefArray* array, std::int64_t index, bool releaseObject) {
    ENGINE_ASSERT(index >= 0 && index < array->num);
    Ref* object = array->arr[index];
    --array->num;
    // Example: num 5, index 1 gives num 4 and behind 3; slots 2 to 4 move to 1 to 3, and slot 4 is
    // cleared.
    std::size_t behind = static_cast<std::size_t>(array->num - index);
    std::memmove(&array->arr[index], &array->arr[index + 1], behind * sizeof(Ref*));
    array->arr[array->num] = nullptr;
    // Last, so a destructor that looks at the array finds it consistent.
    if (releaseObject && object != nullptr) object->release();
}

}  // namespace engine
