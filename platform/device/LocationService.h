#pragma once
// The engine's own location service and the runtime permission behind it, simulated on the same
// kind of position source as the native library: once started, its last reading is the latest fix
// of the source due at the clock's time (plat::clock(), so tests step it with their manual clock).
// The permission answer is a setting: granted, denied, or denied with "do not ask again".
// Main thread only.
#include "platform/device/SimPositionSource.h"

#include <functional>
#include <string>
#include <string_view>

namespace plat {

enum class PermissionAnswer { Granted, Denied, DeniedDontAskAgain };

struct LocationReading {
    double latitude = 0, longitude = 0;
    float altitude = 0;
    double timestamp = 0; // seconds of the clock when the reading was taken; 0 before any
};

class LocationService {
public:
    static LocationService& shared();

    // --- the runtime permission
    bool hasPermission(std::string_view permission) const;
    struct PermissionCallbacks {
        std::function<void(const std::string&)> granted, denied, deniedAndDontAskAgain;
    };
    // Answers at once with the configured answer; a granted permission stays granted.
    void requestPermission(const std::string& permission, const PermissionCallbacks& callbacks);
    void setPermissionAnswer(PermissionAnswer answer) { answer_ = answer; }
    void setPermissionGranted(bool granted) { granted_ = granted; }
    int permissionRequests() const { return requests_; }

    // --- the service
    void start(float desiredAccuracyInMeters = 10, float updateDistanceInMeters = 10);
    void stop();
    bool isRunning() const { return running_; }
    int startCount() const { return starts_; }
    // The latest reading while running; the last one taken before a stop stays.
    LocationReading lastData();

    // The fixes and the replay speed; the replay restarts at the next start.
    void setSource(std::vector<SimFix> fixes, double speedFactor = 1.0);
    void resetForTests();

private:
    std::vector<SimFix> source_;
    double speedFactor_ = 1.0;
    bool running_ = false, granted_ = false;
    PermissionAnswer answer_ = PermissionAnswer::Granted;
    int requests_ = 0, starts_ = 0;
    double startSeconds_ = 0;
    std::size_t next_ = 0;
    LocationReading last_;
};

} // namespace plat
