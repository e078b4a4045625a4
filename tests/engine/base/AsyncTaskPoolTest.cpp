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
    pool->enqueue(AsyncTaskPool::TaskType::kIO, [order, &done] { done.set_value(*order); });
    EXPECT_EQ(done.get_future().get(), (std::vector<int>{0, 1, 2}));
    AsyncTaskPool::destroyInstance();
}

TEST(AsyncTaskPoolTest, TeardownDropsWaitingTasksAndJoinsTheWorkers) {
    std::promise<void> started;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> ran{0};
    AsyncTaskPool* pool = AsyncTaskPool::getInstance();
    pool->enqueue(AsyncTaskPool::TaskType::kOther, [&] {
        started.set_value();
        released.wait();
        ++ran;
    });
    pool->enqueue(AsyncTaskPool::TaskType::kOther, [&] { ++ran; });
    started.get_future().wait();
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        release.set_value();
    });
    AsyncTaskPool::destroyInstance();
    releaser.join();
    EXPECT_EQ(ran.load(), 1) << "the running task finishes, the waiting one is dropped";
}

}  // namespace
