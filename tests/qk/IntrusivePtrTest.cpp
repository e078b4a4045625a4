/*
 * Checks IntrusivePtr's reference counting on CountedRef objects, whose constructor flag reports
 * deletion: copies, moves, resets, comparisons and the create functions of game classes. Each test
 * makes an object with new, wraps it, and then calls release, so the pointer holds the only
 * reference. It then reads the count to see what each operation added or gave back. Made counts
 * its live instances in a static field, so a test resets that field before relying on it.
 */
#include "qk/IntrusivePtr.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/PoolManager.h"
#include "tests/qk/CountedRef.h"

using qktest::CountedRef;

namespace {

// An object that holds another one, so a pointer can reach the other only
// through it.
class Holder : public CountedRef {
public:
    using CountedRef::CountedRef;
    // Holds a reference to its object for as long as the holder lives, so destroying the holder
    // releases that object.
    IntrusivePtr<CountedRef> held;
};

// A game class made through its create function; `init` fails on request and
// counts the instances that are still alive.
class Made : public CountedRef {
public:
    // The tests below show this giving create() and create(bool, std::string), each routed to the
    // init overload with the same parameters.
    QK_CREATE_FUNC(Made)

    static int alive;
    // Pairs with the constructor's increment, so alive returns to zero only when every instance
    // has been destroyed.
    ~Made() override { --alive; }

    bool initCalled = false;
    std::string label;

protected:
    Made() { ++alive; }
    bool init() {
        initCalled = true;
        return true;
    }
    // Stores the label even when asked to fail, and returns succeed so that a test can make create
    // fail on demand.
    bool init(bool succeed, std::string text) {
        label = std::move(text);
        return succeed;
    }
};
int Made::alive = 0;

// Once the creation reference is released, the pointer's reference is the only one. A reset to the
// same object must therefore retain before it releases, or the count would pass through 0 and
// delete the object.
TEST(IntrusivePtr, ResetToTheHeldObjectKeepsTheCountAndNullReleases) {
    bool deleted = false;
    auto* object = new CountedRef(&deleted);
    IntrusivePtr<CountedRef> p(object);
    object->release();
    ASSERT_EQ(object->getReferenceCount(), 1u);

    p.reset(object);
    EXPECT_EQ(object->getReferenceCount(), 1u) << "resetting to the held pointer must not release first";
    p = object;
    EXPECT_EQ(object->getReferenceCount(), 1u);

    p.reset(nullptr);
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(p);
    EXPECT_EQ(p.ptr(), nullptr);
}

TEST(IntrusivePtr, CopiesAddReferencesAndMovesOnlyTransferThem) {
    bool deleted = false;
    auto* object = new CountedRef(&deleted);
    IntrusivePtr<CountedRef> a(object);
    object->release();
    {
        IntrusivePtr<CountedRef> copy(a);
        EXPECT_EQ(object->getReferenceCount(), 2u);
        IntrusivePtr<CountedRef> assigned;
        assigned = a;
        EXPECT_EQ(object->getReferenceCount(), 3u);
    }
    EXPECT_EQ(object->getReferenceCount(), 1u) << "destroying the copies gives their references back";

    IntrusivePtr<CountedRef> moved(std::move(a));
    EXPECT_FALSE(a);
    EXPECT_EQ(moved.ptr(), object);
    EXPECT_EQ(object->getReferenceCount(), 1u);

    bool otherDeleted = false;
    auto* other = new CountedRef(&otherDeleted);
    IntrusivePtr<CountedRef> target(other);
    other->release();
    target = std::move(moved);
    EXPECT_TRUE(otherDeleted) << "move-assignment releases what the target held";
    EXPECT_FALSE(moved);
    EXPECT_EQ(object->getReferenceCount(), 1u);

    target = std::move(target);
    EXPECT_EQ(target.ptr(), object) << "self-move keeps the object";
    EXPECT_FALSE(deleted);
}

// Before the reset, the holder owns the child's only reference and p owns the holder's. Retaining
// the child first raises its count to 2. Releasing the holder then deletes the holder, whose field
// gives one reference back, and the child ends at 1. Releasing first would delete the child along
// with its holder.
TEST(IntrusivePtr, ResetKeepsAliveAnObjectReachedOnlyThroughTheOldOne) {
    bool childDeleted = false;
    bool holderDeleted = false;
    auto* holder = new Holder(&holderDeleted);
    auto* child = new CountedRef(&childDeleted);
    holder->held = child;
    child->release();
    IntrusivePtr<CountedRef> p(holder);
    holder->release();

    p.reset(holder->held.ptr());
    EXPECT_TRUE(holderDeleted);
    EXPECT_FALSE(childDeleted);
    EXPECT_EQ(child->getReferenceCount(), 1u);
}

TEST(IntrusivePtr, ComparesAndOrdersByAddress) {
    auto* first = new CountedRef;
    auto* second = new CountedRef;
    IntrusivePtr<CountedRef> a(first), b(second), a2(first);
    first->release();
    second->release();
    EXPECT_EQ(a, a2);
    EXPECT_NE(a, b);
    EXPECT_EQ(a, first);
    EXPECT_NE(a, nullptr);
    EXPECT_EQ(IntrusivePtr<CountedRef>(), nullptr);

    std::map<IntrusivePtr<CountedRef>, int> byPointer;
    byPointer[a] = 1;
    byPointer[b] = 2;
    // a2 has the same address as a, so it overwrites the value under a's key instead of adding an
    // entry.
    byPointer[a2] = 3;
    EXPECT_EQ(byPointer.size(), 2u);
    EXPECT_EQ(byPointer[a], 3);
    EXPECT_EQ((a < b), (first < second));

    // Converting to a pointer of the base class adds a reference of its own.
    IntrusivePtr<engine::Ref> base = a;
    EXPECT_EQ(base.ptr(), first);
    EXPECT_EQ(first->getReferenceCount(), 4u) << "a, a2, the map's key and base";
}

TEST(IntrusivePtr, CreateHoldsTheOnlyReferenceAndPassesArgumentsToInit) {
    // Empties the pool first, so the clear at the end deals only with objects this test made.
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    Made::alive = 0;
    {
        IntrusivePtr<Made> plain = Made::create();
        ASSERT_TRUE(plain);
        EXPECT_TRUE(plain->initCalled);
        // A count of 1 shows that create left no extra reference for the pointer to share.
        EXPECT_EQ(plain->getReferenceCount(), 1u);

        IntrusivePtr<Made> labelled = Made::create(true, "hello");
        ASSERT_TRUE(labelled);
        EXPECT_EQ(labelled->label, "hello");
    }
    EXPECT_EQ(Made::alive, 0) << "the pointer held the only reference";
    // Nothing was left pending in the pool: a clear would release deleted objects.
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
}

TEST(IntrusivePtr, CreateWithAFailedInitDeletesAndGivesAnEmptyPointer) {
    Made::alive = 0;
    // The half-built object is deleted when init fails, so alive drops back to 0.
    IntrusivePtr<Made> failed = Made::create(false, "x");
    EXPECT_FALSE(failed);
    EXPECT_EQ(Made::alive, 0);
}

TEST(IntrusivePtrDeathTest, DereferencingAnEmptyPointerStops) {
    IntrusivePtr<CountedRef> empty;
    // The pattern matches the assertion message, which names the null member, the operator and the
    // header.
    EXPECT_DEATH(empty->getReferenceCount(), "_ptr, function operator->, file .*qk/IntrusivePtr.h");
}

}  // namespace
