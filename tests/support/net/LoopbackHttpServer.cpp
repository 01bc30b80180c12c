/*
 * Runs an HTTP or HTTPS server inside the test process and answers from a table of routes that
 * tests fill while it runs. Every request of a registered method goes through Impl::handle, which
 * records it, picks a route, runs the handler, applies the route's fault and sends a plain,
 * streamed or truncated reply. One mutex guards the routes, log and counters shared by the
 * server's threads and the test, and one condition variable announces their changes to the waitFor
 * calls. Stopping sets a flag that cuts delays and streams short before the server thread is
 * joined.
 */
#include "tests/support/net/LoopbackHttpServer.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <csignal>
#include <dirent.h>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace vtest {
namespace {

// The sizes are compared first because std::equal reads as many characters of b as a has. The cast
// to unsigned char is needed since std::tolower is undefined for negative values.
bool sameNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Converts the port from network byte order. Other families, such as Unix sockets, give -1, which
// equals no real port.
int portOf(const sockaddr_storage& a) {
    if (a.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in&>(a).sin_port);
    if (a.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(a).sin6_port);
    return -1;
}

// Finds the server side of the connection from `remotePort` and resets it: SO_LINGER 0 and the
// last close of the socket send an RST. The descriptor number is kept alive on an unconnected
// socket, so the server library's later writes fail and its own close stays harmless.
bool resetConnection(int localPort, int remotePort) {
    DIR* dir = opendir("/proc/self/fd");
    if (!dir) return false;
    int found = -1;
    while (dirent* e = readdir(dir)) {
        int fd = std::atoi(e->d_name);
        // Skips the standard streams and also "." and "..", which atoi turns into 0.
        if (fd <= 2) continue;
        struct stat st {};
        if (fstat(fd, &st) != 0 || !S_ISSOCK(st.st_mode)) continue;
        sockaddr_storage local{}, peer{};
        socklen_t ll = sizeof local, pl = sizeof peer;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &ll) != 0) continue;
        // Fails for a listening socket, which has no peer, so the server's own listener is passed
        // over.
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &pl) != 0) continue;
        // The client may live in this same process, so both ports must match in this direction.
        // With the server on 40000 and the client on 51000, the server side has local 40000 and
        // peer 51000, while the client's own socket has them swapped and is left alone.
        if (portOf(local) == localPort && portOf(peer) == remotePort) {
            found = fd;
            break;
        }
    }
    closedir(dir);
    if (found < 0) return false;
    linger l{1, 0};
    setsockopt(found, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    // dup2 closes the old socket and puts this one under its number in one step, so no other
    // thread can be given that number in between.
    int dummy = ::socket(AF_INET, SOCK_STREAM, 0);
    if (dummy < 0) return false;
    ::dup2(dummy, found);
    ::close(dummy);
    return true;
}

// Where a multipart request's own Content-Type waits while the library reads its body raw.
constexpr const char* kHeldContentType = "X-Loopback-Held-Content-Type";

} // namespace

// An absent header and an empty one both give ""; hasHeader() tells them apart.
std::string HttpRequestRecord::header(std::string_view name) const {
    for (const auto& [k, v] : headers)
        if (sameNoCase(k, name)) return v;
    return {};
}

bool HttpRequestRecord::hasHeader(std::string_view name) const {
    return std::any_of(headers.begin(), headers.end(),
                       [&](const auto& h) { return sameNoCase(h.first, name); });
}

// Unlike header names, parameter names are compared with their case. The first of several equal
// names wins.
std::string HttpRequestRecord::param(std::string_view name) const {
    for (const auto& [k, v] : params)
        if (k == name) return v;
    return {};
}

// The options, server, port and TLS flag are set before the server thread starts and are read
// without a lock afterwards. The mutex guards the routes, log, counters and flags below it.
struct LoopbackHttpServer::Impl {
    struct Route {
        std::string method, path;
        HttpHandler handler;
        HttpFault fault;
        bool matches(const std::string& m, const std::string& p) const {
            if (m != method) return false;
            if (!path.empty() && path.back() == '*')
                return p.compare(0, path.size() - 1, path, 0, path.size() - 1) == 0;
            return p == path;
        }
    };

    Options options;
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    int port = 0;
    bool tls = false;

    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::vector<Route> routes;
    std::vector<HttpRequestRecord> log;
    std::size_t count = 0; // requests logged (all of them, kept in `log` or not)
    int inProgress = 0, peak = 0;
    bool limitHit = false;
    std::size_t startedStreams = 0, abandonedStreams = 0;
    bool stopping = false;

    // The predicate runs with the mutex held, so it must read the fields directly; calling a
    // public getter there would lock the same mutex twice. The result is the predicate's value at
    // the end, so a state reached just at the timeout still counts.
    template <typename Pred>
    bool waitUntil(std::chrono::milliseconds timeout, Pred pred) const {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, timeout, [&] { return pred(); });
    }

    // Waits `d`, or less when the server stops.
    void pause(std::chrono::milliseconds d) {
        if (d.count() <= 0) return;
        std::unique_lock lock(mutex);
        changed.wait_for(lock, d, [&] { return stopping; });
    }

    // Each request that raised inProgress must lower it exactly once on every way out of handle().
    // Streamed replies do so in their completion callback instead.
    void leave() {
        {
            std::lock_guard lock(mutex);
            --inProgress;
        }
        changed.notify_all();
    }

    void handle(const httplib::Request& req, httplib::Response& res, const httplib::ContentReader* reader) {
        HttpRequestRecord rec;
        rec.method = req.method;
        rec.path = req.path;
        if (auto q = req.target.find('?'); q != std::string::npos) rec.query = req.target.substr(q + 1);
        for (const auto& [k, v] : req.params)
            rec.params.emplace_back(k, v);
        // Non-empty only for a multipart request whose type the pre-routing handler set aside. The
        // log then shows the type the client sent, not the substitute.
        const std::string held = req.get_header_value(kHeldContentType);
        for (const auto& [k, v] : req.headers) {
            // These entries are added on the server side and were not sent by the client, so they
            // stay out of the record.
            if (k == "REMOTE_ADDR" || k == "REMOTE_PORT" || k == "LOCAL_ADDR" || k == "LOCAL_PORT" ||
                k == kHeldContentType)
                continue;
            rec.headers.emplace_back(k, !held.empty() && sameNoCase(k, "Content-Type") ? held : v);
        }
        rec.remotePort = req.remote_port;
        // The body is read before the limit and the route are checked, so requests answered with
        // 503 or 404 have theirs consumed too.
        if (reader) {
            (*reader)([&](const char* data, std::size_t len) {
                rec.body.append(data, len);
                return true;
            });
        } else {
            rec.body = req.body;
        }

        HttpHandler handler;
        HttpFault fault;
        bool found = false;
        {
            std::lock_guard lock(mutex);
            rec.order = count;
            // Orders run from 0, so with a limit of 1000 the orders 0 to 999 are served and the
            // next request finds count at 1000. Refused requests are neither counted nor logged
            // and never raise inProgress, hence no leave() here.
            if (count >= options.maxRequests) {
                limitHit = true;
                res.status = 503;
                res.set_content("request limit of the test server reached", "text/plain");
                return;
            }
            ++count;
            if (options.keepRecords) log.push_back(rec);
            ++inProgress;
            peak = std::max(peak, inProgress);
            // Searching from the back lets a later route override an earlier one. Handler and
            // fault are copied so that they run without the mutex; a handler may therefore call
            // the server's own methods, and handlers can run in parallel.
            for (auto it = routes.rbegin(); it != routes.rend(); ++it)
                if (it->matches(rec.method, rec.path)) {
                    handler = it->handler;
                    fault = it->fault;
                    found = true;
                    break;
                }
        }
        // Waiters are woken on arrival, before the handler runs, so waitForRequests() does not
        // mean that an answer was sent.
        changed.notify_all();

        HttpReply reply;
        if (!found) {
            reply.status = 404;
            reply.body = "no route for " + rec.method + " " + rec.path;
        } else {
            // The request counts as in progress during the delay, and the handler sees the state
            // as it is after it.
            pause(fault.delay);
            try {
                reply = handler(rec);
            } catch (const std::exception& e) {
                reply.status = 500;
                reply.body = std::string("test handler threw: ") + e.what();
            }
        }
        // Faults are applied after the handler has run, so its side effects remain even when the
        // client gets an error or a reset. An unrouted request has an empty fault and keeps its
        // 404.
        if (fault.status) reply.status = *fault.status;
        if (fault.contentType) reply.contentType = *fault.contentType;
        if (fault.emptyBody) {
            reply.body.clear();
            // Without this a streamed reply would still send its bytes, since streaming takes
            // precedence over the body.
            reply.streamBytes = 0;
        }
        // On HTTPS, or when the socket is not found, the normal reply is sent instead.
        if (fault.resetConnection && !tls && resetConnection(port, rec.remotePort)) {
            res.status = 500;
            leave();
            return;
        }

        res.status = reply.status;
        for (const auto& [k, v] : reply.headers)
            res.set_header(k, v);
        if (reply.streamBytes > 0) {
            // At least one byte per chunk, so a chunk size of 0 still makes progress.
            const std::size_t total = reply.streamBytes, chunk = std::max<std::size_t>(1, reply.chunkBytes);
            const auto interval = reply.chunkInterval;
            // The library calls the provider after handle() has returned, so the values it needs
            // are captured by copy. It is called again with a growing offset until the total is
            // reached.
            res.set_content_provider(
                total, reply.contentType,
                [this, total, chunk, interval, first = true](std::size_t offset, std::size_t,
                                                             httplib::DataSink& sink) mutable {
                    pause(interval);
                    {
                        std::lock_guard lock(mutex);
                        if (stopping) return false;
                        if (first) ++startedStreams;
                    }
                    if (first) changed.notify_all();
                    first = false;
                    // The last chunk is cut to what remains: 40000 bytes in chunks of 16384 go out
                    // as 16384, 16384 and 7232.
                    std::string data(std::min(chunk, total - offset), 'x');
                    return sink.write(data.data(), data.size());
                },
                [this, total](bool success) {
                    {
                        std::lock_guard lock(mutex);
                        if (!success) ++abandonedStreams;
                        --inProgress;
                    }
                    changed.notify_all();
                    (void)total;
                });
            return;
        }
        if (fault.truncateBody && !reply.body.empty()) {
            // Shared ownership keeps the text alive for the provider, which runs after this
            // function returns.
            auto body = std::make_shared<std::string>(std::move(reply.body));
            res.set_content_provider(body->size(), reply.contentType,
                                     [body](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                         // For a body of 10 bytes the length 10 is announced, the
                                         // first call sends 5, and the second starts at offset 5
                                         // and ends the transfer. A body of one byte sends
                                         // nothing.
                                         const std::size_t half = body->size() / 2;
                                         if (offset >= half) return false; // closes the connection
                                         return sink.write(body->data() + offset, half - offset);
                                     });
            leave();
            return;
        }
        res.set_content(reply.body, reply.contentType);
        leave();
    }
};

LoopbackHttpServer::LoopbackHttpServer() : LoopbackHttpServer(Options{}) {}

LoopbackHttpServer::LoopbackHttpServer(Options options) : impl_(std::make_unique<Impl>()) {
    // The server library writes without MSG_NOSIGNAL; a client that went away must not kill the test.
    std::signal(SIGPIPE, SIG_IGN);
    Impl& s = *impl_;
    s.options = std::move(options);
    // Giving just one of the two files results in plain HTTP.
    s.tls = !s.options.certFile.empty() && !s.options.keyFile.empty();
    if (s.tls)
        s.server =
            std::make_unique<httplib::SSLServer>(s.options.certFile.c_str(), s.options.keyFile.c_str());
    else
        s.server = std::make_unique<httplib::Server>();
    auto& svr = *s.server;
    const int threads = s.options.threads;
    // The library takes ownership of the returned pool.
    svr.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
    svr.set_tcp_nodelay(true); // headers and body go out as separate writes
    svr.set_keep_alive_max_count(s.options.keepAliveMaxCount);
    // Limits how long an idle kept-alive connection occupies a server thread, and so how long it
    // can delay stop().
    svr.set_keep_alive_timeout(2);
    svr.set_read_timeout(5);
    svr.set_write_timeout(5);
    // The callbacks hold a plain pointer to the Impl, which stays valid because the destructor
    // joins the server thread before impl_ is released.
    Impl* impl = impl_.get();
    // The library's own routing accepts every path; handle() does the real matching, so routes can
    // be added while the server runs.
    const std::string all = ".*";
    // Multipart bodies are logged raw, as they came: the library would parse them away, so their type
    // is held aside until the body is read. (The library's request object is not const.)
    svr.set_pre_routing_handler([](const httplib::Request& req, httplib::Response&) {
        auto& r = const_cast<httplib::Request&>(req);
        auto it = r.headers.find("Content-Type");
        if (it != r.headers.end() && it->second.rfind("multipart/", 0) == 0) {
            r.headers.emplace(kHeldContentType, it->second);
            it->second = "application/octet-stream";
        }
        // Unhandled lets the request go on to the callbacks registered below.
        return httplib::Server::HandlerResponse::Unhandled;
    });
    svr.Get(all, [impl](const httplib::Request& q, httplib::Response& r) { impl->handle(q, r, nullptr); });
    auto withBody = [impl](const httplib::Request& q, httplib::Response& r, const httplib::ContentReader& c) {
        impl->handle(q, r, &c);
    };
    svr.Post(all, withBody);
    svr.Put(all, withBody);
    svr.Delete(all, withBody);
    svr.Patch(all, withBody);
    // The port is known before the thread starts, so baseUrl() is usable as soon as the
    // constructor returns.
    s.port = svr.bind_to_any_port("127.0.0.1");
    // The socket listens from here on; connections wait in the backlog until the loop runs.
    s.thread = std::thread([impl] { impl->server->listen_after_bind(); });
    // stop() only reaches a server whose loop runs; wait for it (bounded) so an early stop works.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!svr.is_running() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoopbackHttpServer::~LoopbackHttpServer() {
    stop();
}

// The flag is set and announced first, so that paused handlers and slow streams finish instead of
// holding up the join. A second call, such as the destructor's after an explicit stop, finds
// nothing left to join.
void LoopbackHttpServer::stop() {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stopping = true;
    }
    impl_->changed.notify_all();
    if (impl_->server) impl_->server->stop();
    if (impl_->thread.joinable()) impl_->thread.join();
}

int LoopbackHttpServer::port() const {
    return impl_->port;
}

std::string LoopbackHttpServer::baseUrl() const {
    return std::string(impl_->tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(impl_->port);
}

// A new route starts without a fault, so registering the same path again also hides a fault set on
// the older one.
void LoopbackHttpServer::route(std::string method, std::string path, HttpHandler handler) {
    std::lock_guard lock(impl_->mutex);
    impl_->routes.push_back({std::move(method), std::move(path), std::move(handler), {}});
}

void LoopbackHttpServer::route(std::string method, std::string path, HttpReply fixed) {
    route(std::move(method), std::move(path), [fixed](const HttpRequestRecord&) { return fixed; });
}

void LoopbackHttpServer::setFault(const std::string& method, const std::string& path, HttpFault fault) {
    std::lock_guard lock(impl_->mutex);
    for (auto it = impl_->routes.rbegin(); it != impl_->routes.rend(); ++it)
        if (it->method == method && it->path == path) {
            it->fault = std::move(fault);
            return;
        }
    throw std::invalid_argument("setFault: no route " + method + " " + path);
}

// Returns a copy, so the caller can read it while new requests arrive. It stays empty when
// keepRecords is off, while requestCount() still advances.
std::vector<HttpRequestRecord> LoopbackHttpServer::requests() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->log;
}

std::size_t LoopbackHttpServer::requestCount() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->count;
}

int LoopbackHttpServer::peakConcurrent() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->peak;
}

int LoopbackHttpServer::inProgress() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->inProgress;
}

bool LoopbackHttpServer::limitExceeded() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->limitHit;
}

std::size_t LoopbackHttpServer::abandonedStreams() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->abandonedStreams;
}

std::size_t LoopbackHttpServer::startedStreams() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->startedStreams;
}

bool LoopbackHttpServer::waitForRequests(std::size_t count, std::chrono::milliseconds timeout) const {
    return impl_->waitUntil(timeout, [&] { return impl_->count >= count; });
}

// The peak never falls, so the wait also succeeds when the requests have already finished.
bool LoopbackHttpServer::waitForPeakConcurrent(int count, std::chrono::milliseconds timeout) const {
    return impl_->waitUntil(timeout, [&] { return impl_->peak >= count; });
}

bool LoopbackHttpServer::waitForStartedStreams(std::size_t count, std::chrono::milliseconds timeout) const {
    return impl_->waitUntil(timeout, [&] { return impl_->startedStreams >= count; });
}

bool LoopbackHttpServer::waitForAbandonedStreams(std::size_t count, std::chrono::milliseconds timeout) const {
    return impl_->waitUntil(timeout, [&] { return impl_->abandonedStreams >= count; });
}

} // namespace vtest
