#pragma once
// Runs WebRequests over libcurl's multi interface on a network thread of its own, so the main
// thread never waits on the network. send() hands a request to the thread through a command
// queue; finished exchanges come back through a completion queue that poll() drains on the main
// thread, once per frame (attachTo does that from the frame loop).
//
// TLS checks the peer's certificate and host name, always. "file://" URLs are read from disk on
// the network thread: everything after "file://" is the path as written (spaces and all), and a
// path that does not exist as written is tried once percent-decoded.
#include "platform/net/WebRequest.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace plat {

class World;

class WebClient {
public:
    struct Options {
        // Extra trusted CA bundle (PEM) for every request; the system store is always trusted.
        std::string caFile{};
    };

    WebClient();
    explicit WebClient(Options options);
    // Stops the network thread; requests still running end without a callback. At the program's
    // quit the shutdown aborts the requests in flight (ShutdownStage::AbortWebRequests) and runs
    // their callbacks (ShutdownStage::LastCompletions) before the world goes.
    ~WebClient();
    WebClient(const WebClient&) = delete;
    WebClient& operator=(const WebClient&) = delete;

    // The process-wide client (CA file from HostSettings::shared()).
    static WebClient& shared();

    // Starts the exchange; returns the request. A request is sent once: sending it again, or from
    // another thread than the main one, is refused with an error line. Once the program's shutdown
    // has begun, the request does not go out and completes as aborted. Main thread.
    std::shared_ptr<WebRequest> send(std::shared_ptr<WebRequest> request);

    // Delivers the completions that arrived: updates each request and runs its callback. Returns
    // how many were delivered. Main thread.
    std::size_t poll();

    // Polls once per frame in `world`'s AfterInput phase, so routines and updates of the same frame
    // see the outcome. Call detach() (or destroy the client) before the world goes.
    void attachTo(World& world);
    void detach();

    // Requests sent and not yet delivered.
    std::size_t inFlight() const { return inFlight_.size(); }

    // Blocks until a completion waits for poll() or `timeout` passes; for tests and command-line
    // tools, never for the frame loop.
    bool waitForCompletion(std::chrono::milliseconds timeout);

private:
    friend class WebRequest;
    struct Impl;

    void abort(WebRequest& request);
    // The program's shutdown: aborts every request in flight, then delivers them.
    void abortAllForShutdown();
    std::size_t deliverForShutdown();

    std::unique_ptr<Impl> impl_; // the network thread and the queues

    // Main thread only.
    std::unordered_map<std::uint64_t, std::shared_ptr<WebRequest>> inFlight_;
    World* world_ = nullptr;
    std::uint64_t hookId_ = 0;
    std::uint64_t abortStep_ = 0, completionStep_ = 0;
};

} // namespace plat
