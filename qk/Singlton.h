// The base of every process-wide game service.
//
// A service derives from Singlton<Service> as its first base and is reached
// through Service::shared(). The first call constructs the one instance (the
// constructor does the cheap set-up) and then runs its `onCreate` hook once,
// where the work that needs other services or a complete object goes. The
// instance lives until process exit, which destroys services in reverse order
// of construction. A service whose constructor is not public befriends
// Singlton<Service>.
#pragma once

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include "engine/base/Assert.h"

template <class T>
class Singlton {
public:
    Singlton(const Singlton&) = delete;
    Singlton& operator=(const Singlton&) = delete;

    // Main thread only: the construction is thread-safe, the hook call is not.
    static T* shared() {
        static T instance;
        static HookState hook = HookState::Pending;
        if (hook != HookState::Done) {
            // Calling shared() of its own class from the hook would run the
            // hook again, for ever.
            if (hook == HookState::Running) reentered();
            hook = HookState::Running;
            instance.onCreate();
            hook = HookState::Done;
        }
        return &instance;
    }

    // Runs once, on the first shared(), after the constructor.
    virtual void onCreate() = 0;

protected:
    Singlton() = default;
    ~Singlton() = default;

private:
    enum class HookState { Pending, Running, Done };

    [[noreturn]] static void reentered() {
        int status = 0;
        std::unique_ptr<char, decltype(&std::free)> name(
            abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status), &std::free);
        const std::string message =
            std::string(name ? name.get() : typeid(T).name()) + "::onCreate called shared() of its own class";
        engine::assertionFailed(__FILE__, "shared", "hook != HookState::Running", message.c_str());
    }
};
