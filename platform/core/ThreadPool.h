#pragma once
// A fixed set of worker threads running submitted work in submission order per worker pick-up.
// Work must not touch scene objects or call Instance: it copies what it needs before it leaves
// the main thread (values, or shared_ptrs to data nobody changes meanwhile).
//
// Any thread: submit, waitIdle and size may be called from every thread, the workers included.
// At the program's quit every pool is waited for (ShutdownStage::WaitForWorkers); work submitted
// after that is dropped without running.
#include "platform/core/Shutdown.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace plat {

class ThreadPool {
public:
    explicit ThreadPool(unsigned threads = 0); // 0: hardware concurrency (at least 2)
    ~ThreadPool();                             // finishes queued work, then joins
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // Queues the work; false (the work destroyed unrun, on this thread) once the program's shutdown
    // has waited for the workers.
    bool submit(std::function<void()> work);
    // Blocks until every submitted item has run (tests and shutdown). Not from a worker of this pool.
    void waitIdle();
    unsigned size() const { return static_cast<unsigned>(workers_.size()); }

    // The process-wide pool.
    static ThreadPool& shared();

private:
    void run();

    std::mutex mutex_;
    std::condition_variable cv_, idle_;
    std::deque<std::function<void()>> queue_;
    std::vector<std::thread> workers_;
    unsigned busy_ = 0;
    bool stopping_ = false;
    Shutdown::StepId shutdownStep_ = 0;
};

} // namespace plat
