#pragma once
// The app's one door to the device position. Fixes come first from the engine's location service,
// polled each frame, and from the first recording (or broadcast) of the run on from the native
// library's background service, as "geolocationChanged" messages to this object. Every fix is
// published once through locationChanged. Main thread only.
#include "engine/core/KaltoSingleton.h"
#include "platform/core/Event.h"
#include "platform/device/LocationService.h"

#include <memory>
#include <string>
#include <string_view>

class KaltoGeolocationPlugin;
class VL_Location;

// (fix, dataReceivedWhileInBackground); every fix of this service carries false.
using KaltoLocationEvent = plat::Event<std::shared_ptr<VL_Location>, bool>;

class KaltoGeolocationService : public KaltoSingleton<KaltoGeolocationService> {
public:
    static constexpr std::string_view kTypeName = "KaltoGeolocationService";
    // The object name the native library addresses its messages to.
    static constexpr const char* kMessageReceiver = "KaltoGeolocationService";
    static constexpr const char* kFinePermission = "android.permission.ACCESS_FINE_LOCATION";

    KaltoLocationEvent locationChanged;
    float verticalCameraFov = 0, horizontalCameraFov = 0;
    bool backgroundLocServiceStarted = false;
    plat::LocationReading lastlocation;
    bool disableForDebug = false;
    bool geolocationServiceReady = false;

    KaltoGeolocationPlugin* GeolocationPlugin() const { return geolocationPlugin.get(); }
    void setGeolocationPlugin(std::shared_ptr<KaltoGeolocationPlugin> plugin) {
        geolocationPlugin = std::move(plugin);
    }

    KaltoLocationEvent::Id addEventListener(KaltoLocationEvent::Listener listener);
    void removeEventListener(KaltoLocationEvent::Id id);
    // Starts the engine's location service behind the fine-location permission; `callback` runs
    // when it is granted or denied, not when denied for good.
    void startGeolocation(std::function<void()> callback);
    void startBackgroundLocationService();
    // The background service, then the native recording 0.5 s later.
    void startTrackRecord();
    void stopTrackRecord();
    void requestCameraFov(std::int32_t cameraID);
    void pickGPX();
    void batteryOptimisationSettingsNeedChange();

    // "<data folder>/temptrack".
    static std::string tempTrackPath();

    bool onMessage(std::string_view method, const std::string& argument) override;

protected:
    void start() override;
    void update() override;
    void onDestroy() override;
    void onApplicationPause(bool paused) override;
    void onApplicationQuit() override;

private:
    std::shared_ptr<KaltoGeolocationPlugin> geolocationPlugin;
    bool created_ = false;
};
