#pragma once
// The HTTP transport: starts enqueued requests once per frame (newest first, at most
// maxRequestToProcessPerFrame + 1 per frame), runs each as a routine that enforces its timeout on the
// transport clock and honours Abort, answers every started request exactly once on the main thread,
// and keeps a disk cache of image answers under "<data folder>/cache/".
//
// Cache: only answers to GET requests are looked up and stored, and only successful non-empty
// answers whose content type contains "image". A cache file is named after the hash of the URL.
// Reads and writes run as background jobs, so the scene needs the background-job components. A cache
// file that cannot be read, or is empty, answers its request once as a failure (status 0,
// "VL_HTTPRequest Cache read failed: ..."); an empty file is removed so that the next request
// downloads the answer again. A cached picture that does not decode is served without a texture,
// as the same answer from the network would be.
//
// When the processor's scene goes, its queued and running requests end without an answer.
// Main thread only.
#include "engine/core/KaltoSingleton.h"
#include "engine/net/IVL_HTTPBackend.h"
#include "engine/net/IVL_HTTPRequestProcessor.h"
#include "engine/net/VL_HTTPRequest.h"
#include "platform/core/Routine.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace VL_HTTPRequestUtils {

class VL_HTTPResponse;

// A running exchange and when it started (transport clock).
struct ProcessingRequestData {
    std::shared_ptr<IVL_HTTPExchange> webRequest;
    float startTime = 0;
};

class VL_HTTPRequestProcessor : public KaltoSingleton<VL_HTTPRequestProcessor>,
                                public IVL_HTTPRequestProcessor {
public:
    static constexpr std::string_view kTypeName = "VL_HTTPRequestProcessor";
    static constexpr int MAX_CACHE_ENTRY = 10000;
    // Cache hits are read from the file itself, never through a web request.
    static constexpr bool useFileAPIToReadCache = true;
    static constexpr std::string_view kAbortedError = "VL_HTTPRequest Aborted by User";
    static constexpr std::string_view kTimeoutError = "VL_HTTPRequest TimeOut";
    static constexpr std::string_view kCacheReadError = "VL_HTTPRequest Cache read failed";

    VL_HTTPRequestProcessor();
    ~VL_HTTPRequestProcessor() override;

    // Requests enqueued and not started yet; the last one starts first.
    std::vector<VL_HTTPRequestPtr> requestQueue;
    int maxRequestToProcessPerFrame = 1000;

    void enqueueRequest(VL_HTTPRequestPtr request) override;
    // Nothing to do here: the request's own flag is what the running routine checks.
    void abortRequest(VL_HTTPRequestPtr request) override { (void)request; }

    // Starts queued requests (every frame).
    void processRequests();
    // Starts one request's routine at once, bypassing the queue.
    void startRequest(VL_HTTPRequestPtr request);

    // Deletes every cache file but the newest one.
    void emptyCache();
    // Deletes the oldest cache files beyond MAX_CACHE_ENTRY (at the first frame).
    void keepCacheSize();

    static std::string getHashFromUrl(std::string_view url);
    const std::string& getCacheFolderPath() const { return cacheFolderPath_; }
    std::string getCachePath(std::string_view url) const { return cacheFolderPath_ + getHashFromUrl(url); }
    // Seconds since a running request started; absent when it is not running.
    std::optional<float> getElapsedTime(const VL_HTTPRequest& request) const;
    std::size_t runningCount() const { return running_.size(); }
    static std::string bytesToHex(std::span<const std::uint8_t> bytes, bool upperCase = false);

    // ---- what tests and the program replace
    // The client that carries the exchanges (the platform's by default).
    void setBackend(std::shared_ptr<IVL_HTTPBackend> backend) { backend_ = std::move(backend); }
    IVL_HTTPBackend& backend();
    // The transport clock, seconds (scene time since this processor was created by default).
    using TransportClock = std::function<float()>;
    void setClock(TransportClock clock) { clock_ = std::move(clock); }
    float now() const;

    // The backend every new processor uses unless given another one (tests, tools).
    using BackendFactory = std::function<std::shared_ptr<IVL_HTTPBackend>()>;
    static void setDefaultBackendFactory(BackendFactory factory);

protected:
    void awake() override;
    void start() override { keepCacheSize(); }
    void update() override;

private:
    plat::Routine requestRoutine(VL_HTTPRequestPtr request);
    void readFromCache(const VL_HTTPRequestPtr& request, const std::string& file, bool decode,
                       float startTime);
    void deliver(const VL_HTTPRequestPtr& request, const VL_HTTPResponse& response);
    void handleResponseCaching(const VL_HTTPResponse& response, const std::string& url,
                               const std::optional<Bytes>& data, const std::string& contentType);
    void logFailure(std::int64_t status, const std::string& error, const std::string& url);
    // Cache files, oldest first.
    std::vector<std::string> cacheFilesByAge() const;

    std::string cacheFolderPath_;
    bool cacheFolderExists_ = false;
    double createdAt_ = 0;
    std::shared_ptr<IVL_HTTPBackend> backend_;
    TransportClock clock_;
    std::unordered_map<const VL_HTTPRequest*, ProcessingRequestData> running_;
};

} // namespace VL_HTTPRequestUtils
