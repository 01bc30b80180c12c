/*
 * Runs submitted jobs on a fixed set of threads that share one queue. The mutex guards the queue,
 * the busy count and the stop flag; cv_ wakes workers for jobs or stopping, and idle_ wakes
 * waitIdle once the queue is empty and no job is running. Each pool also registers a shutdown step
 * that waits for its jobs.
 */
#include "platform/core/ThreadPool.h"

#include "platform/core/Log.h"

#include <algorithm>

namespace plat {

ThreadPool::ThreadPool(unsigned threads) {
    if (threads == 0) threads = std::max(2u, std::thread::hardware_concurrency());
    workers_.reserve(threads);
    for (unsigned i = 0; i < threads; ++i)
        workers_.emplace_back([this] { run(); });
    shutdownStep_ = Shutdown::add(ShutdownStage::WaitForWorkers, "thread pool", [this] {
        waitIdle();
        return std::size_t{0};
    });
}

ThreadPool::~ThreadPool() {
    // The step captured this, so it is taken out of the table before the pool goes away.
    Shutdown::remove(shutdownStep_);
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    cv_.notify_all();
    for (auto& t : workers_)
        t.join();
}

bool ThreadPool::submit(std::function<void()> work) {
    if (Shutdown::reached(ShutdownStage::LastCompletions)) {
        logDebug("Worker job dropped: the program is quitting");
        return false;
    }
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(work));
    }
    cv_.notify_one();
    return true;
}

void ThreadPool::waitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return queue_.empty() && busy_ == 0; });
}

void ThreadPool::run() {
    for (;;) {
        std::function<void()> work;
        {
            std::unique_lock lock(mutex_);
            cv_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // Stopping alone doesn't end a worker; jobs still queued are run first.
            if (queue_.empty()) return; // stopping and drained
            work = std::move(queue_.front());
            queue_.pop_front();
            // Counted under the same lock as the removal, so waitIdle can't see an empty queue
            // while the job taken from it is uncounted.
            ++busy_;
        }
        // An exception leaving a thread's function would terminate the program.
        try {
            work();
        } catch (const std::exception& e) {
            logErrorF("Worker job threw: {}", e.what());
        } catch (...) {
            logError("Worker job threw an unknown exception");
        }
        {
            std::lock_guard lock(mutex_);
            --busy_;
            if (queue_.empty() && busy_ == 0) idle_.notify_all();
        }
    }
}

ThreadPool& ThreadPool::shared() {
    static ThreadPool pool;
    return pool;
}

} // namespace plat
