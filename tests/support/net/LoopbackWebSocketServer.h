#pragma once
// An in-process websocket server ("ws://" or, with a certificate, "wss://") on 127.0.0.1 with an
// ephemeral port, built on the client's library. It logs what it receives, answers through a
// per-test reply function, pushes to every open session, and can close sessions cleanly or drop
// them as a server that went away. It runs on one thread of its own; every wait is bounded.
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vtest {

class LoopbackWebSocketServer {
public:
    struct Options {
        std::string certFile{}, keyFile{}; // both set: TLS
        std::size_t maxSessions = 16;      // later connections are refused
    };
    // Messages to send back for one received message; runs on the server thread.
    using Reply = std::function<std::vector<std::string>(const std::string& message)>;

    LoopbackWebSocketServer();
    explicit LoopbackWebSocketServer(Options options);
    ~LoopbackWebSocketServer(); // stop()
    LoopbackWebSocketServer(const LoopbackWebSocketServer&) = delete;
    LoopbackWebSocketServer& operator=(const LoopbackWebSocketServer&) = delete;

    int port() const;
    // "ws://127.0.0.1:PORT" + target (or wss).
    std::string url(std::string_view target = "/") const;

    void setReply(Reply reply);
    // Sends `text` to every open session.
    void push(std::string text);
    // Close handshake with every open session.
    void closeAll(int code = 1000, std::string reason = {});
    // Closes every socket without a close frame, as a server that went away.
    void dropAll();
    // Stops accepting and drops every session.
    void stop();

    std::vector<std::string> received() const;
    std::vector<std::string> targets() const;         // request target of each accepted handshake
    std::vector<std::string> handshakeErrors() const; // TLS or websocket handshakes that failed
    std::size_t openSessions() const;
    std::size_t acceptedSessions() const;

    bool waitForMessages(std::size_t count, std::chrono::milliseconds timeout) const;
    bool waitForSessions(std::size_t open, std::chrono::milliseconds timeout) const; // exactly `open` open
    bool waitForHandshakeErrors(std::size_t count, std::chrono::milliseconds timeout) const;

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

} // namespace vtest
