// A list of listeners keyed by integer id, notified in ascending id order.
//
// `Owner` only names the class the list belongs to; `Function` is the
// std::function type of the listeners. Listeners register under their own
// object id, so one object holds at most one entry per list. A notification
// may add or remove entries, the running one included: an entry added above
// the current id is called in the same pass, one added below is not, and a
// removed entry is not called afterwards. While the list is locked,
// notifications are dropped, not queued.
#pragma once

#include <cstdint>
#include <map>

#include "engine/base/Assert.h"

template <class Owner, class Function>
class ObServer {
public:
    // Replaces an earlier entry with the same id.
    void add(int id, const Function& function) {
        ENGINE_ASSERT(function);
        _listeners[id] = function;
    }
    // Nothing when the id is absent.
    void remove(int id) { _listeners.erase(id); }

    template <class... Args>
    void pushevent(Args&&... args) {
        if (_lockCounter != 0) return;
        auto it = _listeners.begin();
        while (it != _listeners.end()) {
            const int id = it->first;
            // Called through a copy: the listener may remove or replace its
            // own entry while it runs.
            const Function function = it->second;
            function(args...);
            // The map may have changed under the call; continue after the id
            // just called, whatever happened to its entry.
            it = _listeners.upper_bound(id);
        }
    }

    // Calls nest; every lock needs its unlock.
    void lock() {
        ++_lockCounter;
        ENGINE_ASSERT(_lockCounter >= 0);
    }
    void unlock() {
        --_lockCounter;
        ENGINE_ASSERT(_lockCounter >= 0);
    }

private:
    std::int32_t _lockCounter = 0;
    std::map<std::int32_t, Function> _listeners;
};
