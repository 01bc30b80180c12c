/*
 * Carries requests from the queue to their callbacks. Each frame update() polls the backend and
 * starts queued requests, each as a requestRoutine, which either hands over to readFromCache or
 * drives an exchange until it finishes, times out or is aborted. Both paths end in deliver(); the
 * network path then goes on to handleResponseCaching, which writes the file that a later GET of
 * the same URL finds. running_ lists the exchanges in flight, and an ExchangeGuard takes each
 * entry out again. Background jobs work on captured copies and do not touch the processor.
 */
#include "engine/net/VL_HTTPRequestProcessor.h"

#include "app/VL_LogService.h"
#include "app/VL_StringHash.h"
#include "engine/core/ListStackExtension.h"
#include "engine/jobs/BackgroundJob.h"
#include "engine/net/AnswerTexture.h"
#include "engine/net/VL_HTTPResponse.h"
#include "engine/net/VL_WebRequestBackend.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/net/Redact.h"
#include "platform/render/Texture.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Files.h"
#include "platform/text/AsciiText.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <strings.h>
#include <system_error>

namespace fs = std::filesystem;

namespace VL_HTTPRequestUtils {
namespace {

// A function-local static is built on first use, so the factory can be set before a processor
// exists and whatever the order of static initialisation.
VL_HTTPRequestProcessor::BackendFactory& defaultFactory() {
    static VL_HTTPRequestProcessor::BackendFactory f;
    return f;
}

// Releases the exchange and forgets it as running when the routine ends by any path (answered, or
// stopped with its host).
struct ExchangeGuard {
    std::shared_ptr<IVL_HTTPExchange> exchange;
    std::function<void()> forget;
    ExchangeGuard() = default;
    // A copy would release the same exchange and drop the same running entry a second time.
    ExchangeGuard(const ExchangeGuard&) = delete;
    ExchangeGuard& operator=(const ExchangeGuard&) = delete;
    ~ExchangeGuard() { release(); }
    void release() {
        // The routine calls this before it answers and the destructor calls it again. Moving the
        // exchange out leaves a null pointer, so the second call does not release it twice. The
        // running entry goes first, so nothing can look up an exchange that is already released.
        if (auto f = std::move(forget)) f();
        if (auto e = std::move(exchange)) e->release();
    }
};

void setHeader(std::vector<std::pair<std::string, std::string>>& headers, std::string name,
               std::string value) {
    // Drops every spelling of the name, since HeaderTable compares exactly and may hold both
    // "Content-Type" and "content-type".
    std::erase_if(headers, [&](const auto& h) { return plat::equalsIgnoreCase(h.first, name); });
    headers.emplace_back(std::move(name), std::move(value));
}

// What a cache read job hands to its callback: the file's bytes (none for decode requests, which get
// the picture instead), or why the file could not be used.
struct CacheRead {
    // Starting as a failure means that a job which dies early is still answered as an error by the
    // callback, not as an empty success.
    plat::Result<Bytes> file = plat::fail("the read did not run"); // the job failed before its work
    plat::Result<plat::Image> image = plat::fail("empty picture"); // decode requests
};

} // namespace

// The trailing slash matters: getCachePath appends the file name directly to this string.
VL_HTTPRequestProcessor::VL_HTTPRequestProcessor()
    : cacheFolderPath_((plat::dataFolder() / "cache").string() + "/") {}

VL_HTTPRequestProcessor::~VL_HTTPRequestProcessor() = default;

void VL_HTTPRequestProcessor::setDefaultBackendFactory(BackendFactory factory) {
    defaultFactory() = std::move(factory);
}

void VL_HTTPRequestProcessor::awake() {
    createdAt_ = world().time().time;
}

IVL_HTTPBackend& VL_HTTPRequestProcessor::backend() {
    if (!backend_) {
        // Chosen on first use, so a backend given through setBackend before that wins. A factory
        // may also return null, and the platform client is then used.
        if (defaultFactory()) backend_ = defaultFactory()();
        if (!backend_) backend_ = std::make_shared<VL_WebRequestBackend>();
    }
    return *backend_;
}

float VL_HTTPRequestProcessor::now() const {
    if (clock_) return clock_();
    // The subtraction is done in double and only the small difference becomes a float, which keeps
    // the precision of the clock in a long session.
    return static_cast<float>(world().time().time - createdAt_);
}

void VL_HTTPRequestProcessor::update() {
    backend().poll();
    processRequests();
}

void VL_HTTPRequestProcessor::enqueueRequest(VL_HTTPRequestPtr request) {
    if (request) ListStackExtension::Push(requestQueue, std::move(request));
}

void VL_HTTPRequestProcessor::processRequests() {
    int counter = -1;
    while (!requestQueue.empty()) {
        ++counter;
        // Tested before the Pop, so the requests left over stay queued for the next frame. With a
        // limit of 2, counter values 0, 1 and 2 start three requests and 3 breaks; a limit of 0
        // still starts one per frame.
        if (counter > maxRequestToProcessPerFrame) break;
        // requestQueue is public, so a null entry is possible even though enqueueRequest refuses
        // one; it is skipped but counts towards the limit.
        if (auto request = ListStackExtension::Pop(requestQueue); request && *request) startRequest(*request);
    }
}

void VL_HTTPRequestProcessor::startRequest(VL_HTTPRequestPtr request) {
    if (request) startRoutine(requestRoutine(std::move(request)));
}

std::optional<float> VL_HTTPRequestProcessor::getElapsedTime(const VL_HTTPRequest& request) const {
    // Requests answered from the cache never enter running_, so they have no elapsed time.
    auto it = running_.find(&request);
    if (it == running_.end()) return std::nullopt;
    return now() - it->second.startTime;
}

std::string VL_HTTPRequestProcessor::getHashFromUrl(std::string_view url) {
    return VL_StringHash::fileName(url);
}

std::string VL_HTTPRequestProcessor::bytesToHex(std::span<const std::uint8_t> bytes, bool upperCase) {
    const char* digits = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        // High half first: 0x3F gives "3f", or "3F" in upper case.
        out += digits[b >> 4];
        out += digits[b & 0x0F];
    }
    return out;
}

// The routine holds the request by shared pointer across frames. That keeps the method reference
// below and the raw key in running_ valid until the routine ends.
plat::Routine VL_HTTPRequestProcessor::requestRoutine(VL_HTTPRequestPtr request) {
    bool decode = false;
    if (request->Headers) {
        // Must come before the headers are copied into the description, or the marker would be
        // sent to the server. Only its presence counts, not its value.
        decode = request->Headers->contains(VL_HTTPRequest::kDecodeAsTextureMarker);
        request->Headers->remove(VL_HTTPRequest::kDecodeAsTextureMarker);
    }
    const std::string& method = request->RequestMethod;
    // Only GET answers are cached, so only GET requests may be answered from the cache: a POST, PUT
    // or DELETE must reach the server.
    const std::string cacheFile = getCachePath(request->Url);
    // With an error code a missing or unreachable file is simply a miss; the other overload would
    // throw out of the routine.
    std::error_code ec;
    const bool cacheHit = method == "GET" && fs::is_regular_file(cacheFile, ec);

    HTTPExchangeDescription out;
    out.method = method;
    out.url = request->Url;
    out.decodeAsTexture = decode;
    out.decodeLimits = request->decodeLimits;
    out.timeoutSeconds = request->TimeoutLength;
    if (request->Headers)
        for (const auto& [name, value] : *request->Headers)
            out.headers.emplace_back(name, value);
    // Cache and network answers both measure their response time from here, and the timeout counts
    // from here too.
    const float startTime = now();

    if (method == "POST" || method == "PUT") {
        if (request->FormData) {
            // The client writes the multipart body and its Content-Type with a fresh boundary.
            std::erase_if(out.headers,
                          [](const auto& h) { return plat::equalsIgnoreCase(h.first, "Content-Type"); });
            out.form = *request->FormData;
        } else {
            // Replaces any Content-Type the caller gave: "text/plain" goes out as
            // "application/json". Without BodyRaw the body is empty, not absent.
            setHeader(out.headers, "Content-Type", "application/json");
            out.body = request->BodyRaw.value_or(Bytes{});
        }
    }

    if (cacheHit) {
        // The answer comes later from the job's callback. This path has no exchange, no entry in
        // running_ and no timeout, and it writes nothing back to the cache.
        readFromCache(request, cacheFile, decode, startTime);
        co_return;
    }

    ExchangeGuard guard;
    if (!request->Aborted()) {
        // A request aborted before it started never goes out: the server must not act on it.
        try {
            // A throw leaves guard.exchange null. The wait below is then skipped and the request
            // is answered with the start error instead of being lost.
            guard.exchange = backend().start(std::move(out));
        } catch (const std::exception& e) {
            plat::logErrorF("HTTP client failed to start {}: {}", plat::redactSecrets(request->Url),
                            e.what());
        }
        if (guard.exchange) {
            running_[request.get()] = ProcessingRequestData{guard.exchange, startTime};
            // Goes through a handle because the guard may be destroyed together with a stopped
            // routine, when the processor may already be gone.
            guard.forget = [self = plat::Handle<VL_HTTPRequestProcessor>(this), key = request.get()] {
                if (auto* p = self.get()) p->running_.erase(key);
            };
        }
    }
    IVL_HTTPExchange* exchange = guard.exchange.get();
    using Status = IVL_HTTPExchange::Status;

    // The timeout is strict: with a length of 10, the routine still waits at 10.0 seconds and
    // stops at 10.1. The null test comes first, as a request that was aborted early or failed to
    // start has no exchange.
    while (exchange && !request->Aborted() && now() - startTime <= request->TimeoutLength &&
           exchange->status() == Status::Running)
        co_await plat::nextFrame();

    // Time is judged before the exchange's result. If it was still running at 9.9 seconds and is
    // found finished at 10.2, a limit of 10 makes it a timeout and its body is dropped.
    const bool timedOut = now() - startTime > request->TimeoutLength;
    const bool aborted = request->Aborted();
    std::int64_t status = 0;
    std::optional<Bytes> data;
    std::shared_ptr<plat::Texture> texture;
    std::string contentType;
    std::string engineError;
    // The order of these branches protects the pointer: a null exchange ends either here or, when
    // aborted, in the next branch, so the later ones can use it freely.
    if (!exchange && !aborted) {
        engineError = "The HTTP client could not start the request";
    } else if (timedOut || aborted) {
        // No status, body or texture.
    } else if (exchange->status() == Status::Success) {
        status = exchange->responseCode();
        // A finished exchange may still carry an error text, which then goes into the response
        // beside its status and body.
        engineError = exchange->error();
        if (decode) texture = exchange->texture();
        data = exchange->takeData();
        contentType = exchange->responseHeader("content-type").value_or("");
    } else {
        status = exchange->responseCode();
        engineError = exchange->error();
        // The body of a failed exchange is kept so that the callback can read what the server
        // said, for example the text sent with a 404.
        data = exchange->takeData();
        contentType = exchange->responseHeader("content-type").value_or("");
    }
    std::optional<std::string> error;
    // Abort wins when both apply, though the response still carries the timed-out flag.
    if (aborted)
        error = std::string(kAbortedError);
    else if (timedOut)
        error = std::string(kTimeoutError);
    else if (!engineError.empty())
        error = engineError;
    if (error) logFailure(status, *error, request->Url);

    // Done before the callback runs, so that code in it sees the request as no longer running:
    // getElapsedTime gives nothing and runningCount leaves it out.
    guard.release();
    const VL_HTTPResponse response(status, now() - startTime, std::move(data), std::move(error), timedOut,
                                   request->Aborted(), request, false, std::move(texture));
    // The callback gets its answer before any cache work. The response, and with it the body,
    // lives on in this frame for the caching step.
    deliver(request, response);
    handleResponseCaching(response, request->Url, response.Data(), contentType);
}

void VL_HTTPRequestProcessor::readFromCache(const VL_HTTPRequestPtr& request, const std::string& file,
                                            bool decode, float startTime) {
    // Owned by both lambdas, because this function returns before either has finished. The job
    // fills it and the callback reads it afterwards.
    auto result = std::make_shared<CacheRead>();
    plat::Handle<VL_HTTPRequestProcessor> self(this);
    SimpleBackgroundJob::run(
        [result, file, decode, limits = request->decodeLimits] {
            auto read = plat::readFile(file);
            if (!read) {
                result->file = std::move(read).failure();
                return;
            }
            // Empty answers are never cached: an empty file is damaged, and goes, so that the next
            // request downloads again.
            if (read->empty()) {
                result->file = plat::fail("\"" + file + "\" is empty", file);
                std::error_code ec;
                fs::remove(file, ec);
                return;
            }
            if (!decode) {
                result->file = std::move(read);
                return;
            }
            result->image = decodeAnswerImage(*read, file, limits);
            // An empty but successful value tells the callback that the file was read. Whether the
            // picture decoded is kept apart in result->image.
            result->file = Bytes{};
        },
        [self, request, result, decode, startTime] {
            VL_HTTPRequestProcessor* p = self.get();
            if (!p) return; // the scene went: no answer
            if (!result->file) {
                // Unreadable, empty, or never read: a failure, never an empty success.
                const std::string error = std::string(kCacheReadError) + ": " + result->file.error().message;
                p->logFailure(0, error, request->Url);
                p->deliver(request, VL_HTTPResponse(0, p->now() - startTime, std::nullopt, error, false,
                                                    request->Aborted(), request, false, nullptr));
                return;
            }
            std::shared_ptr<plat::Texture> texture;
            std::optional<Bytes> data;
            // For decode requests the answer has no bytes, only the texture. If the picture is
            // bad, the answer is still status 200 without an error, so a caller has to check the
            // texture itself.
            if (decode) {
                if (result->image)
                    texture = plat::Texture::fromImage(*result->image, plat::redactSecrets(request->Url));
                if (!texture)
                    plat::logErrorF("Cannot decode the cached image of {}: {}",
                                    plat::redactSecrets(request->Url),
                                    result->image ? "empty picture" : result->image.error().message);
            } else {
                data = std::move(result->file).value();
            }
            // The abort flag is reported as it stands, so that a cancelled request never looks live.
            p->deliver(request,
                       VL_HTTPResponse(200, p->now() - startTime, std::move(data), std::nullopt, false,
                                       request->Aborted(), request, true, std::move(texture)));
        });
}

void VL_HTTPRequestProcessor::deliver(const VL_HTTPRequestPtr& request, const VL_HTTPResponse& response) {
    // A request without a callback is allowed; a network answer to it can still be cached.
    if (!request->Callback) return;
    // An exception must not leave here: it would end the routine before the caching step. A
    // callback that throws therefore does not stop its image from being stored.
    try {
        request->Callback(response);
    } catch (const std::exception& e) {
        plat::logErrorF("HTTP callback of {} failed: {}", plat::redactSecrets(request->Url), e.what());
    } catch (...) {
        plat::logErrorF("HTTP callback of {} failed with an unknown exception",
                        plat::redactSecrets(request->Url));
    }
}

void VL_HTTPRequestProcessor::logFailure(std::int64_t status, const std::string& error,
                                         const std::string& url) {
    if (error.empty()) return;
    if (auto* logs = VL_LogService::Instance())
        logs->logString(std::to_string(status) + " - " + error + " - " + url);
}

void VL_HTTPRequestProcessor::handleResponseCaching(const VL_HTTPResponse& response, const std::string& url,
                                                    const std::optional<Bytes>& data,
                                                    const std::string& contentType) {
    const std::int64_t s = response.StatusCode();
    // Accepts 200 to 300 inclusive and 304, so 204 passes while 301 and 404 do not. Aborted,
    // timed-out and unstarted requests have status 0 and stop here.
    if (!((s == 304 || (s >= 200 && s <= 300)) || response.LoadedFromCache())) return;
    if (response.Request()->DisableCache || response.Request()->RequestMethod != "GET") return;
    if (!cacheFolderExists_) {
        std::error_code ec;
        fs::create_directories(cacheFolderPath_, ec);
        if (ec) {
            // Met again by every answer: said once per folder and reason.
            plat::logErrorOnceF("cache folder\n" + cacheFolderPath_ + "\n" + ec.message(),
                                "Cannot create the cache folder {}: {}", cacheFolderPath_, ec.message());
            return;
        }
        // Remembered so that later answers skip the file system call. After a failure it stays
        // false and the next answer tries again.
        cacheFolderExists_ = true;
    }
    // An answer without a content type arrives here as an empty string and is not stored.
    if (contentType.find("image") == std::string::npos) return;
    // An answer without body (a 304, for one) would be served as an empty image for ever.
    if (!data || data->empty()) return;
    SimpleBackgroundJob::run(
        [file = getCachePath(url), bytes = *data] {
            if (plat::Status written = plat::writeFileAtomic(file, bytes); !written)
                throw std::runtime_error("Cache write failed: " + written.error().message);
        },
        {});
}

std::vector<std::string> VL_HTTPRequestProcessor::cacheFilesByAge() const {
    struct Entry {
        fs::file_time_type time;
        std::string path;
    };
    std::vector<Entry> entries;
    std::error_code ec;
    fs::directory_iterator it(cacheFolderPath_, ec);
    if (ec) return {}; // no cache folder: nothing cached
    for (const auto& e : it) {
        std::error_code fileEc;
        // Temporary files belong to writes in progress. Counting them would distort the total, and
        // deleting one could break the write.
        if (!e.is_regular_file(fileEc) || plat::isAtomicWriteTempName(e.path().filename().string())) continue;
        // Cache files are written whole and never changed in place, so the time of the last write is
        // the time the file was made.
        const auto t = e.last_write_time(fileEc);
        // A file may vanish between being listed and being timed; it is left out rather than
        // sorted by a meaningless time.
        if (fileEc) continue;
        entries.push_back({t, e.path().string()});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        // Equal times are ordered by path, so which file counts as newest does not depend on the
        // directory order.
        return a.time != b.time ? a.time < b.time : a.path < b.path;
    });
    std::vector<std::string> out;
    out.reserve(entries.size());
    for (auto& e : entries)
        out.push_back(std::move(e.path));
    return out;
}

void VL_HTTPRequestProcessor::emptyCache() {
    auto files = cacheFilesByAge();
    // Needed before pop_back, which is undefined on an empty vector. With files a, b, c from
    // oldest to newest, a and b are deleted; a single file is left alone.
    if (files.empty()) return;
    files.pop_back(); // the newest stays
    for (const auto& f : files) {
        std::error_code ec;
        // A file that cannot be removed is passed over, and the loop goes on with the rest.
        fs::remove(f, ec);
    }
}

void VL_HTTPRequestProcessor::keepCacheSize() {
    const auto files = cacheFilesByAge();
    if (files.size() <= static_cast<std::size_t>(MAX_CACHE_ENTRY)) return;
    // The size test above keeps this unsigned subtraction from wrapping. With 10003 files the
    // excess is 3 and files[0] to files[2], the oldest, go; with exactly 10000 nothing does.
    const std::size_t excess = files.size() - MAX_CACHE_ENTRY;
    for (std::size_t i = 0; i < excess; ++i) {
        std::error_code ec;
        fs::remove(files[i], ec);
    }
}

} // namespace VL_HTTPRequestUtils
