#pragma once
// An in-process HTTP (or HTTPS) server on 127.0.0.1 with an ephemeral port, for tests that go
// through the real network stack. Routes are registered per test; faults are injected per route;
// every request is logged (method, path, query, headers, raw body, arrival order) and the peak
// number of requests in progress at once is kept.
//
// Bounds: the server answers at most Options::maxRequests requests (then 503 and
// limitExceeded()); delays and slow streams are cut short when the server stops. Destroy the
// clients before the server, so idle kept-alive connections do not hold up the stop.
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vtest {

using NameValues = std::vector<std::pair<std::string, std::string>>;

struct HttpRequestRecord {
    std::size_t order = 0; // arrival order, from 0
    std::string method;
    std::string path;  // decoded path, without the query
    std::string query; // raw text after '?'
    NameValues params; // decoded query parameters
    NameValues headers;
    std::string body; // raw bytes as received (multipart included)
    int remotePort = 0;

    // First header value with that name (any case), or "".
    std::string header(std::string_view name) const;
    bool hasHeader(std::string_view name) const;
    std::string param(std::string_view name) const;
};

struct HttpReply {
    int status = 200;
    std::string body;
    std::string contentType = "text/plain";
    NameValues headers;
    // A slow download: when non-zero, streams this many bytes ('x') in chunks of `chunkBytes` with
    // `chunkInterval` before each chunk, and ignores `body`.
    std::size_t streamBytes = 0;
    std::size_t chunkBytes = 16 * 1024;
    std::chrono::milliseconds chunkInterval{0};
};

struct HttpFault {
    std::chrono::milliseconds delay{0};       // wait before answering
    std::optional<int> status{};              // replaces the route's status
    std::optional<std::string> contentType{}; // replaces the route's content type
    bool emptyBody = false;                   // answers with no body
    bool truncateBody = false;                // announces the whole length, sends half, closes
    bool resetConnection = false;             // resets the connection (RST) instead of answering
};

using HttpHandler = std::function<HttpReply(const HttpRequestRecord&)>;

class LoopbackHttpServer {
public:
    struct Options {
        std::string certFile{}, keyFile{}; // both set: HTTPS
        std::size_t maxRequests = 1000;
        int threads = 32; // requests served at once
        std::size_t keepAliveMaxCount = 100;
        // Off: requests are counted but not kept (long runs that measure their own memory).
        bool keepRecords = true;
    };

    LoopbackHttpServer();
    explicit LoopbackHttpServer(Options options);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    int port() const;
    // "http://127.0.0.1:PORT" (or https).
    std::string baseUrl() const;
    std::string url(std::string_view pathAndQuery) const { return baseUrl() + std::string(pathAndQuery); }

    // `path` matches exactly, or as a prefix when it ends in '*'. Later routes win. Handlers run on
    // the server's threads. Unknown routes answer 404.
    void route(std::string method, std::string path, HttpHandler handler);
    void route(std::string method, std::string path, HttpReply fixed);
    // Faults of a route registered before.
    void setFault(const std::string& method, const std::string& path, HttpFault fault);

    std::vector<HttpRequestRecord> requests() const;
    std::size_t requestCount() const;
    int peakConcurrent() const; // most requests in progress at once
    int inProgress() const;
    bool limitExceeded() const;
    // Streamed answers that stopped because the client went away.
    std::size_t abandonedStreams() const;
    // Streamed answers that sent at least one chunk.
    std::size_t startedStreams() const;

    // Waits (bounded) for the server's state; true when reached in time.
    bool waitForRequests(std::size_t count, std::chrono::milliseconds timeout) const;
    // Until `count` requests have been in progress at once (the peak, so waiters all see it).
    bool waitForPeakConcurrent(int count, std::chrono::milliseconds timeout) const;
    bool waitForStartedStreams(std::size_t count, std::chrono::milliseconds timeout) const;
    bool waitForAbandonedStreams(std::size_t count, std::chrono::milliseconds timeout) const;

    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace vtest
