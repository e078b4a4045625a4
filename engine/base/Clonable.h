// The interface of engine objects that can be copied: actions, and later the
// sprite frames and animations they show. A clone is a new, independent object
// of the same type and parameters.
#pragma once

namespace engine {

class Clonable {
public:
    virtual ~Clonable() = default;
    // A new, autoreleased copy, or null when the object has none to give.
    virtual Clonable* clone() const = 0;
};

}  // namespace engine
