/*
 * Exercises the process-wide task pool: tearing it down when none exists, the run order within one
 * queue, and what teardown does to a running task and a waiting one. Each test destroys the
 * instance so the next test starts from a fresh pool.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include "engine/base/AsyncTaskPool.h"

using namespace engine;

namespace {

TEST(AsyncTaskPoolTest, TeardownWithoutAPoolReturnsAtOnce) {
    AsyncTaskPool::destroyInstance();
    AsyncTaskPool::destroyInstance();
}

TEST(AsyncTaskPoolTest, TasksRunInOrderPerQueue) {
    std::promise<std::vector<int>> done;
    auto order = std::make_shared<std::vector<int>>();
    AsyncTaskPool* pool = AsyncTaskPool::getInstance();
    for (int i = 0; i < 3; ++i)
        pool->enqueue(AsyncTaskPool::TaskType::kIO, [order, i] { order->push_back(i); });
    // The last task on the same queue reports the order, which shows whether the three tasks
    // before it ran in enqueue order.
    pool->enqueue(AsyncTaskPool::TaskType::kIO, [order, &done] { done.set_value(*order); });
    EXPECT_EQ(done.get_future().get(), (std::vector<int>{0, 1, 2}));
    AsyncTaskPool::destroyInstance();
}

TEST(AsyncTaskPoolTest, TeardownDropsWaitingTasksAndJoinsTheWorkers) {
    // The running task is let go only when the waiting task is dropped (its
    // captures are destroyed), so the outcome does not depend on timing.
    struct SignalWhenDestroyed {
        std::promise<void>* signal;
        ~SignalWhenDestroyed() { signal->set_value(); }
    };
    std::promise<void> started;
    std::promise<void> dropped;
    std::shared_future<void> droppedFuture = dropped.get_future().share();
    std::atomic<int> ran{0};
    AsyncTaskPool* pool = AsyncTaskPool::getInstance();
    pool->enqueue(AsyncTaskPool::TaskType::kOther, [&] {
        started.set_value();
        droppedFuture.wait_for(std::chrono::seconds(5));
        ++ran;
    });
    std::shared_ptr<SignalWhenDestroyed> guard(new SignalWhenDestroyed{&dropped});
    pool->enqueue(AsyncTaskPool::TaskType::kOther, [&ran, guard] { ++ran; });
    // After reset, the waiting task's captured copy is the only owner of the guard, so dropping
    // that task is what fulfils dropped.
    guard.reset();
    started.get_future().wait();
    AsyncTaskPool::destroyInstance();
    EXPECT_EQ(ran.load(), 1) << "the running task finishes, the waiting one is dropped";
}

}  // namespace
