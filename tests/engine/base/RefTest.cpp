/*
 * Covers reference counting, autorelease pools and the RefArray helpers. Tracked appends its name
 * to a shared vector when destroyed, so tests can assert exactly which objects died and in what
 * order. AutoreleaseTest clears the current pool before and after each test so pending releases
 * never cross tests. Death tests run in a child process, both for aborting assertions and for the
 * process-wide object id counter.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/PoolManager.h"
#include "engine/base/Ref.h"
#include "engine/base/RefArray.h"

using namespace engine;

namespace {

// A Ref that writes its name into a shared log when it is destroyed, and may
// autorelease another object from its destructor.
class Tracked : public Ref {
public:
    // The log is not owned and must outlive the object.
    Tracked(std::vector<std::string>* log, std::string name) : _log(log), _name(std::move(name)) {}
    ~Tracked() override {
        _log->push_back(_name);
        // Autoreleasing from a destructor happens while a pool is being cleared, which the
        // clear-during-clear test relies on.
        if (_onDestroy != nullptr) _onDestroy->autorelease();
    }
    // other is not retained; it must stay alive until this object is destroyed.
    void autoreleaseOnDestroy(Ref* other) { _onDestroy = other; }

private:
    std::vector<std::string>* _log;
    std::string _name;
    Ref* _onDestroy = nullptr;
};

class Plain : public Ref {};

class AutoreleaseTest : public testing::Test {
protected:
    void SetUp() override { pool()->clear(); }
    void TearDown() override { pool()->clear(); }
    static AutoreleasePool* pool() { return PoolManager::getInstance()->getCurrentPool(); }

    std::vector<std::string> destroyed;
};

}  // namespace

// The verdict leaves the child process through its exit code.
TEST(RefDeathTest, FirstObjectOfTheProcessHasIdOne) {
    // The child process runs this test alone, so no Ref exists before this one.
    EXPECT_EXIT(
        {
            Plain first;
            Plain second;
            std::exit(first.getObjectId() == 1 && second.getObjectId() == 2 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// A new object starts at count 1, so a retain/release pair leaves it alive and the next release
// deletes it immediately.
TEST(Ref, IdsAreConsecutiveAndReleaseDeletesOnlyAtZero) {
    std::vector<std::string> destroyed;
    auto* a = new Tracked(&destroyed, "a");
    auto* b = new Tracked(&destroyed, "b");
    EXPECT_EQ(b->getObjectId(), a->getObjectId() + 1);
    EXPECT_EQ(a->getReferenceCount(), 1u);

    a->retain();
    a->release();
    EXPECT_EQ(a->getReferenceCount(), 1u) << "count 2 only drops to 1";
    EXPECT_TRUE(destroyed.empty());
    a->release();
    EXPECT_EQ(destroyed, std::vector<std::string>{"a"}) << "the last release deletes at once";
    b->release();
}

TEST(RefDeathTest, ReleaseAtZeroAborts) {
    // Stands for an object released once more than it was retained, without
    // touching a deleted one.
    struct OverReleased : Ref {
        // Setting the count to 0 directly lets release hit its assertion without freeing anything
        // first.
        OverReleased() { _referenceCount = 0; }
    };
    auto once_too_often = [] {
        OverReleased object;
        object.release();
    };
    EXPECT_DEATH(once_too_often(), "_referenceCount > 0");
}

TEST_F(AutoreleaseTest, DefaultPoolIsCreatedWithTheManager) {
    EXPECT_EQ(pool()->getName(), "engine autorelease pool");
}

// Pending releases are twice, kept, once, twice. Clear applies them in that order: twice goes 2 to
// 1, kept 2 to 1, once 1 to 0 (destroyed), then twice 1 to 0 (destroyed). That gives "once" then
// "twice" and leaves kept at 1.
TEST_F(AutoreleaseTest, ClearReleasesEachPendingReleaseInOrder) {
    auto* twice = new Tracked(&destroyed, "twice");
    auto* kept = new Tracked(&destroyed, "kept");
    auto* once = new Tracked(&destroyed, "once");
    twice->retain();
    twice->autorelease();
    // autorelease returns its receiver, so it can be chained.
    EXPECT_EQ(kept->autorelease(), kept);
    kept->retain();
    once->autorelease();
    twice->autorelease();

    pool()->clear();
    EXPECT_EQ(destroyed, (std::vector<std::string>{"once", "twice"}))
        << "released first added first; 'twice' needed both of its releases";
    EXPECT_EQ(kept->getReferenceCount(), 1u) << "retained in the same frame, so it survives the clear";
    kept->release();
}

// first's destructor autoreleases later during the clear. That release is not applied in the same
// clear, so later keeps count 1 until the second clear.
TEST_F(AutoreleaseTest, ObjectAutoreleasedDuringClearWaitsForTheNextClear) {
    auto* later = new Tracked(&destroyed, "later");
    auto* first = new Tracked(&destroyed, "first");
    first->autoreleaseOnDestroy(later);
    first->autorelease();

    pool()->clear();
    EXPECT_EQ(destroyed, std::vector<std::string>{"first"});
    EXPECT_EQ(later->getReferenceCount(), 1u);
    pool()->clear();
    EXPECT_EQ(destroyed, (std::vector<std::string>{"first", "later"}));
}

// Constructing a pool makes it current. Its destructor clears it and makes the previous pool
// current again.
TEST_F(AutoreleaseTest, NestedPoolReleasesOnlyItsOwnObjects) {
    AutoreleasePool* outer = pool();
    static_cast<Ref*>(new Tracked(&destroyed, "outer"))->autorelease();
    {
        AutoreleasePool inner("inner");
        EXPECT_EQ(pool(), &inner);
        static_cast<Ref*>(new Tracked(&destroyed, "inner-1"))->autorelease();
        inner.clear();
        EXPECT_EQ(destroyed, std::vector<std::string>{"inner-1"});
        static_cast<Ref*>(new Tracked(&destroyed, "inner-2"))->autorelease();
    }
    EXPECT_EQ(destroyed, (std::vector<std::string>{"inner-1", "inner-2"}))
        << "the destructor clears the pool";
    EXPECT_EQ(pool(), outer);
    outer->clear();
    EXPECT_EQ(destroyed.back(), "outer");
}

// destroyInstance applies the pending releases. The next getInstance builds a new manager whose
// default pool has the same name.
TEST_F(AutoreleaseTest, DestroyingTheManagerReleasesWhatIsPending) {
    static_cast<Ref*>(new Tracked(&destroyed, "pending"))->autorelease();
    PoolManager::destroyInstance();
    EXPECT_EQ(destroyed, std::vector<std::string>{"pending"});
    EXPECT_EQ(pool()->getName(), "engine autorelease pool") << "the next use builds a fresh manager";
}

// Pools must be destroyed in reverse order of creation; deleting one while a newer one is alive
// aborts.
TEST(AutoreleasePoolDeathTest, DestroyingAPoolUnderAnotherAborts) {
    auto out_of_order = [] {
        auto* below = new AutoreleasePool("below");
        AutoreleasePool above("above");
        delete below;
    };
    EXPECT_DEATH(out_of_order(), "reverse order");
}

// refArrayNew(0) picks capacity 7. With 7 of 7 used, asking for 1 more doubles it to 14; with 8 of
// 14 used, the same request changes nothing.
TEST(RefArray, GrowsByDoublingFromTheDefaultCapacity) {
    RefArray* array = refArrayNew(0);
    EXPECT_EQ(array->max, 7u);
    EXPECT_EQ(refArrayGetIndexOfObject(array, nullptr), -1) << "empty array";
    // Stack objects start at count 1. The array's retain and the release in refArrayFree cancel
    // out, so none is deleted through a release.
    Plain objects[8];
    for (int i = 0; i < 7; ++i)
        refArrayAppendObject(array, &objects[i]);
    refArrayEnsureExtraCapacity(array, 1);
    EXPECT_EQ(array->max, 14u);
    refArrayAppendObject(array, &objects[7]);
    EXPECT_EQ(array->num, 8);
    EXPECT_EQ(objects[7].getReferenceCount(), 2u) << "the array retains what it stores";
    refArrayEnsureExtraCapacity(array, 1);
    EXPECT_EQ(array->max, 14u) << "room enough: no growth";
    refArrayFree(array);
    EXPECT_EQ(array, nullptr);
    EXPECT_EQ(objects[0].getReferenceCount(), 1u);
}

// Each item ends the loop at count 1, owned by the array. b is retained to 2 and removed without
// release, so it dies on the second manual release. Removing index 0 with release deletes a, and
// removing all releases from the back, d before c.
TEST(RefArray, RemovalKeepsOrderAndReleasesOnlyWhenAsked) {
    std::vector<std::string> destroyed;
    RefArray* array = refArrayNew(4);
    std::vector<Tracked*> items;
    for (const char* name : {"a", "b", "c", "d"}) {
        items.push_back(new Tracked(&destroyed, name));
        refArrayAppendObject(array, items.back());
        items.back()->release();  // the array holds the only reference now
    }

    items[1]->retain();
    refArrayRemoveObjectAtIndex(array, 1, false);
    EXPECT_EQ(items[1]->getReferenceCount(), 2u) << "not released with the flag off";
    items[1]->release();
    items[1]->release();
    ASSERT_EQ(array->num, 3);
    EXPECT_EQ(array->arr[1], items[2]);
    EXPECT_EQ(array->arr[2], items[3]);
    EXPECT_TRUE(refArrayContainsObject(array, items[3]));
    EXPECT_EQ(refArrayGetIndexOfObject(array, items[3]), 2);

    refArrayRemoveObjectAtIndex(array, 0, true);
    EXPECT_EQ(destroyed, (std::vector<std::string>{"b", "a"}));
    refArrayRemoveAllObjects(array);
    EXPECT_EQ(destroyed, (std::vector<std::string>{"b", "a", "d", "c"})) << "the last stored goes first";
    EXPECT_EQ(array->num, 0);
    refArrayFree(array);
}

TEST(RefArrayDeathTest, AppendWithoutRoomAborts) {
    auto overflow = [] {
        // Capacity 1 holds a only, so appending b aborts.
        RefArray* array = refArrayNew(1);
        static Plain a;
        static Plain b;
        refArrayAppendObject(array, &a);
        refArrayAppendObject(array, &b);
    };
    EXPECT_DEATH(overflow(), "make room before appending");
}
