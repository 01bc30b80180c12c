#pragma once
// Runs, once per frame on the main thread, the callbacks of jobs whose work has finished, in the
// order the work finished. Callbacks run with the queue's lock released, so a callback may submit
// jobs; when one throws, the rest run next frame.
#include "engine/jobs/BackgroundJob.h"
#include "platform/core/Component.h"

#include <deque>
#include <memory>
#include <mutex>

class SorvinBackgroundJobsCallbackCaller : public plat::Component {
public:
    static SorvinBackgroundJobsCallbackCaller* Instance();

    // From pool threads: queues a finished job on the current caller. Jobs that finish while no
    // caller exists are kept until one is created.
    static void enqueueJob(BackgroundJobPtr job);
    // Runs the callbacks of the jobs finished so far.
    void runCallbacks();
    static std::size_t doneCount();
    // Whether the current scenes hold a callback caller.
    static bool present() { return Instance() != nullptr; }

    struct Queue {
        std::mutex mutex;
        std::deque<BackgroundJobPtr> jobs;
    };

protected:
    void awake() override;
    void update() override { runCallbacks(); }
    void onDestroy() override;
};
