#pragma once
// Hands submitted jobs to the thread pool, oldest first, once per frame.
//
// Jobs submitted before the processor starts wait for it. A job never waits on a component that is
// not there: when a job is submitted on the main thread while the scene holds no processor, the
// waiting jobs are checked at the start of the next frame, and if there is still none they fail
// (logged as an error): their work does not run and their callbacks run then, once, with
// workFailed(). The processor itself fails its jobs the same way while the scene holds no callback
// caller, whose absence would keep their callbacks from ever running.
#include "engine/jobs/BackgroundJob.h"
#include "platform/core/Component.h"

namespace plat {
class ThreadPool;
}

class SorvinBackgroundJobsProcessor : public plat::Component {
public:
    static SorvinBackgroundJobsProcessor* backgroundProcessorInstance();

    // Any thread.
    static void enqueueBackgroundJob(BackgroundJobPtr job);
    // Gives every waiting job to the pool; runs every frame.
    void processJobs();
    // The pool used (the shared one by default; tests give a small one).
    void setThreadPool(plat::ThreadPool* pool) { pool_ = pool; }
    static std::size_t waitingCount();
    // Whether the current scenes hold a processor (from its creation on, started or not).
    static bool present();

protected:
    void awake() override;
    void start() override;
    void update() override { processJobs(); }
    void onDestroy() override;

private:
    plat::ThreadPool* pool_ = nullptr;
};
