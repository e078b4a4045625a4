/*
 * A lazily created singleton that owns three TaskQueue objects, each a mutex-guarded FIFO drained
 * by its own thread. enqueue picks the queue by the TaskType's index. run pops tasks and executes
 * them outside the lock until stop is set.
 */
#include "engine/base/AsyncTaskPool.h"

namespace engine {

namespace {
AsyncTaskPool* s_pool = nullptr;
}

AsyncTaskPool* AsyncTaskPool::getInstance() {
    if (!s_pool) s_pool = new AsyncTaskPool();
    return s_pool;
}

void AsyncTaskPool::destroyInstance() {
    delete s_pool;
    s_pool = nullptr;
}

AsyncTaskPool::~AsyncTaskPool() {
    // Stops the queues last to first; each TaskQueue destructor then calls stop again and finds no
    // thread left to join.
    for (std::size_t i = _queues.size(); i > 0; --i)
        _queues[i - 1].stop();
}

void AsyncTaskPool::enqueue(TaskType type, std::function<void()> task) {
    _queues[static_cast<std::size_t>(type)].enqueue(std::move(task));
}

// The thread starts in the initializer, and _thread is the last member, so the queue, mutex,
// condition and flag it uses are already built.
AsyncTaskPool::TaskQueue::TaskQueue() : _thread([this] { run(); }) {}

AsyncTaskPool::TaskQueue::~TaskQueue() {
    stop();
}

void AsyncTaskPool::TaskQueue::enqueue(std::function<void()> task) {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // A task enqueued after stop is dropped without notice.
        if (_stop) return;
        _tasks.push(std::move(task));
    }
    _condition.notify_one();
}

void AsyncTaskPool::TaskQueue::stop() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stop = true;
        _tasks = {};
    }
    _condition.notify_all();
    if (_thread.joinable()) _thread.join();
}

void AsyncTaskPool::TaskQueue::run() {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock<std::mutex> lock(_mutex);
            _condition.wait(lock, [this] { return _stop || !_tasks.empty(); });
            // Checked before the queue, so a stop ends the worker at once even if it wakes with
            // tasks present.
            if (_stop) return;
            task = std::move(_tasks.front());
            _tasks.pop();
        }
        task();
    }
}

}  // namespace engine
