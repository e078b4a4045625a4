// The owning pointer through which the game holds reference-counted objects,
// and the `create` function its own classes offer.
//
// An IntrusivePtr owns one reference to the object while it holds it: it
// retains on taking an object and releases on letting go. A class that puts
// QK_CREATE_FUNC(Class) in its body gets `Class::create(args...)`, which
// returns the new object held only by the pointer (nothing goes to the
// autorelease pool), or an empty pointer when the class's `init(args...)`
// fails.
#pragma once

#include <compare>
#include <concepts>
#include <cstddef>
#include <functional>
#include <utility>

#include "engine/base/Assert.h"
#include "engine/base/Ref.h"

template <class T>
class IntrusivePtr {
public:
    IntrusivePtr() = default;
    IntrusivePtr(std::nullptr_t) {}
    IntrusivePtr(T* ptr) { reset(ptr); }
    IntrusivePtr(const IntrusivePtr& other) { reset(other._ptr); }
    IntrusivePtr(IntrusivePtr&& other) noexcept : _ptr(std::exchange(other._ptr, nullptr)) {}
    // A pointer to a derived class converts to one to its base.
    template <class U>
    requires std::convertible_to<U*, T*> IntrusivePtr(const IntrusivePtr<U>& other) { reset(other.ptr()); }

    // Virtual so that a pointer may be destroyed through a base reference.
    virtual ~IntrusivePtr() { reset(nullptr); }

    IntrusivePtr& operator=(const IntrusivePtr& other) {
        reset(other._ptr);
        return *this;
    }
    IntrusivePtr& operator=(IntrusivePtr&& other) noexcept {
        if (this != &other) {
            T* old = std::exchange(_ptr, std::exchange(other._ptr, nullptr));
            if (old) old->release();
        }
        return *this;
    }
    IntrusivePtr& operator=(T* ptr) {
        reset(ptr);
        return *this;
    }

    // Retains the new object before releasing the old one, so an object that
    // is reached only through the old pointer stays alive while it is taken.
    void reset(T* ptr) {
        if (ptr == _ptr) return;
        if (ptr) ptr->retain();
        if (_ptr) _ptr->release();
        _ptr = ptr;
    }

    T* operator->() const {
        ENGINE_ASSERT(_ptr);
        return _ptr;
    }
    T& operator*() const {
        ENGINE_ASSERT(_ptr);
        return *_ptr;
    }
    T* ptr() const { return _ptr; }
    explicit operator bool() const { return _ptr != nullptr; }

    friend bool operator==(const IntrusivePtr& a, const IntrusivePtr& b) { return a._ptr == b._ptr; }
    friend bool operator==(const IntrusivePtr& a, std::nullptr_t) { return a._ptr == nullptr; }
    friend bool operator==(const IntrusivePtr& a, const T* b) { return a._ptr == b; }
    // Ordered by address, so pointers can key ordered maps.
    friend std::strong_ordering operator<=>(const IntrusivePtr& a, const IntrusivePtr& b) {
        return std::compare_three_way{}(a._ptr, b._ptr);
    }

private:
    T* _ptr = nullptr;
};

template <class T>
struct std::hash<IntrusivePtr<T>> {
    std::size_t operator()(const IntrusivePtr<T>& p) const noexcept { return std::hash<T*>{}(p.ptr()); }
};

// Gives a class `static IntrusivePtr<Type> create(args...)`: a new Type held
// only by the result, then `init(args...)`; a failed init deletes the object
// and gives an empty pointer. Inside the class, so protected constructors and
// `init` overloads are reachable.
#define QK_CREATE_FUNC(Type)                                       \
    template <class... Args>                                       \
    static IntrusivePtr<Type> create(Args&&... args) {             \
        IntrusivePtr<Type> result(new Type());                     \
        result->release();                                         \
        if (!result->init(std::forward<Args>(args)...)) return {}; \
        return result;                                             \
    }
