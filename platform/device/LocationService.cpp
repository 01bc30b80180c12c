/*
 * Replays a list of timed positions against the clock. start() notes the time, and lastData()
 * moves next_ past the fixes that have fallen due, so the replay advances only when somebody reads
 * it. The permission must be granted before start(), or the service does not run.
 */
#include "platform/device/LocationService.h"

#include "platform/core/Clock.h"
#include "platform/core/Log.h"

namespace plat {

LocationService& LocationService::shared() {
    static LocationService s;
    return s;
}

// One flag answers for every permission; the name is not looked at.
bool LocationService::hasPermission(std::string_view) const {
    return granted_;
}

void LocationService::requestPermission(const std::string& permission, const PermissionCallbacks& callbacks) {
    ++requests_;
    switch (answer_) {
    case PermissionAnswer::Granted:
        granted_ = true;
        if (callbacks.granted) callbacks.granted(permission);
        break;
    // A denial leaves granted_ as it was.
    case PermissionAnswer::Denied:
        if (callbacks.denied) callbacks.denied(permission);
        break;
    case PermissionAnswer::DeniedDontAskAgain:
        if (callbacks.deniedAndDontAskAgain) callbacks.deniedAndDontAskAgain(permission);
        break;
    }
}

void LocationService::start(float desiredAccuracyInMeters, float updateDistanceInMeters) {
    logInfoF("location service start ({} m, {} m)", desiredAccuracyInMeters, updateDistanceInMeters);
    ++starts_;
    // Without the permission the device's service delivers nothing.
    if (!granted_) {
        logInfo("location service: no location permission");
        return;
    }
    // A repeated start is counted but does not rewind the replay.
    if (running_) return;
    running_ = true;
    startSeconds_ = clock().realtimeSeconds();
    next_ = 0;
}

void LocationService::stop() {
    running_ = false;
}

LocationReading LocationService::lastData() {
    if (!running_) return last_;
    const double now = clock().realtimeSeconds();
    // At speed 2 a fix with offset 10 is due 5 s after the start. The loop stops at the first fix
    // not yet due, so source_ must be in order of offset; of several due, the last one wins.
    const double elapsed = (now - startSeconds_) * speedFactor_;
    while (next_ < source_.size() && source_[next_].offsetSeconds <= elapsed) {
        const SimFix& f = source_[next_++];
        last_ = {f.lat, f.lng, f.altitude, now};
    }
    return last_;
}

void LocationService::setSource(std::vector<SimFix> fixes, double speedFactor) {
    source_ = std::move(fixes);
    // Zero, a negative factor and NaN become 1.0. A running replay continues at once with the new
    // fixes, timed from now.
    speedFactor_ = speedFactor > 0 ? speedFactor : 1.0;
    next_ = 0;
    startSeconds_ = clock().realtimeSeconds();
}

void LocationService::resetForTests() {
    *this = LocationService();
}

} // namespace plat
