#pragma once
// The makers' native position library, simulated: the same eleven static entry points, in the same
// order and with the same argument types. "startService" starts the background service, which
// replays a position source (NMEA, a scripted walk or points handed in by the program) at real time
// times a factor. Every fix goes to the program as the engine message "geolocationChanged" (JSON
// text) addressed to the receiver object; between "startTrackRecord" and "stopTrackRecord" it is also
// appended to the recording file as one complete line, written with one write() on a file opened for
// appending: an existing file is never truncated, and a torn last line left by a killed process is
// ended before the first new line.
//
// Threads: the entry points and the configuration are callable from any thread. In threaded mode
// (the default) the service runs on a thread of its own and posts through the message sink from it;
// in manual mode nothing runs until pump() is called with the caller's clock, so tests step it.
// The calls are logged, the e-mail and the token of the live broadcast never.
#include "platform/device/SimPositionSource.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace plat {

class GeoLocationUtils {
public:
    // --- the native library's entry points
    static void receiveActivityInstance(const std::string& activity);
    static void startService(const std::string& tempTrackPath);
    static void startTrackRecord();
    static void stopTrackRecord();
    static void appPaused();
    static void appResumed();
    static void pickFile();
    static void openPowerModeSettings();
    static void startLiveTracking(bool isPublic, std::int32_t activityTypeID, const std::string& guid,
                                  const std::string& userEmail, const std::string& userToken,
                                  const std::string& liveTrackingUrl, std::int32_t livetrackDelay);
    static void stopLiveTracking();
    static void getCameraFov(std::int32_t cameraID);

    // --- the stand-in's own settings
    // Delivers an engine message (object, method, argument); the program installs World::postMessage.
    using MessageSink = std::function<void(std::string, std::string, std::string)>;
    static void setMessageSink(MessageSink sink);
    // The scene object the messages are addressed to.
    static void setReceiverObject(std::string name);
    // The fixes replayed by the next service start (a service already running switches to them from
    // its current time), and the replay's speed factor (1 = real time).
    static void setSource(std::vector<SimFix> fixes, double speedFactor = 1.0);
    // Manual mode: no thread; pump(now) emits every fix due at `now` seconds of the caller's clock
    // (the service start takes its time from the last pump or from `now` of startService's pump).
    static void setManualMode(bool manual);
    static void pump(double nowSeconds);
    // Answers of "getCameraFov", as decimal texts.
    static void setCameraFov(std::string horizontal, std::string vertical);
    // What "pickFile" hands over (a path); no handler logs that nothing was picked.
    static void setPickFileHandler(std::function<void()> handler);
    // Sends a message of the native library without argument, e.g. "batteryOptimisationSettingsNeedChange".
    static void postDebugMessage(const std::string& method);

    // --- for tests
    struct LiveTrackingArgs {
        bool isPublic = false;
        std::int32_t activityTypeID = 0;
        std::string guid, userEmail, userToken, liveTrackingUrl;
        std::int32_t livetrackDelay = 0;
    };
    // Entry points called so far, by name ("startService", ...), in order.
    static std::vector<std::string> calls();
    // The arguments of the last "startLiveTracking" (kept in memory only).
    static LiveTrackingArgs lastLiveTracking();
    static bool serviceRunning();
    static bool recording();
    static bool inBackground();
    // Fixes sent so far.
    static std::size_t sentCount();
    // Stops the service thread and closes the file; the settings stay. Safe to call twice.
    static void shutdown();
    // shutdown(), then every setting back to its default.
    static void resetForTests();
};

} // namespace plat
