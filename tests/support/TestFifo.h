#pragma once
// A named pipe put where a reader expects a file, for tests of readers that must refuse it instead
// of waiting for a writer that never comes. A reader that does wait is let go again (the pipe's
// writing end is opened and closed), so a regression fails the test instead of hanging the suite.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <future>
#include <mutex>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vtest {

class TestFifo {
public:
    explicit TestFifo(std::filesystem::path path) : path_(std::move(path)) {
        std::filesystem::create_directories(path_.parent_path());
        EXPECT_EQ(::mkfifo(path_.c_str(), 0600), 0) << "mkfifo " << path_;
    }
    ~TestFifo() {
        std::error_code ec;
        std::filesystem::remove(path_, ec);
    }
    TestFifo(const TestFifo&) = delete;
    TestFifo& operator=(const TestFifo&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Runs `f` on a thread and returns its result. When it has not returned within `limit`, the
    // test fails and any reader waiting on the pipe is released so that `f` can end.
    template <typename F>
    auto returnsWithin(std::chrono::milliseconds limit, F f) const {
        auto done = std::async(std::launch::async, std::move(f));
        if (done.wait_for(limit) != std::future_status::ready) {
            ADD_FAILURE() << "blocked on the pipe " << path_;
            while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready)
                release();
        }
        return done.get();
    }

    // For code that must run on the calling thread: from `after` on, until the guard ends, a reader
    // waiting on the pipe is released again and again; fired() tells whether the guard was still
    // alive by then (the code under test waited, or took far too long).
    class Guard {
    public:
        Guard(const TestFifo& fifo, std::chrono::milliseconds after)
            : thread_([this, &fifo, after] {
                  std::unique_lock lock(m_);
                  if (cv_.wait_for(lock, after, [&] { return stop_; })) return;
                  while (!stop_) {
                      fifo.release();
                      fired_ = true;
                      cv_.wait_for(lock, std::chrono::milliseconds(50), [&] { return stop_; });
                  }
              }) {}
        ~Guard() {
            {
                std::lock_guard lock(m_);
                stop_ = true;
            }
            cv_.notify_all();
            thread_.join();
        }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
        bool fired() const { return fired_; }

    private:
        std::mutex m_;
        std::condition_variable cv_;
        bool stop_ = false;
        std::atomic<bool> fired_{false};
        std::thread thread_; // last: starts once the fields above exist
    };

    // Opens and closes the writing end: a reader waiting in open() or read() gets an end of file.
    void release() const {
        int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) ::close(fd);
    }

private:
    std::filesystem::path path_;
};

} // namespace vtest
