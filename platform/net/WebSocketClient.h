#pragma once
// A websocket client ("ws://" and "wss://") whose network work runs on a thread of its own.
// Everything it reports (opened, text messages, closed, errors) waits in a queue that poll()
// drains on the main thread, once per frame (attachTo does that from the frame loop); the
// handlers run there, in arrival order. The state and the last error are plain values, read on
// the main thread; nothing throws. The client is main-thread only; the queue between the
// network thread and poll() is the part that is safe from any thread.
//
// At the program's quit (ShutdownStage::StopWebSockets) the connection is dropped, the thread
// joined, the client detached from its world and the queued events discarded: no handler runs
// after that, and connect() is refused from the start of the shutdown on.
//
// "wss://" checks the server's certificate against the system store (plus Options::caFile) and
// its host name, always.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace plat {

class World;

class WebSocketClient {
public:
    enum class State { Closed, Connecting, Open, Closing };

    struct Options {
        std::string caFile{};                                       // extra trusted CA bundle (PEM)
        std::vector<std::pair<std::string, std::string>> headers{}; // sent with the handshake
        double connectTimeoutSeconds = 30;                          // name lookup, connect and handshakes
        std::size_t maxMessageBytes = std::size_t(16) << 20;
    };

    // Standard close codes seen by onClose.
    static constexpr int kNormalClosure = 1000;
    static constexpr int kAbnormalClosure = 1006; // the connection ended without a close frame

    WebSocketClient();
    explicit WebSocketClient(Options options);
    // Drops the connection at once (no close handshake) and joins the thread; no handler runs.
    ~WebSocketClient();
    WebSocketClient(const WebSocketClient&) = delete;
    WebSocketClient& operator=(const WebSocketClient&) = delete;

    // Starts connecting to a "ws://" or "wss://" URL. Returns false, with lastError() set, for an
    // unusable URL or when not Closed. Main thread.
    bool connect(const std::string& url);
    // Queues one text message; false (nothing sent) unless the state is Open. Main thread.
    bool send(std::string text);
    // Starts the close handshake; onClose follows. Main thread.
    void close(int code = kNormalClosure, std::string reason = {});

    // The state as the main thread has seen it: Connecting after connect(), Open once onOpen was
    // dispatched, Closing after close(), Closed once onClose was dispatched.
    State state() const { return state_; }
    // Why the last connection failed or ended abnormally; empty after a clean close.
    const std::string& lastError() const { return lastError_; }
    // Close code of the last connection (kAbnormalClosure when it ended without one).
    int closeCode() const { return closeCode_; }

    // Handlers, run on the main thread inside poll().
    std::function<void()> onOpen;
    std::function<void(const std::string& text)> onMessage;
    std::function<void(const std::string& error)> onError; // before the onClose it explains
    std::function<void(int code, const std::string& reason)> onClose;

    // Dispatches the queued events; returns how many. Main thread.
    std::size_t poll();
    // Polls once per frame in `world`'s AfterInput phase. Call detach() (or destroy the client)
    // before the world goes.
    void attachTo(World& world);
    void detach();

    // Blocks until an event waits for poll() or `timeout` passes; for tests and tools only.
    bool waitForEvent(std::chrono::milliseconds timeout);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    State state_ = State::Closed;
    std::string lastError_;
    int closeCode_ = 0;
    void stopForShutdown();

    World* world_ = nullptr;
    std::uint64_t hookId_ = 0;
    std::uint64_t shutdownStep_ = 0;
};

} // namespace plat
