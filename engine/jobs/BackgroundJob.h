#pragma once
// Work that would stall a frame runs on the thread pool; its callback comes back on the main thread.
// A job is submitted once (executeAsync) and lives until its callback has run. The callback runs
// exactly once, also when the work threw or could not run at all (no background-job processor or
// callback caller in the scene); workFailed() tells it so.
#include <atomic>
#include <functional>
#include <memory>

class BackgroundJob : public std::enable_shared_from_this<BackgroundJob> {
public:
    virtual ~BackgroundJob() = default;

    std::function<void()> jobAction;      // the work, on a pool thread
    std::function<void()> callbackAction; // the continuation, on the main thread

    // Hands the job to the background-job processor.
    void executeAsync();
    // Runs the work on the calling thread, then queues the callback (also when the work threw).
    void execute();
    bool isDone() const { return _isDone.load(); }
    // The work threw, or never ran. Read it in the callback.
    bool workFailed() const { return workFailed_.load(); }
    // Marks the job failed without running its work and runs its callback here (main thread).
    void failWithoutWork();

    virtual void executeWork() = 0;
    virtual void sendCallback() = 0;

private:
    std::atomic<bool> _isDone{false};
    std::atomic<bool> workFailed_{false};
};

using BackgroundJobPtr = std::shared_ptr<BackgroundJob>;

class SimpleBackgroundJob : public BackgroundJob {
public:
    SimpleBackgroundJob() = default;
    SimpleBackgroundJob(std::function<void()> work, std::function<void()> callback) {
        jobAction = std::move(work);
        callbackAction = std::move(callback);
    }
    // Creates a job with both actions and submits it.
    static std::shared_ptr<SimpleBackgroundJob> run(std::function<void()> work,
                                                    std::function<void()> callback);

    void executeWork() override {
        if (jobAction) jobAction();
    }
    void sendCallback() override {
        if (callbackAction) callbackAction();
    }
};
