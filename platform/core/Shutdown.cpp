/*
 * Holds the registered shutdown steps in one locked table and runs them stage by stage when the
 * program quits. Shutdown::run lets the world quit first, then publishes each stage in an atomic
 * before running its steps, so other threads can ask through reached() whether to refuse work.
 * Steps are called without the table's lock and may therefore add or remove steps. The signal
 * handler only stores the signal number; ordinary code polls it and starts the quit.
 */
#include "platform/core/Shutdown.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"

#include <atomic>
#include <csignal>
#include <map>
#include <mutex>
#include <vector>

namespace plat {
namespace {

// The order in which run takes the stages. It must match the order of the enumerators, because
// reached compares their integer values.
constexpr ShutdownStage kStages[] = {
    ShutdownStage::StopAcceptingWork, ShutdownStage::StopWebSockets,  ShutdownStage::AbortWebRequests,
    ShutdownStage::WaitForWorkers,    ShutdownStage::LastCompletions, ShutdownStage::FlushFiles,
};

const char* stageName(ShutdownStage s) {
    switch (s) {
    case ShutdownStage::StopAcceptingWork:
        return "stop accepting work";
    case ShutdownStage::StopWebSockets:
        return "stop websockets";
    case ShutdownStage::AbortWebRequests:
        return "abort web requests";
    case ShutdownStage::WaitForWorkers:
        return "wait for workers";
    case ShutdownStage::LastCompletions:
        return "last completions";
    case ShutdownStage::FlushFiles:
        return "flush files";
    }
    return "?";
}

struct Entry {
    ShutdownStage stage;
    std::string name;
    Shutdown::Step step;
};

struct Registry {
    std::mutex mutex;
    std::map<Shutdown::StepId, Entry> steps; // by id: registration order
    Shutdown::StepId nextId = 0;
    std::atomic<int> reached{-1}; // the stage begun last, -1 before the shutdown
    std::atomic<bool> ran{false};
};

// Never destroyed: pools and clients that are static objects remove their steps during static
// destruction.
Registry& registry() {
    static Registry* r = new Registry;
    return *r;
}

// Takes the ids of the stage first and then calls the steps one at a time. A step added to this
// stage meanwhile has to wait for another pass, which only LastCompletions makes. The result is
// the sum of the steps' counts; a step that throws adds nothing.
std::size_t runStage(ShutdownStage stage) {
    Registry& r = registry();
    std::vector<Shutdown::StepId> ids;
    {
        std::lock_guard lock(r.mutex);
        for (const auto& [id, e] : r.steps)
            if (e.stage == stage) ids.push_back(id);
    }
    std::size_t handled = 0;
    for (Shutdown::StepId id : ids) {
        // Looked up again before each call: an earlier step may have destroyed the owner of this one.
        Shutdown::Step step;
        std::string name;
        {
            std::lock_guard lock(r.mutex);
            auto it = r.steps.find(id);
            if (it == r.steps.end()) continue;
            step = it->second.step;
            name = it->second.name;
        }
        // Calling an empty function would throw and be logged as a failed step.
        if (!step) continue;
        try {
            handled += step();
        } catch (const std::exception& e) {
            logErrorF("Shutdown step \"{}\" ({}) threw: {}", name, stageName(stage), e.what());
        } catch (...) {
            logErrorF("Shutdown step \"{}\" ({}) threw an unknown exception", name, stageName(stage));
        }
    }
    return handled;
}

std::atomic<int> gQuitSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free flag");

extern "C" void onQuitSignal(int signal) {
    gQuitSignal.store(signal);
}

} // namespace

Shutdown::StepId Shutdown::add(ShutdownStage stage, std::string name, Step step) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    // Ids start at 1, so 0 can stand for "no step", and removing 0 does nothing.
    const StepId id = ++r.nextId;
    r.steps.emplace(id, Entry{stage, std::move(name), std::move(step)});
    return id;
}

void Shutdown::remove(StepId id) {
    Registry& r = registry();
    Step gone;
    {
        std::lock_guard lock(r.mutex);
        auto it = r.steps.find(id);
        if (it == r.steps.end()) return;
        gone = std::move(it->second.step);
        r.steps.erase(it);
    }
    // `gone` is destroyed here, outside the lock: what it captured may remove steps of its own.
}

void Shutdown::run(World& world) {
    Registry& r = registry();
    // The exchange lets exactly one caller through, even when two threads arrive together.
    if (r.ran.exchange(true)) return;
    if (const int signal = gQuitSignal.load())
        logInfoF("Quitting on signal {} ({})", signal, signal == SIGINT ? "SIGINT" : "SIGTERM");
    // Comes before the first stage is stored, so on a first run whatever quit() calls still sees
    // started() as false.
    if (!world.quitRequested()) world.quit();
    for (ShutdownStage stage : kStages) {
        // Stored before the steps run, so work arriving during the stage is already judged by it.
        // ThreadPool::submit depends on this to refuse jobs from LastCompletions on.
        r.reached.store(static_cast<int>(stage));
        logDebug(std::string("Shutdown: ") + stageName(stage));
        if (stage != ShutdownStage::LastCompletions) {
            runStage(stage);
            continue;
        }
        // Rounds that handle 3, 1 and 0 items end the loop after the third. If every round handles
        // something, the sixteenth logs the warning and stops, so callbacks that keep queueing
        // more can't hold up the quit forever.
        for (int round = 0;; ++round) {
            if (runStage(stage) == 0) break;
            if (round + 1 == kMaxCompletionRounds) {
                logWarningF("Shutdown: completions still came after {} rounds; the rest are dropped",
                            kMaxCompletionRounds);
                break;
            }
        }
    }
}

bool Shutdown::reached(ShutdownStage stage) {
    // While WaitForWorkers runs the stored value is 3: StopWebSockets (1) counts as reached,
    // LastCompletions (4) does not. The initial -1 is below every stage.
    return registry().reached.load() >= static_cast<int>(stage);
}

void Shutdown::resetForTests() {
    Registry& r = registry();
    r.reached.store(-1);
    r.ran.store(false);
}

void installQuitSignalHandlers() {
    struct sigaction action {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    // One request to quit; a second signal takes the default action.
    // SA_RESETHAND is the sign bit of the int field.
    action.sa_flags = static_cast<int>(SA_RESETHAND | SA_RESTART);
    // Each signal has its own disposition: a SIGINT resets only SIGINT, and a first SIGTERM after
    // it still reaches the handler.
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool quitSignalReceived() {
    return gQuitSignal.load() != 0;
}

void clearQuitSignalForTests() {
    gQuitSignal.store(0);
}

ShutdownOnExit::~ShutdownOnExit() {
    Shutdown::run(world_);
}

} // namespace plat
