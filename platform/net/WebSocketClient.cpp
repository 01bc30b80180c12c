// Beast's headers are heavy: this is the only file of the platform that includes them.
#include "platform/net/WebSocketClient.h"

#include "platform/core/Log.h"
#include "platform/core/Shutdown.h"
#include "platform/core/World.h"
#include "platform/net/Redact.h"
#include "platform/storage/Files.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/ssl/host_name_verification.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>

namespace plat {
namespace {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace asio = boost::asio;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;

// A websocket URL split into what the resolver, the TLS checks and the upgrade request each need.
struct Endpoint {
    bool tls = false;
    std::string host; // without brackets
    std::string port;
    std::string hostHeader; // as the Host header wants it
    std::string target;     // path and query
};

Result<Endpoint> parseUrl(std::string_view url) {
    Endpoint ep;
    // A line break let through here would end up inside the request line or the Host header. The
    // cast lets bytes from 0x80 up pass, which would compare below ' ' as signed characters.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) {
            return plat::fail("Spaces or control characters in the URL");
        }
    if (url.starts_with("wss://")) {
        ep.tls = true;
        url.remove_prefix(6);
    } else if (url.starts_with("ws://")) {
        url.remove_prefix(5);
    } else {
        return plat::fail("Not a ws:// or wss:// URL");
    }
    std::size_t slash = url.find_first_of("/?#");
    std::string_view authority = url.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view() : url.substr(slash);
    // The fragment is for the client alone and is never part of a request. A URL with only a
    // fragment after its authority leaves `rest` empty here and gets the target "/".
    if (auto hash = rest.find('#'); hash != std::string_view::npos) rest = rest.substr(0, hash);
    ep.target = rest.empty() ? "/" : (rest.front() == '?' ? "/" + std::string(rest) : std::string(rest));
    // Only the authority is searched, so an '@' in the path or query is fine.
    if (authority.find('@') != std::string_view::npos) {
        return plat::fail("User info in a websocket URL is not supported");
    }
    std::string_view hostPart = authority, portPart;
    if (authority.starts_with("[")) {
        std::size_t close = authority.find(']');
        if (close == std::string_view::npos) {
            return plat::fail("Bad IPv6 address");
        }
        // The resolver, the SNI test and the certificate check take the bare address; the Host
        // header keeps the brackets because it is copied from the authority.
        ep.host = std::string(authority.substr(1, close - 1));
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != ':') {
                return plat::fail("Bad port");
            }
            portPart = authority.substr(close + 2);
        }
    } else {
        std::size_t colon = authority.rfind(':');
        if (colon != std::string_view::npos) {
            hostPart = authority.substr(0, colon);
            portPart = authority.substr(colon + 1);
        }
        ep.host = std::string(hostPart);
    }
    if (ep.host.empty()) {
        return plat::fail("No host in the URL");
    }
    if (!portPart.empty()) {
        for (char c : portPart)
            if (c < '0' || c > '9' || portPart.size() > 5) {
                return plat::fail("Bad port");
            }
        ep.port = std::string(portPart);
    } else {
        // Also taken when the authority ends in a bare colon, as the port part is then empty.
        ep.port = ep.tls ? "443" : "80";
    }
    ep.hostHeader = std::string(authority);
    return ep;
}

// What the network thread tells the main thread. `text` is the message, the error or the close
// reason, depending on the kind; `code` carries a value only for Closed. The generation says which
// connection sent it.
struct SocketEvent {
    enum class Kind { Open, Message, Error, Closed } kind;
    std::uint64_t generation = 0;
    std::string text;
    int code = 0;
};

// The queue between the network thread and the main thread.
struct EventQueue {
    std::mutex mutex;
    std::condition_variable cv;
    std::deque<SocketEvent> events;

    void push(SocketEvent e) {
        {
            std::lock_guard lock(mutex);
            events.push_back(std::move(e));
        }
        // Notified after the lock is released, so a woken waiter does not run straight into a held
        // mutex.
        cv.notify_all();
    }
};

// A copy of the options taken at connect time, so the network thread never reads the client's own.
struct Settings {
    std::vector<std::pair<std::string, std::string>> headers;
    std::chrono::milliseconds connectTimeout{30000};
    // Beast takes 0 as no limit. A message above the limit fails the read and so ends the
    // connection.
    std::size_t maxMessageBytes = 0;
};

// One connection; lives on the network thread.
class Connection : public std::enable_shared_from_this<Connection> {
public:
    virtual ~Connection() = default;
    virtual void start() = 0;
    virtual void write(std::string text) = 0;
    virtual void close(int code, std::string reason) = 0;
    virtual void drop() = 0;
};

// Runs one connection as a chain of handlers: resolve, connect, TLS if any, websocket handshake,
// then a read loop with writes beside it. Except for start(), which is called before the thread
// exists, everything runs on the one thread in io_context::run, so the flags need no lock. Each
// pending operation holds a shared_ptr to the object, and once none is pending run() returns and
// the thread ends.
template <bool Tls>
class ConnectionT final : public Connection {
    using Next = std::conditional_t<Tls, beast::ssl_stream<beast::tcp_stream>, beast::tcp_stream>;

public:
    // The TLS variant passes its ssl::context through `streamArgs`, the plain one passes nothing.
    template <typename... Args>
    ConnectionT(asio::io_context& io, Endpoint ep, Settings settings, std::shared_ptr<EventQueue> queue,
                std::uint64_t generation, Args&&... streamArgs)
        : resolver_(io), ws_(io, std::forward<Args>(streamArgs)...), ep_(std::move(ep)),
          settings_(std::move(settings)), queue_(std::move(queue)), generation_(generation) {}

    void start() override {
        resolver_.async_resolve(ep_.host, ep_.port,
                                [self = shared()](beast::error_code ec, tcp::resolver::results_type results) {
                                    self->onResolve(ec, std::move(results));
                                });
    }

    void write(std::string text) override {
        // The main thread's view lags behind: a text posted while it still saw the connection as
        // open can arrive after the end, and is then discarded.
        if (ended_ || !open_ || closing_) return;
        outbox_.push_back(std::move(text));
        // Beast allows one write at a time. While one is running, its handler picks up the next
        // text from the outbox.
        if (!writing_) writeNext();
    }

    void close(int code, std::string reason) override {
        if (ended_ || closing_) return;
        // Set before anything is cancelled, because fail() uses it to tell a wanted abort from a
        // real error, and each connecting step checks it before it goes on.
        closing_ = true;
        if (!open_) { // still connecting: give up quietly
            // Closing the socket under a handshake in progress leaves the handshake waiting for its
            // timeout: its operations are cancelled instead, and it ends as soon as they return.
            if (handshaking_)
                beast::get_lowest_layer(ws_).cancel();
            else
                cancelAll();
            return;
        }
        closeReason_ = websocket::close_reason(static_cast<websocket::close_code>(code), reason);
        if (!writing_) sendClose(); // else after the write in progress (one write at a time)
    }

    void drop() override {
        // Has to come first: the cancelled operations end in fail(), and with this flag set emit()
        // swallows their events.
        dropped_ = true;
        cancelAll();
    }

private:
    std::shared_ptr<ConnectionT> shared() {
        // enable_shared_from_this belongs to the base class, hence the cast. The object must be
        // owned by a shared_ptr before start().
        return std::static_pointer_cast<ConnectionT>(shared_from_this());
    }

    void cancelAll() {
        resolver_.cancel();
        // The stream's own close: it also stops the stream's timer, which a bare socket close leaves
        // running until its expiry.
        beast::get_lowest_layer(ws_).close();
    }

    void emit(SocketEvent::Kind kind, std::string text = {}, int code = 0) {
        if (dropped_) return;
        queue_->push(SocketEvent{kind, generation_, std::move(text), code});
    }

    // Emits the single Closed event of a connection. A read and a write can both fail for the same
    // cause; the flag lets only the first of them report.
    void end(int code, std::string reason) {
        if (ended_) return;
        ended_ = true;
        emit(SocketEvent::Kind::Closed, std::move(reason), code);
    }

    void fail(const char* where, beast::error_code ec) {
        if (ended_) return;
        // After our own close, an aborted operation or a finished closing handshake is the
        // expected ending: a normal Closed without an Error. Other failures give two events, first
        // Error with the step's name, then Closed with the abnormal code.
        if (closing_ && (ec == asio::error::operation_aborted || ec == websocket::error::closed)) {
            end(WebSocketClient::kNormalClosure, {});
            return;
        }
        emit(SocketEvent::Kind::Error, std::string(where) + ": " + ec.message());
        end(WebSocketClient::kAbnormalClosure, {});
    }

    void onResolve(beast::error_code ec, tcp::resolver::results_type results) {
        if (ec) return fail("resolve", ec);
        // Cancelling the resolver does not recall a result already queued, so a close can still be
        // followed by a successful resolve.
        if (closing_) return fail("resolve", asio::error::operation_aborted);
        auto& tcpStream = beast::get_lowest_layer(ws_);
        // This one expiry covers the TCP connect and the TLS handshake together, as it is not
        // renewed between them: at 30 s, a connect that took 20 s leaves 10 s for TLS. handshake()
        // then lifts it.
        tcpStream.expires_after(settings_.connectTimeout);
        tcpStream.async_connect(results, [self = shared()](beast::error_code ec2, const tcp::endpoint&) {
            self->onConnect(ec2);
        });
    }

    void onConnect(beast::error_code ec) {
        if (ec) return fail("connect", ec);
        // Closed while this handler was queued: no handshake starts.
        if (closing_) return fail("connect", asio::error::operation_aborted);
        if constexpr (Tls) {
            auto& stream = ws_.next_layer();
            beast::error_code addrError;
            asio::ip::make_address(ep_.host, addrError);
            // SNI is for names only.
            if (addrError && !SSL_set_tlsext_host_name(stream.native_handle(), ep_.host.c_str()))
                return fail("tls", beast::error_code(static_cast<int>(::ERR_get_error()),
                                                     asio::error::get_ssl_category()));
            stream.set_verify_mode(ssl::verify_peer);
            // verify_peer alone accepts a trusted certificate issued for any host; this callback
            // ties it to the host in the URL. Both must be set before the handshake starts.
            stream.set_verify_callback(ssl::host_name_verification(ep_.host));
            stream.async_handshake(ssl::stream_base::client,
                                   [self = shared()](beast::error_code ec2) { self->onTls(ec2); });
        } else {
            handshake();
        }
    }

    void onTls(beast::error_code ec) {
        if (ec) return fail("tls handshake", ec);
        if (closing_) return fail("tls handshake", asio::error::operation_aborted);
        handshake();
    }

    void handshake() {
        handshaking_ = true;
        // The websocket stream has a timer of its own, and Beast wants the one of the TCP stream
        // off while it is in use. Left on, the connect expiry would cut an open connection.
        beast::get_lowest_layer(ws_).expires_never();
        websocket::stream_base::timeout t{};
        // The upgrade gets the full connect timeout anew. Beast applies the same limit to the
        // closing handshake, so a peer that never answers a close cannot hold the thread for ever.
        t.handshake_timeout = settings_.connectTimeout;
        // No idle limit and no pings: a connection on which nothing is said stays open.
        t.idle_timeout = websocket::stream_base::none();
        t.keep_alive_pings = false;
        ws_.set_option(t);
        ws_.set_option(
            websocket::stream_base::decorator([headers = settings_.headers](websocket::request_type& req) {
                req.set(beast::http::field::user_agent, "Vallora");
                // set() replaces a field of the same name, so an option header can override the
                // user agent, and of two option headers with one name the last wins.
                for (const auto& [k, v] : headers)
                    req.set(k, v);
            }));
        ws_.read_message_max(settings_.maxMessageBytes);
        ws_.async_handshake(ep_.hostHeader, ep_.target,
                            [self = shared()](beast::error_code ec) { self->onHandshake(ec); });
    }

    void onHandshake(beast::error_code ec) {
        if (ec) return fail("handshake", ec);
        if (closing_) return fail("handshake", asio::error::operation_aborted);
        // From here on write() accepts texts and close() sends a close frame instead of
        // cancelling.
        open_ = true;
        emit(SocketEvent::Kind::Open);
        readNext();
    }

    // One read is pending for as long as the connection is open. Beast also answers pings and
    // notices the peer's close inside it, so it must be started again after each message.
    void readNext() {
        ws_.async_read(buffer_, [self = shared()](beast::error_code ec, std::size_t) { self->onRead(ec); });
    }

    void onRead(beast::error_code ec) {
        if (ec == websocket::error::closed) {
            const auto& r = ws_.reason();
            // A close frame may come without a code; that counts as a normal closure. Otherwise
            // the peer's code and reason are passed on as received.
            return end(r.code == websocket::close_code::none ? WebSocketClient::kNormalClosure
                                                             : static_cast<int>(r.code),
                       std::string(r.reason.c_str()));
        }
        if (ec) return fail("read", ec);
        emit(SocketEvent::Kind::Message, beast::buffers_to_string(buffer_.data()));
        // async_read appends to the buffer. Without this the next message would begin with the
        // text of the last one.
        buffer_.consume(buffer_.size());
        readNext();
    }

    void sendClose() {
        // Keeps the write handler from starting a second close.
        closeSent_ = true;
        ws_.async_close(closeReason_, [self = shared()](beast::error_code ec) {
            if (ec) self->fail("close", ec);
            // The pending read ends with websocket::error::closed and reports the close.
        });
    }

    // The caller makes sure that no write is running and the outbox is not empty.
    void writeNext() {
        writing_ = true;
        ws_.text(true);
        // asio::buffer only points at the string, so it must stay in the outbox until the handler
        // runs. A push_back to a deque meanwhile does not move it.
        ws_.async_write(asio::buffer(outbox_.front()), [self = shared()](beast::error_code ec, std::size_t) {
            self->writing_ = false;
            if (ec) return self->fail("write", ec);
            self->outbox_.pop_front();
            if (self->ended_) return;
            // A close goes ahead of texts still waiting: with three in the outbox and the first
            // being written, the first is completed, the close frame follows, and the other two
            // are not sent.
            if (self->closing_) {
                if (!self->closeSent_) self->sendClose();
            } else if (!self->outbox_.empty()) {
                self->writeNext();
            }
        });
    }

    tcp::resolver resolver_;
    websocket::stream<Next> ws_;
    Endpoint ep_;
    Settings settings_;
    std::shared_ptr<EventQueue> queue_;
    std::uint64_t generation_;
    beast::flat_buffer buffer_;
    std::deque<std::string> outbox_;
    websocket::close_reason closeReason_;
    bool open_ = false, handshaking_ = false, writing_ = false, closing_ = false, closeSent_ = false,
         ended_ = false, dropped_ = false;
};

} // namespace

// What the main thread owns of a connection. `io`, `tls`, `connection` and `thread` are replaced
// with each connect, while the queue and the generation counter last as long as the client.
struct WebSocketClient::Impl {
    Options options;
    std::shared_ptr<EventQueue> queue = std::make_shared<EventQueue>();
    std::uint64_t generation = 0; // of the current connection; events of older ones are stale
    std::unique_ptr<asio::io_context> io;
    std::unique_ptr<ssl::context> tls;
    std::shared_ptr<Connection> connection;
    std::thread thread;

    // Drops the connection (no events) and joins its thread.
    void stop() {
        // Posted instead of called, because the connection's state belongs to the network thread.
        // If run() has already returned, the handler simply never executes.
        if (io && connection) asio::post(*io, [c = connection] { c->drop(); });
        // Everything below relies on this join: the thread uses the io_context through a raw
        // pointer. It also means stop() must not be called on the network thread.
        if (thread.joinable()) thread.join();
        // The connection's resolver and sockets refer to the io_context, so it is released before
        // the context.
        connection.reset();
        io.reset();
        tls.reset();
    }
};

WebSocketClient::WebSocketClient() : WebSocketClient(Options{}) {}

WebSocketClient::WebSocketClient(Options options) : impl_(std::make_unique<Impl>()) {
    impl_->options = std::move(options);
    shutdownStep_ = Shutdown::add(ShutdownStage::StopWebSockets, "websocket", [this] {
        stopForShutdown();
        return std::size_t{0};
    });
}

// The shutdown step and the frame hook both capture `this` and go first. stop() then joins the
// thread, since destroying a std::thread that is still joinable terminates the program. No onClose
// runs for a connection cut here.
WebSocketClient::~WebSocketClient() {
    Shutdown::remove(shutdownStep_);
    detach();
    impl_->stop();
}

// False means nothing was started and lastError_ says why. True only means the attempt is running:
// its outcome arrives through poll(), as Open or as Error and Closed.
bool WebSocketClient::connect(const std::string& url) {
    // Closing is refused as well: a new connection has to wait until poll() has delivered the
    // Closed event of the old one.
    if (state_ != State::Closed) {
        lastError_ = "Already connected or connecting";
        return false;
    }
    if (Shutdown::started()) {
        lastError_ = "The app is quitting";
        return false;
    }
    auto ep = parseUrl(url);
    if (!ep) {
        lastError_ = ep.error().message;
        logRedactedF(LogLevel::Error, "Websocket {}: {}", url, lastError_);
        return false;
    }
    // The previous connection has ended (its Closed event was dispatched): collect its thread.
    impl_->stop();

    Settings settings;
    settings.headers = impl_->options.headers;
    settings.connectTimeout =
        std::chrono::milliseconds(static_cast<long long>(impl_->options.connectTimeoutSeconds * 1000.0));
    settings.maxMessageBytes = impl_->options.maxMessageBytes;

    impl_->io = std::make_unique<asio::io_context>(1);
    // Events still queued from an earlier connection no longer match from here on, and poll()
    // skips them.
    const std::uint64_t gen = ++impl_->generation;
    if (ep->tls) {
        impl_->tls = std::make_unique<ssl::context>(ssl::context::tls_client);
        auto& ctx = *impl_->tls;
        // Leaves TLS 1.2 and later.
        ctx.set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                        ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1);
        beast::error_code ec;
        ctx.set_default_verify_paths(ec);
        // OpenSSL opens the bundle itself and would wait for ever on a FIFO: checked first, and the
        // system store alone is trusted when it is not a usable file.
        if (const std::string& ca = impl_->options.caFile; !ca.empty()) {
            if (Status usable = checkRegularFile(ca, kMaxSettingsFileBytes); !usable)
                logErrorOnceF("ca file\n" + usable.error().message,
                              "Trusted certificates not used, only the system store: {}",
                              usable.error().message);
            else
                ctx.load_verify_file(ca, ec);
        }
        if (ec) {
            lastError_ = "Cannot load the trusted certificates: " + ec.message();
            logError(lastError_);
            impl_->io.reset();
            impl_->tls.reset();
            return false;
        }
        ctx.set_verify_mode(ssl::verify_peer);
        impl_->connection =
            std::make_shared<ConnectionT<true>>(*impl_->io, *ep, settings, impl_->queue, gen, *impl_->tls);
    } else {
        impl_->connection =
            std::make_shared<ConnectionT<false>>(*impl_->io, *ep, settings, impl_->queue, gen);
    }
    state_ = State::Connecting;
    lastError_.clear();
    closeCode_ = 0;
    // Runs on the calling thread, which is fine only because the network thread does not exist
    // yet. It must precede the thread: run() returns at once when the context has no work.
    impl_->connection->start();
    // The thread ends when the connection has nothing left to do.
    impl_->thread = std::thread([io = impl_->io.get()] { io->run(); });
    return true;
}

// True means the text was handed to the network thread, not that it was sent.
bool WebSocketClient::send(std::string text) {
    if (state_ != State::Open) return false;
    asio::post(*impl_->io,
               [c = impl_->connection, t = std::move(text)]() mutable { c->write(std::move(t)); });
    return true;
}

void WebSocketClient::close(int code, std::string reason) {
    if (state_ != State::Open && state_ != State::Connecting) return;
    // Set at once, so send() refuses from now on. Closed follows only when poll() delivers the
    // event; messages that arrive before that still reach onMessage.
    state_ = State::Closing;
    asio::post(*impl_->io, [c = impl_->connection, code, r = std::move(reason)]() mutable {
        c->close(code, std::move(r));
    });
}

std::size_t WebSocketClient::poll() {
    std::deque<SocketEvent> batch;
    {
        std::lock_guard lock(impl_->queue->mutex);
        // The batch is taken in one go, so the callbacks run without the lock: they may call back
        // into the client, and the network thread can go on queueing.
        batch.swap(impl_->queue->events);
    }
    std::size_t n = 0;
    for (auto& e : batch) {
        // Compared anew for each event, because a callback can change the generation: when onClose
        // connects again, whatever is left of the old connection in this batch is skipped.
        if (e.generation != impl_->generation) continue;
        ++n;
        switch (e.kind) {
        case SocketEvent::Kind::Open:
            if (state_ != State::Connecting) break; // closed by us meanwhile
            state_ = State::Open;
            if (onOpen) World::guarded("websocket onOpen", onOpen);
            break;
        case SocketEvent::Kind::Message:
            if (onMessage) World::guarded("websocket onMessage", [&] { onMessage(e.text); });
            break;
        case SocketEvent::Kind::Error:
            // The state stays as it is here; the Closed event that fail() queues next changes it.
            lastError_ = e.text;
            if (onError) World::guarded("websocket onError", [&] { onError(e.text); });
            break;
        case SocketEvent::Kind::Closed:
            // Set before the callback, so that onClose can call connect() again.
            state_ = State::Closed;
            closeCode_ = e.code;
            if (onClose) World::guarded("websocket onClose", [&] { onClose(e.code, e.text); });
            break;
        }
    }
    return n;
}

// Leaves the client Closed without calling onClose. The thread is joined before the queue is
// cleared, so nothing can be added afterwards.
void WebSocketClient::stopForShutdown() {
    detach();
    impl_->stop();
    // Whatever the thread queued stays unseen: its generation is over.
    ++impl_->generation;
    {
        std::lock_guard lock(impl_->queue->mutex);
        impl_->queue->events.clear();
    }
    state_ = State::Closed;
}

void WebSocketClient::attachTo(World& world) {
    // A second call moves the hook to the new world; without this the old hook would remain and
    // poll() would run twice a frame.
    detach();
    world_ = &world;
    hookId_ = world.addFrameHook(FramePhase::AfterInput, [this] { poll(); });
}

// Can be called repeatedly: with no world set it does nothing. The world must still exist while it
// is attached.
void WebSocketClient::detach() {
    if (world_) world_->removeFrameHook(hookId_);
    world_ = nullptr;
    hookId_ = 0;
}

bool WebSocketClient::waitForEvent(std::chrono::milliseconds timeout) {
    std::unique_lock lock(impl_->queue->mutex);
    // The predicate is tested before waiting, so an event already queued returns at once, and a
    // spurious wake-up goes back to waiting for the rest of the timeout. The event stays in the
    // queue for poll().
    return impl_->queue->cv.wait_for(lock, timeout, [&] { return !impl_->queue->events.empty(); });
}

} // namespace plat
