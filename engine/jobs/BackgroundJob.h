#pragma once
// Work that would stall a frame runs on the thread pool; its callback comes back on the main thread.
// A job is submitted once (executeAsync) and lives until its callback has run. The callback runs
// exactly once, also when the work threw or could not run at all (no background-job processor or
// callback caller in the scene); workFailed() tells it so. Jobs submitted once the program's
// shutdown has begun fail that way too: their work never runs, their callbacks run with the
// shutdown's last completions (on the main thread, before the world goes).
//
// Whatever the work captures must be values or shared_ptrs to data nobody changes meanwhile, never
// a component, a scene object or a Handle: it runs on a pool thread. The callback runs on the main
// thread and may capture Handles.
#include <atomic>
#include <functional>
#include <memory>

class BackgroundJob : public std::enable_shared_from_this<BackgroundJob> {
public:
    virtual ~BackgroundJob() = default;

    std::function<void()> jobAction;      // the work, on a pool thread
    std::function<void()> callbackAction; // the continuation, on the main thread

    // Hands the job to the background-job processor. Any thread.
    void executeAsync();
    // Runs the work on the calling thread, then queues the callback (also when the work threw).
    void execute();
    bool isDone() const { return _isDone.load(); } // any thread
    // The work threw, or never ran. Read it in the callback.
    bool workFailed() const { return workFailed_.load(); }
    // Marks the job failed without running its work and runs its callback here (main thread).
    void failWithoutWork();

    virtual void executeWork() = 0;
    virtual void sendCallback() = 0;

private:
    friend class SorvinBackgroundJobsProcessor;
    void runWork();
    // Marks the job done and queues its callback for the main thread, taking the caller's reference.
    static void finish(std::shared_ptr<BackgroundJob> job);
    // Marks the job failed without running its work and queues its callback for the main thread.
    void refuse();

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
