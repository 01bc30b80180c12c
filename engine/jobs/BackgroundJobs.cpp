#include "engine/jobs/BackgroundJob.h"
#include "engine/jobs/SorvinBackgroundJobsCallbackCaller.h"
#include "engine/jobs/SorvinBackgroundJobsProcessor.h"

#include "platform/core/Log.h"
#include "platform/core/ThreadPool.h"
#include "platform/core/World.h"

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
int gProcessorsPresent = 0; // created and not destroyed yet

// The pending next-frame check of the waiting jobs: the world it is hooked into, and a token that
// lives as long as the hook does (so a check hooked into a world that is gone reads as not pending).
// Main thread only.
plat::World* gCheckWorld = nullptr;
std::weak_ptr<int> gCheckToken;

std::deque<BackgroundJobPtr> takeWaiting() {
    std::deque<BackgroundJobPtr> batch;
    std::lock_guard lock(waiting().mutex);
    batch.swap(waiting().jobs);
    return batch;
}

void failJobs(std::deque<BackgroundJobPtr> batch, const char* missing) {
    std::erase(batch, nullptr);
    if (batch.empty()) return;
    plat::logErrorF("No {} in the scene: {} background job(s) failed without running", missing, batch.size());
    for (auto& job : batch)
        job->failWithoutWork();
}

// At the start of the next frame: jobs submitted to a scene without a processor fail, unless one
// has come meanwhile.
void scheduleMissingProcessorCheck() {
    plat::World* world = plat::World::currentOrNull();
    if (!world || !plat::isMainThread()) return; // a later main-thread submission checks them
    if (gCheckWorld == world && !gCheckToken.expired()) return;
    auto token = std::make_shared<int>(0);
    auto id = std::make_shared<plat::World::HookId>(0);
    *id = world->addFrameHook(plat::FramePhase::AfterInput, [world, id, token] {
        world->removeFrameHook(*id); // once
        gCheckToken.reset();
        if (!SorvinBackgroundJobsProcessor::present())
            failJobs(takeWaiting(), "SorvinBackgroundJobsProcessor");
    });
    gCheckWorld = world;
    gCheckToken = token;
}

} // namespace

// ------------------------------------------------------------ jobs

void BackgroundJob::executeAsync() {
    SorvinBackgroundJobsProcessor::enqueueBackgroundJob(shared_from_this());
}

void BackgroundJob::execute() {
    try {
        executeWork();
    } catch (const std::exception& e) {
        workFailed_.store(true);
        plat::logErrorF("Background job failed: {}", e.what());
    } catch (...) {
        workFailed_.store(true);
        plat::logError("Background job failed with an unknown exception");
    }
    SorvinBackgroundJobsCallbackCaller::enqueueJob(shared_from_this());
    _isDone.store(true);
}

void BackgroundJob::failWithoutWork() {
    workFailed_.store(true);
    _isDone.store(true);
    plat::World::guarded("background job callback", [this] { sendCallback(); });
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

bool SorvinBackgroundJobsProcessor::present() {
    std::lock_guard lock(gInstances);
    return gProcessorsPresent > 0;
}

void SorvinBackgroundJobsProcessor::awake() {
    std::lock_guard lock(gInstances);
    ++gProcessorsPresent;
}

void SorvinBackgroundJobsProcessor::start() {
    std::lock_guard lock(gInstances);
    gProcessor = this;
}

void SorvinBackgroundJobsProcessor::onDestroy() {
    std::lock_guard lock(gInstances);
    --gProcessorsPresent;
    if (gProcessor == this) gProcessor = nullptr;
}

void SorvinBackgroundJobsProcessor::enqueueBackgroundJob(BackgroundJobPtr job) {
    if (!job) return;
    {
        std::lock_guard lock(waiting().mutex);
        waiting().jobs.push_back(std::move(job));
    }
    if (!present()) scheduleMissingProcessorCheck();
}

std::size_t SorvinBackgroundJobsProcessor::waitingCount() {
    std::lock_guard lock(waiting().mutex);
    return waiting().jobs.size();
}

void SorvinBackgroundJobsProcessor::processJobs() {
    std::deque<BackgroundJobPtr> batch = takeWaiting();
    if (!SorvinBackgroundJobsCallbackCaller::present()) {
        failJobs(std::move(batch), "SorvinBackgroundJobsCallbackCaller");
        return;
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
