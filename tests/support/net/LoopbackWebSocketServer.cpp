/*
 * Runs a websocket echo-style peer for tests, with the network work on one thread and the results
 * shared with test threads. The accept handler wraps a new connection in a session, which goes
 * through an optional TLS handshake, the HTTP upgrade and then a read loop that logs messages and
 * sends replies. Calls from a test thread that touch sessions are posted to the io_context, so
 * session state needs no lock. The logs, counters and reply function are guarded by a mutex, and
 * changes to the logs and counters wake the waiting methods through a condition variable.
 */
#include "tests/support/net/LoopbackWebSocketServer.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <type_traits>

namespace vtest {
namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace asio = boost::asio;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;

// Common face of the plain and the TLS session, so that one list can hold both. Its methods run on
// the server thread.
struct SessionBase {
    virtual ~SessionBase() = default;
    virtual void send(std::string text) = 0;
    virtual void close(int code, std::string reason) = 0;
    virtual void drop() = 0;
};

// State shared by the acceptor, the sessions and the public methods. Sessions keep a reference to
// it, so it must outlive them.
struct ServerCore {
    using Options = LoopbackWebSocketServer::Options;
    using Reply = LoopbackWebSocketServer::Reply;
    Options options;
    asio::io_context io{1};
    tcp::acceptor acceptor{io};
    std::unique_ptr<ssl::context> tls;
    std::thread thread;
    int port = 0;

    // Guards the reply function, the logs and the counters, which test threads use while the
    // server thread runs.
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    Reply reply;
    std::vector<std::string> received, targets, errors;
    std::size_t open = 0, accepted = 0;
    bool stopped = false;

    // Server thread only.
    std::vector<std::weak_ptr<SessionBase>> sessions;

    // Evaluates pred with the mutex held, so pred may read the guarded fields but must not lock
    // again. On a timeout the result is pred's last value.
    template <typename Pred>
    bool waitUntil(std::chrono::milliseconds timeout, Pred pred) const {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, timeout, [&] { return pred(); });
    }

    // Changes guarded state under the lock, then wakes the waiters after releasing it, so that
    // they don't wake only to block on the mutex.
    template <typename F>
    void update(F f) {
        {
            std::lock_guard lock(mutex);
            f();
        }
        changed.notify_all();
    }

    void accept();

    // Visits the live sessions, forgetting dead ones first. The locked pointer keeps a session
    // alive while f runs on it.
    template <typename F>
    void forEachSession(F f) {
        std::erase_if(sessions, [](const auto& w) { return w.expired(); });
        for (auto& w : sessions)
            if (auto s = w.lock()) f(*s);
    }
};

// One connection. The list holds it weakly; what keeps it alive is the `self` captured by its
// pending handlers, so it is destroyed once no operation is left.
template <bool Tls>
class Session final : public SessionBase, public std::enable_shared_from_this<Session<Tls>> {
    using Next = std::conditional_t<Tls, beast::ssl_stream<beast::tcp_stream>, beast::tcp_stream>;

public:
    // The extra argument is the ssl::context for a TLS session; a plain one passes none.
    template <typename... Args>
    Session(ServerCore& server, tcp::socket socket, Args&&... args)
        : server_(server), ws_(std::move(socket), std::forward<Args>(args)...) {}

    // Must be called on an object already owned by a shared_ptr, because shared_from_this() fails
    // before that; hence it is not part of the constructor.
    void start() {
        // Set once, so the ten seconds cover the TLS handshake and the reading of the request
        // together.
        beast::get_lowest_layer(ws_).expires_after(std::chrono::seconds(10));
        if constexpr (Tls) {
            ws_.next_layer().async_handshake(ssl::stream_base::server,
                                             [self = this->shared_from_this()](beast::error_code ec) {
                                                 if (ec) return self->handshakeFailed("tls", ec);
                                                 self->readRequest();
                                             });
        } else {
            readRequest();
        }
    }

    // Queues the text and starts a write only when none is running, since a websocket stream
    // allows one write at a time. Text for a session that is not yet open, closing or ended is
    // discarded.
    void send(std::string text) override {
        if (ended_ || closing_ || !opened_) return;
        outbox_.push_back(std::move(text));
        if (!writing_) writeNext();
    }

    // Lets a write in flight finish before the close frame goes out. With a, b and c queued and a
    // being written, a is completed, then the close is sent, and b and c are not.
    void close(int code, std::string reason) override {
        if (ended_ || closing_ || !opened_) return;
        closing_ = true;
        reason_ = websocket::close_reason(static_cast<websocket::close_code>(code), reason);
        if (!writing_) sendClose();
    }

    // Leaves the flags and counters alone: closing the socket makes the pending read fail, and
    // onRead then records the end.
    void drop() override {
        beast::error_code ignored;
        beast::get_lowest_layer(ws_).socket().shutdown(tcp::socket::shutdown_both, ignored);
        beast::get_lowest_layer(ws_).socket().close(ignored);
    }

private:
    // Logs the failure and starts no further operation, which releases the session. The open count
    // stays as it is because it is raised only after a completed upgrade.
    void handshakeFailed(const char* where, beast::error_code ec) {
        ended_ = true;
        server_.update([&] { server_.errors.push_back(std::string(where) + ": " + ec.message()); });
    }

    // Reads the upgrade request separately from the websocket accept, so that its target can be
    // logged afterwards.
    void readRequest() {
        http::async_read(ws_.next_layer(), buffer_, request_,
                         [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
                             if (ec) return self->handshakeFailed("http", ec);
                             if (!websocket::is_upgrade(self->request_))
                                 return self->handshakeFailed("http", http::error::bad_target);
                             self->acceptUpgrade();
                         });
    }

    void acceptUpgrade() {
        // The websocket stream has its own timeouts, set on the next line; the deadline from
        // start() would otherwise still cut off an open session.
        beast::get_lowest_layer(ws_).expires_never();
        ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
        ws_.async_accept(request_, [self = this->shared_from_this()](beast::error_code ec) {
            if (ec) return self->handshakeFailed("websocket", ec);
            self->opened_ = true;
            std::string target(self->request_.target());
            // Counters and target change in one update, so a test that sees the new session also
            // finds its target.
            self->server_.update([&] {
                ++self->server_.open;
                ++self->server_.accepted;
                self->server_.targets.push_back(target);
            });
            self->readNext();
        });
    }

    void readNext() {
        ws_.async_read(buffer_, [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
            self->onRead(ec);
        });
    }

    void onRead(beast::error_code ec) {
        // A clean close arrives here as an error too. No new read follows, so the open count drops
        // once per session.
        if (ec) {
            ended_ = true;
            server_.update([&] { --server_.open; });
            return;
        }
        std::string msg = beast::buffers_to_string(buffer_.data());
        buffer_.consume(buffer_.size());
        // The reply function is copied under the lock but called without it, so it may use the
        // server's own getters or setReply without a deadlock. The message is logged before any
        // answer goes out.
        ServerCore::Reply reply;
        server_.update([&] {
            server_.received.push_back(msg);
            reply = server_.reply;
        });
        if (reply)
            for (auto& r : reply(msg))
                send(std::move(r));
        readNext();
    }

    void writeNext() {
        writing_ = true;
        ws_.text(true);
        // The buffer only points at the front string, so that string stays in the queue until the
        // write completes. Appending to a deque leaves it in place.
        ws_.async_write(asio::buffer(outbox_.front()),
                        [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
                            self->writing_ = false;
                            if (ec) return; // the read side reports the end
                            self->outbox_.pop_front();
                            if (self->ended_) return;
                            if (self->closing_) {
                                if (!self->closeSent_) self->sendClose();
                            } else if (!self->outbox_.empty()) {
                                self->writeNext();
                            }
                        });
    }

    // The handler is empty because onRead records the end; it only keeps the session alive during
    // the close handshake.
    void sendClose() {
        closeSent_ = true;
        ws_.async_close(reason_, [self = this->shared_from_this()](beast::error_code) {});
    }

    ServerCore& server_;
    websocket::stream<Next> ws_;
    beast::flat_buffer buffer_;
    http::request<http::empty_body> request_;
    std::deque<std::string> outbox_;
    websocket::close_reason reason_;
    bool opened_ = false, writing_ = false, closing_ = false, closeSent_ = false, ended_ = false;
};

// Accepts one connection and then arms itself again. An error ends the loop, which lets io.run()
// return once the sessions are finished.
void ServerCore::accept() {
    acceptor.async_accept([this](beast::error_code ec, tcp::socket socket) {
        if (ec) return; // closed by stop()
        bool full = false;
        {
            std::lock_guard lock(mutex);
            full = open >= options.maxSessions;
        }
        // The TCP connection already exists at this point, so a client over the limit sees it
        // closed rather than refused.
        if (full) {
            beast::error_code ignored;
            socket.close(ignored);
        } else if (tls) {
            auto s = std::make_shared<Session<true>>(*this, std::move(socket), *tls);
            sessions.push_back(s);
            s->start();
        } else {
            auto s = std::make_shared<Session<false>>(*this, std::move(socket));
            sessions.push_back(s);
            s->start();
        }
        accept();
    });
}

} // namespace

struct LoopbackWebSocketServer::Impl : ServerCore {};

LoopbackWebSocketServer::LoopbackWebSocketServer() : LoopbackWebSocketServer(Options{}) {}

// Sets up the listener on the calling thread, so port() and url() are valid as soon as the
// constructor returns.
LoopbackWebSocketServer::LoopbackWebSocketServer(Options options) : impl_(std::make_shared<Impl>()) {
    Impl& s = *impl_;
    s.options = std::move(options);
    // With only one of the two files given, the server speaks plain ws.
    if (!s.options.certFile.empty() && !s.options.keyFile.empty()) {
        s.tls = std::make_unique<ssl::context>(ssl::context::tls_server);
        s.tls->use_certificate_chain_file(s.options.certFile);
        s.tls->use_private_key_file(s.options.keyFile, ssl::context::pem);
    }
    tcp::endpoint ep(asio::ip::make_address("127.0.0.1"), 0);
    s.acceptor.open(ep.protocol());
    s.acceptor.set_option(asio::socket_base::reuse_address(true));
    s.acceptor.bind(ep);
    s.acceptor.listen();
    // Binding to port 0 lets the system choose, so the real port is known only now.
    s.port = s.acceptor.local_endpoint().port();
    // The first accept must be pending before the thread starts, or run() would find no work and
    // return at once.
    s.accept();
    s.thread = std::thread([impl = impl_.get()] { impl->io.run(); });
}

LoopbackWebSocketServer::~LoopbackWebSocketServer() {
    stop();
}

// Returns when the server thread has ended; a second call finds nothing to join and does nothing.
// A reply function must not call it, since that thread cannot join itself.
void LoopbackWebSocketServer::stop() {
    Impl& s = *impl_;
    if (!s.thread.joinable()) return;
    // Closing the acceptor ends the accept loop and dropping the sessions fails their reads. run()
    // then runs out of work, which ends the thread.
    asio::post(s.io, [impl = impl_.get()] {
        beast::error_code ignored;
        impl->acceptor.close(ignored);
        impl->forEachSession([](SessionBase& b) { b.drop(); });
    });
    s.thread.join();
}

int LoopbackWebSocketServer::port() const {
    return impl_->port;
}

std::string LoopbackWebSocketServer::url(std::string_view target) const {
    return std::string(impl_->tls ? "wss" : "ws") + "://127.0.0.1:" + std::to_string(impl_->port) +
           std::string(target);
}

void LoopbackWebSocketServer::setReply(Reply reply) {
    std::lock_guard lock(impl_->mutex);
    impl_->reply = std::move(reply);
}

// Returns before anything is sent. The raw pointer stays valid because the destructor joins the
// thread before releasing impl_.
void LoopbackWebSocketServer::push(std::string text) {
    asio::post(impl_->io, [impl = impl_.get(), t = std::move(text)] {
        impl->forEachSession([&](SessionBase& b) { b.send(t); });
    });
}

void LoopbackWebSocketServer::closeAll(int code, std::string reason) {
    asio::post(impl_->io, [impl = impl_.get(), code, r = std::move(reason)] {
        impl->forEachSession([&](SessionBase& b) { b.close(code, r); });
    });
}

// The acceptor stays open, so a client can connect again afterwards.
void LoopbackWebSocketServer::dropAll() {
    asio::post(impl_->io, [impl = impl_.get()] { impl->forEachSession([](SessionBase& b) { b.drop(); }); });
}

// Returns a copy, which the test can keep while the server goes on logging.
std::vector<std::string> LoopbackWebSocketServer::received() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->received;
}

std::vector<std::string> LoopbackWebSocketServer::targets() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->targets;
}

std::vector<std::string> LoopbackWebSocketServer::handshakeErrors() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->errors;
}

std::size_t LoopbackWebSocketServer::openSessions() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->open;
}

std::size_t LoopbackWebSocketServer::acceptedSessions() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->accepted;
}

// The log is not cleared between waits, so count is a total: after two earlier messages, waiting
// for one more needs 3.
bool LoopbackWebSocketServer::waitForMessages(std::size_t count, std::chrono::milliseconds timeout) const {
    return impl_->waitUntil(timeout, [&] { return impl_->received.size() >= count; });
}

bool LoopbackWebSocketServer::waitForSessions(std::size_t open, std::chrono::milliseconds timeout) const {
    return impl_->waitUntil(timeout, [&] { return impl_->open == open; });
}

bool LoopbackWebSocketServer::waitForHandshakeErrors(std::size_t count,
                                                     std::chrono::milliseconds timeout) const {
    return impl_->waitUntil(timeout, [&] { return impl_->errors.size() >= count; });
}

} // namespace vtest
