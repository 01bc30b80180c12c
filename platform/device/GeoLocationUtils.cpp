#include "platform/device/GeoLocationUtils.h"

#include "platform/core/Clock.h"
#include "platform/core/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace plat {
namespace {

struct State {
    std::mutex mutex;
    std::condition_variable wake;
    std::thread worker;
    bool stopWorker = false;

    GeoLocationUtils::MessageSink sink;
    std::string receiver = "KaltoGeolocationService";
    std::vector<SimFix> source;
    double speedFactor = 1.0;
    bool manual = false;
    std::string horizontalFov = "60", verticalFov = "48.5";
    std::function<void()> pickFileHandler;

    bool running = false, recording = false, background = false, startPending = false;
    std::string path;
    int fd = -1;
    std::size_t next = 0;    // next fix of the source to send
    double startSeconds = 0; // the service's start on its clock
    std::int64_t startUtc = 0;
    std::size_t sent = 0;
    std::vector<std::string> calls;
    GeoLocationUtils::LiveTrackingArgs live;

    // A service still running when the process ends stops with it.
    ~State() {
        {
            std::lock_guard lock(mutex);
            stopWorker = true;
        }
        wake.notify_all();
        if (worker.joinable()) worker.join();
        if (fd >= 0) ::close(fd);
    }
};

State& state() {
    static State s;
    return s;
}

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void logCall(State& s, const std::string& name, const std::string& detail = {}) {
    s.calls.push_back(name);
    logInfo("GeoLocationUtils." + name + (detail.empty() ? std::string() : " " + detail));
}

bool writeAll(int fd, const std::string& text) {
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// Opens the recording file for appending; a last line without its end (a writer killed in the middle
// of a line) is ended first, so that the new lines stay whole.
int openForAppend(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        logError("GeoLocationUtils: cannot open " + path + ": " + std::strerror(errno));
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size > 0) {
        const int rd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        char last = '\n';
        if (rd >= 0) {
            if (::pread(rd, &last, 1, st.st_size - 1) != 1) last = '\n';
            ::close(rd);
        }
        if (last != '\n' && !writeAll(fd, "\n")) logError("GeoLocationUtils: cannot write " + path);
    }
    return fd;
}

// Sends every fix due at `now` (the lock is held).
void emitDue(State& s, double now) {
    if (!s.running) return;
    if (s.startPending) {
        s.startPending = false;
        s.startSeconds = now;
    }
    const double elapsed = (now - s.startSeconds) * s.speedFactor;
    while (s.next < s.source.size() && s.source[s.next].offsetSeconds <= elapsed) {
        SimFix fix = s.source[s.next++];
        // The device stamps fixes with its own clock: the replay starts at the service start.
        fix.utcTicks = s.startUtc + static_cast<std::int64_t>(fix.offsetSeconds * 1e7);
        if (s.recording && s.fd >= 0 && !writeAll(s.fd, temptrackLine(fix) + "\n"))
            logErrorOnceF("temptrack-write", "GeoLocationUtils: cannot append to {}: {}", s.path,
                          std::strerror(errno));
        ++s.sent;
        if (s.sink) s.sink(s.receiver, "geolocationChanged", fixJson(fix));
    }
}

void workerLoop() {
    State& s = state();
    std::unique_lock lock(s.mutex);
    while (!s.stopWorker) {
        emitDue(s, steadySeconds());
        // Wake often enough for the fastest replays without spinning.
        s.wake.wait_for(lock, std::chrono::milliseconds(5));
    }
}

void post(State& s, const std::string& method, const std::string& argument) {
    if (s.sink) s.sink(s.receiver, method, argument);
}

} // namespace

void GeoLocationUtils::receiveActivityInstance(const std::string& activity) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    logCall(s, "receiveActivityInstance", activity);
}

void GeoLocationUtils::startService(const std::string& tempTrackPath) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    logCall(s, "startService", tempTrackPath);
    if (s.running) return; // one background service per run
    s.running = true;
    s.path = tempTrackPath;
    s.next = 0;
    s.startUtc = clock().utcNowTicks();
    s.startPending = true;
    if (!s.manual) {
        s.stopWorker = false;
        s.worker = std::thread(workerLoop);
    }
}

void GeoLocationUtils::startTrackRecord() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    logCall(s, "startTrackRecord");
    s.recording = true;
    if (s.fd < 0 && !s.path.empty()) s.fd = openForAppend(s.path);
}

void GeoLocationUtils::stopTrackRecord() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    logCall(s, "stopTrackRecord");
    s.recording = false;
    if (s.fd >= 0) ::close(s.fd);
    s.fd = -1;
}

void GeoLocationUtils::appPaused() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    logCall(s, "appPaused");
    s.background = true; // fixes keep flowing, as on the device
}

void GeoLocationUtils::appResumed() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    logCall(s, "appResumed");
    s.background = false;
}

void GeoLocationUtils::pickFile() {
    State& s = state();
    std::function<void()> handler;
    {
        std::lock_guard lock(s.mutex);
        logCall(s, "pickFile");
        handler = s.pickFileHandler;
    }
    if (handler)
        handler();
    else
        logInfo("GeoLocationUtils.pickFile: no file picker on this device");
}

void GeoLocationUtils::openPowerModeSettings() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    logCall(s, "openPowerModeSettings", "(no power settings on this device)");
}

void GeoLocationUtils::startLiveTracking(bool isPublic, std::int32_t activityTypeID, const std::string& guid,
                                         const std::string& userEmail, const std::string& userToken,
                                         const std::string& liveTrackingUrl, std::int32_t livetrackDelay) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    // The account's e-mail and token stay out of the log.
    logCall(s, "startLiveTracking",
            std::string(isPublic ? "public" : "private") + " activity " + std::to_string(activityTypeID) +
                " track " + guid + " url " + liveTrackingUrl + " delay " + std::to_string(livetrackDelay));
    s.live = {isPublic, activityTypeID, guid, userEmail, userToken, liveTrackingUrl, livetrackDelay};
}

void GeoLocationUtils::stopLiveTracking() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    logCall(s, "stopLiveTracking");
}

void GeoLocationUtils::getCameraFov(std::int32_t cameraID) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    logCall(s, "getCameraFov", std::to_string(cameraID));
    post(s, "handleHorizontalCameraFov", s.horizontalFov);
    post(s, "handleVerticalCameraFov", s.verticalFov);
}

void GeoLocationUtils::setMessageSink(MessageSink sink) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.sink = std::move(sink);
}

void GeoLocationUtils::setReceiverObject(std::string name) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.receiver = std::move(name);
}

void GeoLocationUtils::setSource(std::vector<SimFix> fixes, double speedFactor) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.source = std::move(fixes);
    s.speedFactor = speedFactor > 0 ? speedFactor : 1.0;
    s.next = 0;
    if (s.running) {
        s.startPending = true;
        s.startUtc = clock().utcNowTicks();
    }
}

void GeoLocationUtils::setManualMode(bool manual) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.manual = manual;
}

void GeoLocationUtils::pump(double nowSeconds) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (s.manual) emitDue(s, nowSeconds);
}

void GeoLocationUtils::setCameraFov(std::string horizontal, std::string vertical) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.horizontalFov = std::move(horizontal);
    s.verticalFov = std::move(vertical);
}

void GeoLocationUtils::setPickFileHandler(std::function<void()> handler) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.pickFileHandler = std::move(handler);
}

void GeoLocationUtils::postDebugMessage(const std::string& method) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    post(s, method, "");
}

std::vector<std::string> GeoLocationUtils::calls() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.calls;
}

GeoLocationUtils::LiveTrackingArgs GeoLocationUtils::lastLiveTracking() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.live;
}

bool GeoLocationUtils::serviceRunning() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.running;
}

bool GeoLocationUtils::recording() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.recording;
}

bool GeoLocationUtils::inBackground() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.background;
}

std::size_t GeoLocationUtils::sentCount() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.sent;
}

void GeoLocationUtils::shutdown() {
    State& s = state();
    std::thread worker;
    {
        std::lock_guard lock(s.mutex);
        s.stopWorker = true;
        worker = std::move(s.worker);
        s.running = false;
        s.recording = false;
        if (s.fd >= 0) ::close(s.fd);
        s.fd = -1;
    }
    s.wake.notify_all();
    if (worker.joinable()) worker.join();
}

void GeoLocationUtils::resetForTests() {
    shutdown();
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.sink = nullptr;
    s.receiver = "KaltoGeolocationService";
    s.source.clear();
    s.speedFactor = 1.0;
    s.manual = false;
    s.horizontalFov = "60";
    s.verticalFov = "48.5";
    s.pickFileHandler = nullptr;
    s.background = false;
    s.startPending = false;
    s.path.clear();
    s.next = 0;
    s.sent = 0;
    s.calls.clear();
    s.live = {};
}

} // namespace plat
