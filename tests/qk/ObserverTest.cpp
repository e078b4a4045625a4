/*
 * Tests ObServer, a list of callbacks keyed by int id. pushevent calls the entries in ascending id
 * order, and add with an id already present replaces that entry. Lock counts nest, and events
 * pushed while any lock is held are dropped for good. Listeners may add or remove entries while
 * being called, and an empty function or an unlock without a lock stops on an assertion.
 */
#include "qk/Observer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Empty struct used only as the list's first template argument.
struct Counter {};
using Listeners = ObServer<Counter, std::function<void(int)>>;

TEST(ObServer, CallsInAscendingIdOrderAndAddReplacesTheEntry) {
    Listeners list;
    std::vector<std::string> calls;
    list.add(30, [&](int v) { calls.push_back("30:" + std::to_string(v)); });
    list.add(10, [&](int v) { calls.push_back("10:" + std::to_string(v)); });
    list.add(20, [&](int) { calls.push_back("20 first"); });
    list.add(20, [&](int) { calls.push_back("20 second"); });
    // Removing an id that is not there is a no-op.
    list.remove(99);
    list.pushevent(7);
    // 20 was added twice and only the second function runs; order comes from the ids, not from
    // insertion.
    EXPECT_EQ(calls, (std::vector<std::string>{"10:7", "20 second", "30:7"}));

    calls.clear();
    list.remove(20);
    list.pushevent(8);
    EXPECT_EQ(calls, (std::vector<std::string>{"10:8", "30:8"}));
}

TEST(ObServer, ALockedListDropsEventsAndNeverReplaysThem) {
    Listeners list;
    std::vector<int> values;
    list.add(1, [&](int v) { values.push_back(v); });
    list.lock();
    list.lock();
    list.pushevent(1);
    // Two locks need two unlocks: event 2 arrives while one lock still holds and is dropped like
    // event 1.
    list.unlock();
    list.pushevent(2);
    list.unlock();
    EXPECT_TRUE(values.empty());
    list.pushevent(3);
    EXPECT_EQ(values, std::vector<int>{3});
}

// What listener 20 does to the list while it is being called, with the ids
// called in that pass. The listeners capture a large buffer so their
// std::function lives on the heap, where AddressSanitizer sees a call into a
// destroyed entry.
struct ChangeCase {
    const char* name;
    std::function<void(Listeners&, std::vector<int>&)> change;
    std::vector<int> called;
};

TEST(ObServer, ListenersMayChangeTheListDuringANotification) {
    auto record = [](std::vector<int>& calls, int id) {
        return [&calls, id, padding = std::string(64, 'p')](int) { calls.push_back(id); };
    };
    const ChangeCase cases[] = {
        {"removes itself", [](Listeners& l, std::vector<int>&) { l.remove(20); }, {10, 20, 30}},
        {"removes the next entry", [](Listeners& l, std::vector<int>&) { l.remove(30); }, {10, 20}},
        {"removes an earlier entry", [](Listeners& l, std::vector<int>&) { l.remove(10); }, {10, 20, 30}},
        {"adds above its id: called in this pass",
         [&](Listeners& l, std::vector<int>& calls) { l.add(25, record(calls, 25)); },
         {10, 20, 25, 30}},
        {"adds below its id: not called",
         [&](Listeners& l, std::vector<int>& calls) { l.add(5, record(calls, 5)); },
         {10, 20, 30}},
        {"replaces itself",
         [&](Listeners& l, std::vector<int>& calls) { l.add(20, record(calls, 21)); },
         {10, 20, 30}},
        {"removes everything",
         [](Listeners& l, std::vector<int>&) {
             l.remove(10);
             l.remove(20);
             l.remove(30);
         },
         {10, 20}},
    };
    // Each case gets a fresh list; 20 is added last so its place in the pass comes from its id
    // alone.
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Listeners list;
        std::vector<int> calls;
        list.add(10, record(calls, 10));
        list.add(30, record(calls, 30));
        list.add(20, [&, padding = std::string(64, 'p')](int) {
            calls.push_back(20);
            // The change runs inside the pass after 20 is recorded; per the cases, higher ids
            // still present are reached, a new entry above 20 is reached too, and a new function
            // under id 20 waits for the next pass.
            c.change(list, calls);
        });
        list.pushevent(0);
        EXPECT_EQ(calls, c.called);
    }
}

TEST(ObServerDeathTest, AnEmptyFunctionAndAnUnbalancedUnlockStop) {
    Listeners list;
    EXPECT_DEATH(list.add(1, nullptr), "function, function add, file .*qk/Observer.h");
    // Unlock without a lock drives the counter below zero and trips the assertion.
    EXPECT_DEATH(list.unlock(), "_lockCounter >= 0, function unlock, file .*qk/Observer.h");
}

}  // namespace
