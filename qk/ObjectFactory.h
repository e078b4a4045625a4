// Creation of nodes and event commands by a text key: the loader builds a
// node from the "type" of its description and an event command from the tag
// of its element. The constructor books the framework's keys; the application
// delegate books the game's at start-up, before the first screen loads. Keys
// are never unbooked.
#pragma once

#include <map>
#include <string>

#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "qk/IntrusivePtr.h"
#include "qk/Singlton.h"

namespace engine {

class Factory : public Singlton<Factory> {
public:
    class IObject : public Ref {
    public:
        ~IObject() override = default;
        // A new object of the creator's class; empty when its init fails.
        virtual IntrusivePtr<Ref> build() = 0;
    };

    // Creates through the class's default creation function: an engine
    // class's autoreleased `T::create()`, or a framework or game class's
    // `T::create()` that returns the only reference in an IntrusivePtr.
    template <class T>
    class Object : public IObject {
    public:
        IntrusivePtr<Ref> build() override { return T::create(); }
    };

    // For classes whose one creation function takes a pointer: created with
    // a null one (a progress timer without its sprite).
    template <class T>
    class ObjectPointer : public IObject {
    public:
        IntrusivePtr<Ref> build() override { return T::create(nullptr); }
    };

    void onCreate() override {}

    // Booking a key twice stops the program.
    template <class T>
    void book(const std::string& key) {
        ENGINE_ASSERT(m_objects.find(key) == m_objects.end());
        m_objects.emplace(key, adopt(new Object<T>()));
    }
    template <class T>
    void book_pointer(const std::string& key) {
        ENGINE_ASSERT(m_objects.find(key) == m_objects.end());
        m_objects.emplace(key, adopt(new ObjectPointer<T>()));
    }

    bool isBooked(const std::string& key) const { return m_objects.find(key) != m_objects.end(); }

    // A new object of the key's class; empty when it failed to initialise or
    // is no T. A key nobody booked is logged and stops the program.
    template <class T>
    IntrusivePtr<T> build(const std::string& key) {
        const auto found = m_objects.find(key);
        const bool isreg = found != m_objects.end();
        if (!isreg) log("Class with key [%s] not registred", key.c_str());
        ENGINE_ASSERT(isreg);
        const IntrusivePtr<Ref> object = found->second->build();
        return IntrusivePtr<T>(dynamic_cast<T*>(object.ptr()));
    }

private:
    Factory();
    friend class Singlton<Factory>;

    // Takes over the creator's first reference.
    static IntrusivePtr<IObject> adopt(IObject* creator) {
        IntrusivePtr<IObject> held(creator);
        creator->release();
        return held;
    }

    std::map<std::string, IntrusivePtr<IObject>> m_objects;
};

}  // namespace engine
