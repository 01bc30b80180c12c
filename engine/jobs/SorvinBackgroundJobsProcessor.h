#pragma once
// Hands submitted jobs to the thread pool, oldest first, once per frame.
// Jobs submitted before a processor exists wait in the same queue until one starts.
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

protected:
    void start() override;
    void update() override { processJobs(); }
    void onDestroy() override;

private:
    plat::ThreadPool* pool_ = nullptr;
};
