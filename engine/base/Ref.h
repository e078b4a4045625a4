// The intrusive reference count that every engine and game object lives by.
//
// An object starts with one reference. `retain` and `release` add and drop
// references; the release that drops the last one deletes the object at once.
// `autorelease` hands one pending release to the current autorelease pool,
// which gives it up when the pool is cleared (after every drawn frame).
// Counts are plain integers: an object is used by one thread at a time (the
// main thread, or the texture cache's loader while it decodes a new image).
#pragma once

#include <cstdint>

namespace engine {

class Ref {
public:
    virtual ~Ref();

    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain();
    // Releasing an object whose count is already 0 is a programming error and
    // stops the program.
    void release();
    // Queues one release in the current pool; returns this object so that a
    // create function can autorelease and return in one step.
    Ref* autorelease();

    std::uint32_t getReferenceCount() const { return _referenceCount; }
    // Unique for the life of the process: the first object gets 1, ids are
    // never reused.
    std::uint32_t getObjectId() const { return _id; }

protected:
    Ref();

    std::uint32_t _referenceCount;
    std::uint32_t _id;
};

}  // namespace engine
