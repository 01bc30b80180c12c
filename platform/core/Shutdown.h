#pragma once
// The one way out of the program. Every quit (the window closed, a quit button calling
// World::quit, SIGINT or SIGTERM, the end of a headless run) ends in Shutdown::run, which takes the
// stages below in this order; the caller destroys the world afterwards. The parts that hold threads,
// queues or unsaved data register their steps in a stage; the steps of a stage run in the order
// they were added.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace plat {

class World;

enum class ShutdownStage {
    // The world has had its quit event. From here on web requests, websocket connections and
    // background jobs are refused (they end as aborted or failed, never started), and work that
    // was accepted before is handed on.
    StopAcceptingWork,
    // Websocket threads dropped and joined; no websocket handler runs again.
    StopWebSockets,
    // Every web request in flight is aborted; its callback runs with the last completions.
    AbortWebRequests,
    // Every thread pool has run what it was given. Work submitted from the next stage on is dropped
    // without running.
    WaitForWorkers,
    // The main-thread queues are drained: web request callbacks, background-job callbacks. Repeated
    // while a round delivers anything (a callback may queue another completion), at most
    // kMaxCompletionRounds times.
    LastCompletions,
    // Stored preferences and other pending files are written.
    FlushFiles,
};

class Shutdown {
public:
    using StepId = std::uint64_t;
    // Returns how many items it handled (only LastCompletions looks at it).
    using Step = std::function<std::size_t()>;

    static constexpr int kMaxCompletionRounds = 16;

    // Registers a step; `name` appears in the log when the step throws. Any thread.
    static StepId add(ShutdownStage stage, std::string name, Step step);
    // A removed step never runs again, also when removed while the shutdown runs. Any thread.
    static void remove(StepId id);

    // Quits the world (unless it has quit already), then runs every stage in order, once per
    // process: a second call returns at once. A step that throws is logged; the others still run.
    // Main thread, outside a frame (a quit button calls World::quit; the frame loop's caller comes
    // here once the loop has ended).
    static void run(World& world);

    // Whether the shutdown has begun `stage`. Any thread.
    static bool reached(ShutdownStage stage);
    static bool started() { return reached(ShutdownStage::StopAcceptingWork); }

    // Back to "not started", so that one test process can quit more than once. Steps stay registered.
    static void resetForTests();
};

// SIGINT and SIGTERM ask the program to quit: the frame loops see quitSignalReceived() and quit the
// world, which then takes the shutdown above. A second signal ends the process at once (the
// default action), in case the shutdown itself hangs. Main thread, once at start-up.
void installQuitSignalHandlers();
// Any thread; async-signal-safe.
bool quitSignalReceived();
// Tests: forget a signal received.
void clearQuitSignalForTests();

// Runs Shutdown::run on `world` when the scope ends, so that an early return or an exception between
// the world's creation and the normal end still takes the quit path. Main thread.
class ShutdownOnExit {
public:
    explicit ShutdownOnExit(World& world) : world_(world) {}
    ~ShutdownOnExit();
    ShutdownOnExit(const ShutdownOnExit&) = delete;
    ShutdownOnExit& operator=(const ShutdownOnExit&) = delete;

private:
    World& world_;
};

} // namespace plat
