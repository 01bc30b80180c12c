#pragma once
// A fixed set of worker threads running submitted work in submission order per worker pick-up.
// Work must not touch scene objects or call Instance: it copies what it needs before it leaves
// the main thread.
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

    void submit(std::function<void()> work);
    // Blocks until every submitted item has run (tests and shutdown).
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
};

} // namespace plat
