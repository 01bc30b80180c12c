#include "platform/net/WebClient.h"

#include "platform/core/Log.h"
#include "platform/core/Shutdown.h"
#include "platform/core/World.h"
#include "platform/net/HostSettings.h"
#include "platform/net/Redact.h"
#include "platform/storage/Files.h"
#include "platform/text/AsciiText.h"
#include "platform/text/UrlText.h"

#include <curl/curl.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

namespace plat {
namespace {

struct EasyDeleter {
    void operator()(CURL* e) const { curl_easy_cleanup(e); }
};
struct SlistDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
struct MimeDeleter {
    void operator()(curl_mime* m) const { curl_mime_free(m); }
};
using EasyPtr = std::unique_ptr<CURL, EasyDeleter>;
using SlistPtr = std::unique_ptr<curl_slist, SlistDeleter>;
using MimePtr = std::unique_ptr<curl_mime, MimeDeleter>;

// Whether the extra CA bundle may be handed to libcurl, which opens it itself and would wait for
// ever on a FIFO. When it may not, transfers trust the system store only (the safe side); the
// error is logged once per path and reason.
bool usableCaFile(const std::string& path) {
    Status usable = checkRegularFile(path, kMaxSettingsFileBytes);
    if (usable) return true;
    const std::string& why = usable.error().message;
    logErrorOnceF("ca file\n" + why, "Trusted certificates not used, only the system store: {}", why);
    return false;
}

void globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

// What the network thread needs of a request, copied when it is sent.
struct Spec {
    std::uint64_t id = 0;
    WebRequest::Method method = WebRequest::Method::Get;
    std::string url;
    std::vector<HttpHeader> headers;
    std::optional<std::string> body;
    bool multipart = false;
    std::vector<FormPart> parts;
    double timeoutSeconds = 0;
    std::string caFile;
    std::size_t maxResponseBytes = 0;
};

struct Outcome {
    std::uint64_t id = 0;
    WebRequest::Result result = WebRequest::Result::ConnectionError;
    long status = 0;
    bool timedOut = false;
    std::string error;
    std::string body;
    std::vector<HttpHeader> headers;
};

struct Command {
    enum class Kind { Start, Abort } kind = Kind::Start;
    Spec spec; // Start
    std::uint64_t id = 0;
};

// One running exchange; network thread only.
struct Transfer {
    Spec spec;
    EasyPtr easy;
    SlistPtr headers;
    MimePtr mime;
    std::string body;
    std::vector<HttpHeader> responseHeaders;
    std::string statusLine;
    bool tooLarge = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

std::size_t onBody(char* data, std::size_t size, std::size_t n, void* user);
std::size_t onHeader(char* data, std::size_t size, std::size_t n, void* user);

} // namespace

struct WebClient::Impl {
    WebClient::Options options;
    CURLM* multi = nullptr;

    std::mutex mutex;
    std::condition_variable completed;
    std::deque<Command> commands;    // guarded by mutex
    std::deque<Outcome> completions; // guarded by mutex
    bool stopping = false;           // guarded by mutex
    std::thread thread;

    // Network thread only.
    std::unordered_map<std::uint64_t, std::unique_ptr<Transfer>> transfers;

    void push(Command c) {
        {
            std::lock_guard lock(mutex);
            commands.push_back(std::move(c));
        }
        curl_multi_wakeup(multi);
    }

    void complete(Outcome o) {
        {
            std::lock_guard lock(mutex);
            completions.push_back(std::move(o));
        }
        completed.notify_all();
    }

    void run();
    void start(Spec spec);
    void readFile(const Spec& spec);
    void finish(CURL* easy, CURLcode code);
    void abortTransfer(std::uint64_t id);
    void release(Transfer& t) {
        curl_multi_remove_handle(multi, t.easy.get());
        transfers.erase(t.spec.id);
    }
};

namespace {

std::size_t onBody(char* data, std::size_t size, std::size_t n, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t len = size * n;
    if (t->body.size() + len > t->spec.maxResponseBytes) {
        t->tooLarge = true;
        return 0; // fails the transfer with a write error
    }
    if (t->body.empty()) {
        curl_off_t expected = -1;
        curl_easy_getinfo(t->easy.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected);
        if (expected > 0)
            t->body.reserve(
                std::min<std::size_t>(static_cast<std::size_t>(expected), t->spec.maxResponseBytes));
    }
    t->body.append(data, len);
    return len;
}

std::size_t onHeader(char* data, std::size_t size, std::size_t n, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t len = size * n;
    std::string_view line = trim(std::string_view(data, len));
    if (line.starts_with("HTTP/")) {
        // A new answer (after a redirect or a 100 Continue): only the last one counts.
        t->responseHeaders.clear();
        t->statusLine = std::string(line);
    } else if (auto colon = line.find(':'); colon != std::string_view::npos && colon > 0) {
        t->responseHeaders.push_back(
            {std::string(trim(line.substr(0, colon))), std::string(trim(line.substr(colon + 1)))});
    }
    return len;
}

} // namespace

void WebClient::Impl::run() {
    for (;;) {
        std::deque<Command> batch;
        {
            std::lock_guard lock(mutex);
            if (stopping) break;
            batch.swap(commands);
        }
        for (auto& c : batch) {
            if (c.kind == Command::Kind::Start)
                start(std::move(c.spec));
            else
                abortTransfer(c.id);
        }
        int running = 0;
        curl_multi_perform(multi, &running);
        int queued = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &queued))
            if (msg->msg == CURLMSG_DONE) finish(msg->easy_handle, msg->data.result);
        // Sleeps until a socket is ready, libcurl's own timer is due, or a command wakes us.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    for (auto& [id, t] : transfers)
        curl_multi_remove_handle(multi, t->easy.get());
    transfers.clear();
}

void WebClient::Impl::start(Spec spec) {
    if (plat::startsWithIgnoreCase(spec.url, "file://")) {
        readFile(spec);
        return;
    }
    auto t = std::make_unique<Transfer>();
    t->spec = std::move(spec);
    const Spec& s = t->spec;
    t->easy.reset(curl_easy_init());
    CURL* e = t->easy.get();
    auto fail = [&](std::string why) {
        Outcome o;
        o.id = s.id;
        o.error = std::move(why);
        complete(std::move(o));
    };
    if (!e) return fail("Cannot create a transfer");

    curl_easy_setopt(e, CURLOPT_URL, s.url.c_str());
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 32L);
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, ""); // every encoding libcurl can decode
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    // Our own file adds to the system store (libcurl keeps its CA path).
    const std::string& ca = s.caFile.empty() ? options.caFile : s.caFile;
    if (!ca.empty() && usableCaFile(ca)) curl_easy_setopt(e, CURLOPT_CAINFO, ca.c_str());
    if (s.timeoutSeconds > 0)
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS,
                         static_cast<long>(std::min(s.timeoutSeconds, 2.0e6) * 1000.0));

    bool hasContentType = false, hasExpect = false;
    curl_slist* list = nullptr;
    auto append = [&](const std::string& line) {
        curl_slist* next = curl_slist_append(list, line.c_str());
        if (next) list = next;
    };
    for (const auto& h : s.headers) {
        hasContentType = hasContentType || plat::equalsIgnoreCase(h.name, "Content-Type");
        hasExpect = hasExpect || plat::equalsIgnoreCase(h.name, "Expect");
        // "Name;" is libcurl's way of sending a header with an empty value.
        append(h.value.empty() ? h.name + ";" : h.name + ": " + h.value);
    }
    if (!hasExpect) append("Expect:"); // no 100-continue round trip before bodies
    const bool sendsBody = s.body.has_value() || s.multipart;
    if (s.body && !hasContentType) append("Content-Type: application/octet-stream");
    t->headers.reset(list);

    switch (s.method) {
    case WebRequest::Method::Get:
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
        break;
    case WebRequest::Method::Post:
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        break;
    case WebRequest::Method::Put:
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, "PUT");
        break;
    case WebRequest::Method::Delete:
        if (sendsBody) curl_easy_setopt(e, CURLOPT_POST, 1L);
        curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, "DELETE");
        break;
    }
    if (s.multipart) {
        t->mime.reset(curl_mime_init(e));
        for (const auto& p : s.parts) {
            curl_mimepart* part = curl_mime_addpart(t->mime.get());
            if (!part) return fail("Cannot build the multipart form");
            if (!p.name.empty()) curl_mime_name(part, p.name.c_str());
            curl_mime_data(part, p.data.data(), p.data.size());
            if (!p.fileName.empty()) curl_mime_filename(part, p.fileName.c_str());
            if (!p.contentType.empty()) curl_mime_type(part, p.contentType.c_str());
        }
        curl_easy_setopt(e, CURLOPT_MIMEPOST, t->mime.get());
    } else if (s.method == WebRequest::Method::Post || s.method == WebRequest::Method::Put || s.body) {
        const std::string& b = s.body ? *s.body : std::string();
        static const char empty[] = "";
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(b.size()));
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, s.body ? t->spec.body->data() : empty);
    }
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers.get());

    if (curl_multi_add_handle(multi, e) != CURLM_OK) return fail("Cannot start the transfer");
    const std::uint64_t id = s.id;
    transfers.emplace(id, std::move(t));
}

void WebClient::Impl::readFile(const Spec& spec) {
    Outcome o;
    o.id = spec.id;
    std::string_view rest = std::string_view(spec.url).substr(7);
    if (rest.starts_with("localhost/")) rest.remove_prefix(9);
    if (spec.method != WebRequest::Method::Get) {
        o.error = "Only GET can read a file URL";
        return complete(std::move(o));
    }
    // The raw path first, then its percent-decoded form. Only regular files are read, opened without
    // blocking: a FIFO or a device in an offline area would stall every transfer of this thread.
    auto read = plat::readTextFile(std::filesystem::path(std::string(rest)), spec.maxResponseBytes);
    auto notFound = [](const auto& r) { return !r && r.error().kind == ErrorKind::NotFound; };
    if (notFound(read))
        if (const std::string decoded = plat::percentDecode(rest); decoded != rest)
            if (auto again = plat::readTextFile(std::filesystem::path(decoded), spec.maxResponseBytes);
                !notFound(again))
                read = std::move(again);
    if (!read) {
        o.error = read.error().message;
        return complete(std::move(o));
    }
    const std::size_t size = read->size();
    o.body = std::move(read).value();
    o.result = WebRequest::Result::Success;
    o.status = 200;
    o.headers.push_back({"Content-Length", std::to_string(size)});
    complete(std::move(o));
}

void WebClient::Impl::finish(CURL* easy, CURLcode code) {
    Transfer* t = nullptr;
    curl_easy_getinfo(easy, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
    if (!t) return;
    Outcome o;
    o.id = t->spec.id;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &o.status);
    o.body = std::move(t->body);
    o.headers = std::move(t->responseHeaders);
    if (code == CURLE_OK) {
        if (o.status >= 400) {
            o.result = WebRequest::Result::ProtocolError;
            o.error = t->statusLine.empty() ? "HTTP " + std::to_string(o.status) : t->statusLine;
        } else {
            o.result = WebRequest::Result::Success;
        }
    } else {
        o.result = WebRequest::Result::ConnectionError;
        o.timedOut = code == CURLE_OPERATION_TIMEDOUT;
        if (t->tooLarge)
            o.error = "Answer larger than " + std::to_string(t->spec.maxResponseBytes) + " bytes";
        else
            o.error = t->errorBuffer[0] ? std::string(t->errorBuffer) : std::string(curl_easy_strerror(code));
    }
    release(*t);
    complete(std::move(o));
}

void WebClient::Impl::abortTransfer(std::uint64_t id) {
    auto it = transfers.find(id);
    if (it == transfers.end()) return; // already finished: its outcome is on the way
    release(*it->second);
    Outcome o;
    o.id = id;
    o.result = WebRequest::Result::Aborted;
    complete(std::move(o));
}

// ---------------------------------------------------------------------------------------------

WebClient::WebClient() : WebClient(Options{}) {}

WebClient::WebClient(Options options) : impl_(std::make_unique<Impl>()) {
    globalInit();
    impl_->options = std::move(options);
    impl_->multi = curl_multi_init();
    impl_->thread = std::thread([impl = impl_.get()] { impl->run(); });
    abortStep_ = Shutdown::add(ShutdownStage::AbortWebRequests, "web requests", [this] {
        abortAllForShutdown();
        return std::size_t{0};
    });
    completionStep_ = Shutdown::add(ShutdownStage::LastCompletions, "web request callbacks",
                                    [this] { return deliverForShutdown(); });
}

WebClient::~WebClient() {
    Shutdown::remove(abortStep_);
    Shutdown::remove(completionStep_);
    detach();
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stopping = true;
    }
    curl_multi_wakeup(impl_->multi);
    impl_->thread.join();
    curl_multi_cleanup(impl_->multi);
    for (auto& [id, r] : inFlight_)
        r->client_ = nullptr;
}

WebClient& WebClient::shared() {
    static WebClient client(Options{HostSettings::shared().caFile()});
    return client;
}

std::shared_ptr<WebRequest> WebClient::send(std::shared_ptr<WebRequest> request) {
    if (!request) return request;
    if (!isMainThread()) {
        logRedactedF(LogLevel::Error, "WebRequest {}: send is for the main thread only", request->url());
        return request;
    }
    if (request->state_ != WebRequest::State::Created) {
        logRedactedF(LogLevel::Error, "WebRequest {}: sent twice", request->url());
        return request;
    }
    WebRequest& r = *request;
    // While the program quits nothing new goes out: the request ends as aborted at the next poll.
    if (Shutdown::started()) r.abortRequested_ = true;
    r.state_ = WebRequest::State::Sent;
    r.client_ = this;
    inFlight_[r.id()] = request;

    // Refused before it reaches the network: completes at the next poll, like every request.
    std::string refusal = r.invalid_;
    const bool isFile = plat::startsWithIgnoreCase(r.url_, "file://");
    if (refusal.empty() && !isFile && !plat::startsWithIgnoreCase(r.url_, "http://") &&
        !plat::startsWithIgnoreCase(r.url_, "https://"))
        refusal = "Unsupported URL scheme";
    if (refusal.empty() && r.method_ == WebRequest::Method::Get && (r.requestBody_ || r.hasMultipart_))
        refusal = "A GET request carries no body";
    if (r.abortRequested_ || !refusal.empty()) {
        Outcome o;
        o.id = r.id();
        o.result = r.abortRequested_ ? WebRequest::Result::Aborted : WebRequest::Result::ConnectionError;
        o.error = refusal;
        impl_->complete(std::move(o));
        return request;
    }

    Command c;
    c.kind = Command::Kind::Start;
    c.spec.id = r.id();
    c.spec.method = r.method_;
    c.spec.url = r.url_;
    c.spec.headers = r.headers_;
    c.spec.body = r.requestBody_;
    c.spec.multipart = r.hasMultipart_;
    c.spec.parts = r.multipart_;
    c.spec.timeoutSeconds = r.timeoutSeconds_;
    c.spec.caFile = r.caFile_;
    c.spec.maxResponseBytes = r.maxResponseBytes_;
    impl_->push(std::move(c));
    return request;
}

void WebClient::abort(WebRequest& request) {
    Command c;
    c.kind = Command::Kind::Abort;
    c.id = request.id();
    impl_->push(std::move(c));
}

std::size_t WebClient::poll() {
    if (!isMainThread()) {
        logError("WebClient::poll is for the main thread only");
        return 0;
    }
    std::deque<Outcome> batch;
    {
        std::lock_guard lock(impl_->mutex);
        batch.swap(impl_->completions);
    }
    std::size_t delivered = 0;
    for (auto& o : batch) {
        auto it = inFlight_.find(o.id);
        if (it == inFlight_.end()) continue;
        std::shared_ptr<WebRequest> req = std::move(it->second);
        inFlight_.erase(it);
        WebRequest& r = *req;
        if (r.abortRequested_) {
            r.result_ = WebRequest::Result::Aborted;
            r.status_ = 0;
            r.error_ = "Request aborted";
        } else {
            r.result_ = o.result;
            r.status_ = o.status;
            r.timedOut_ = o.timedOut;
            r.error_ = std::move(o.error);
            r.body_ = std::move(o.body);
            r.responseHeaders_ = std::move(o.headers);
            if (r.result_ == WebRequest::Result::ConnectionError)
                logRedactedF(LogLevel::Debug, "{} {}: {}", WebRequest::methodName(r.method_), r.url_,
                             r.error_);
        }
        r.state_ = WebRequest::State::Done;
        r.client_ = nullptr;
        ++delivered;
        if (auto cb = std::move(r.callback_)) {
            r.callback_ = nullptr;
            World::guarded("web request callback", [&] { cb(r); });
        }
    }
    return delivered;
}

void WebClient::abortAllForShutdown() {
    std::vector<std::shared_ptr<WebRequest>> running;
    running.reserve(inFlight_.size());
    for (const auto& [id, r] : inFlight_)
        running.push_back(r);
    for (const auto& r : running)
        r->abort();
    // No frame runs again: the shutdown delivers what is left.
    detach();
}

std::size_t WebClient::deliverForShutdown() {
    std::size_t delivered = poll();
    if (inFlight_.empty()) return delivered;
    // Every request left was aborted: it ends now, without waiting for the network thread to
    // confirm. What that thread still reports for it finds no request and is dropped.
    for (const auto& [id, r] : inFlight_) {
        Outcome o;
        o.id = id;
        o.result = WebRequest::Result::Aborted;
        impl_->complete(std::move(o));
    }
    return delivered + poll();
}

void WebClient::attachTo(World& world) {
    detach();
    world_ = &world;
    hookId_ = world.addFrameHook(FramePhase::AfterInput, [this] { poll(); });
}

void WebClient::detach() {
    if (world_) world_->removeFrameHook(hookId_);
    world_ = nullptr;
    hookId_ = 0;
}

bool WebClient::waitForCompletion(std::chrono::milliseconds timeout) {
    std::unique_lock lock(impl_->mutex);
    return impl_->completed.wait_for(lock, timeout, [&] { return !impl_->completions.empty(); });
}

} // namespace plat
