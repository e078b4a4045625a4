// Worker threads for background work: three queues, each with its own
// thread, so that work of one kind never waits behind another kind.
//
// The pool exists only once something asks for it; `destroyInstance` (called
// when the Director is purged) drops the tasks still waiting, lets each
// worker finish the task it is running and joins it. Without a pool it
// returns at once.
#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <queue>
#include <thread>

namespace engine {

class AsyncTaskPool {
public:
    enum class TaskType : std::size_t { kIO, kNetwork, kOther };

    // Creates the pool and starts its workers on first use.
    static AsyncTaskPool* getInstance();
    static void destroyInstance();

    // Runs `task` on the worker of that queue, after the tasks queued before it.
    void enqueue(TaskType type, std::function<void()> task);

    AsyncTaskPool(const AsyncTaskPool&) = delete;
    AsyncTaskPool& operator=(const AsyncTaskPool&) = delete;

private:
    class TaskQueue {
    public:
        TaskQueue();
        ~TaskQueue();
        void enqueue(std::function<void()> task);
        // Drops the waiting tasks and joins the worker.
        void stop();

    private:
        void run();

        std::queue<std::function<void()>> _tasks;
        std::mutex _mutex;
        std::condition_variable _condition;
        bool _stop = false;
        std::thread _thread;
    };

    AsyncTaskPool() = default;
    ~AsyncTaskPool();

    std::array<TaskQueue, 3> _queues;
};

}  // namespace engine
