#include "engine/jobs/BackgroundJob.h"
#include "engine/jobs/SorvinBackgroundJobsCallbackCaller.h"
#include "engine/jobs/SorvinBackgroundJobsProcessor.h"

#include "platform/core/Log.h"
#include "platform/core/ThreadPool.h"

#include <deque>
#include <exception>
#include <mutex>

namespace {

// The two queues outlive the components that drain them: pool threads may finish work while the
// scene that submitted it is being replaced. They are never locked together.
struct Waiting {
    std::mutex mutex;
    std::deque<BackgroundJobPtr> jobs;
};
Waiting& waiting() {
    static Waiting w;
    return w;
}
SorvinBackgroundJobsCallbackCaller::Queue& done() {
    static SorvinBackgroundJobsCallbackCaller::Queue q;
    return q;
}

std::mutex gInstances;
SorvinBackgroundJobsProcessor* gProcessor = nullptr;
SorvinBackgroundJobsCallbackCaller* gCaller = nullptr;

} // namespace

// ------------------------------------------------------------ jobs

void BackgroundJob::executeAsync() { SorvinBackgroundJobsProcessor::enqueueBackgroundJob(shared_from_this()); }

void BackgroundJob::execute() {
    try {
        executeWork();
    } catch (const std::exception& e) {
        plat::logErrorF("Background job failed: {}", e.what());
    } catch (...) {
        plat::logError("Background job failed with an unknown exception");
    }
    SorvinBackgroundJobsCallbackCaller::enqueueJob(shared_from_this());
    _isDone.store(true);
}

std::shared_ptr<SimpleBackgroundJob> SimpleBackgroundJob::run(std::function<void()> work,
                                                               std::function<void()> callback) {
    auto job = std::make_shared<SimpleBackgroundJob>(std::move(work), std::move(callback));
    job->executeAsync();
    return job;
}

// ------------------------------------------------------------ processor

SorvinBackgroundJobsProcessor* SorvinBackgroundJobsProcessor::backgroundProcessorInstance() {
    std::lock_guard lock(gInstances);
    return gProcessor;
}

void SorvinBackgroundJobsProcessor::start() {
    std::lock_guard lock(gInstances);
    gProcessor = this;
}

void SorvinBackgroundJobsProcessor::onDestroy() {
    std::lock_guard lock(gInstances);
    if (gProcessor == this) gProcessor = nullptr;
}

void SorvinBackgroundJobsProcessor::enqueueBackgroundJob(BackgroundJobPtr job) {
    if (!job) return;
    std::lock_guard lock(waiting().mutex);
    waiting().jobs.push_back(std::move(job));
}

std::size_t SorvinBackgroundJobsProcessor::waitingCount() {
    std::lock_guard lock(waiting().mutex);
    return waiting().jobs.size();
}

void SorvinBackgroundJobsProcessor::processJobs() {
    std::deque<BackgroundJobPtr> batch;
    {
        std::lock_guard lock(waiting().mutex);
        batch.swap(waiting().jobs);
    }
    plat::ThreadPool& pool = pool_ ? *pool_ : plat::ThreadPool::shared();
    for (auto& job : batch)
        if (job) pool.submit([job] { job->execute(); });
}

// ------------------------------------------------------------ callback caller

SorvinBackgroundJobsCallbackCaller* SorvinBackgroundJobsCallbackCaller::Instance() {
    std::lock_guard lock(gInstances);
    return gCaller;
}

void SorvinBackgroundJobsCallbackCaller::awake() {
    std::lock_guard lock(gInstances);
    gCaller = this;
}

void SorvinBackgroundJobsCallbackCaller::onDestroy() {
    std::lock_guard lock(gInstances);
    if (gCaller == this) gCaller = nullptr;
}

void SorvinBackgroundJobsCallbackCaller::enqueueJob(BackgroundJobPtr job) {
    std::lock_guard lock(done().mutex);
    done().jobs.push_back(std::move(job));
}

std::size_t SorvinBackgroundJobsCallbackCaller::doneCount() {
    std::lock_guard lock(done().mutex);
    return done().jobs.size();
}

void SorvinBackgroundJobsCallbackCaller::runCallbacks() {
    std::deque<BackgroundJobPtr> batch;
    {
        std::lock_guard lock(done().mutex);
        batch.swap(done().jobs);
    }
    while (!batch.empty()) {
        BackgroundJobPtr job = std::move(batch.front());
        batch.pop_front();
        try {
            job->sendCallback();
        } catch (...) {
            // The failed callback ends this frame's step; the others keep their order for next frame.
            {
                std::lock_guard lock(done().mutex);
                done().jobs.insert(done().jobs.begin(), batch.begin(), batch.end());
            }
            throw; // logged by the frame loop
        }
    }
}
