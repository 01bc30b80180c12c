#pragma once
// The bridge to the makers' native position library, one operation per slot. None returns a value:
// every answer comes back later as an engine message to the geolocation service's object.
#include <cstdint>
#include <string>

class KaltoGeolocationPlugin {
public:
    virtual ~KaltoGeolocationPlugin() = default;
    virtual void startGeolocation() = 0;
    virtual void startTrackRecord() = 0;
    virtual void stopTrackRecord() = 0;
    virtual void appPaused() = 0;
    virtual void appResumed() = 0;
    virtual void pickFile() = 0;
    virtual void openBatterySettings() = 0;
    virtual void startLiveTracking(bool isPublic, std::int32_t activityTypeID, const std::string& guid,
                                   const std::string& userEmail, const std::string& userToken,
                                   const std::string& liveTrackingUrl, std::int32_t livetrackDelay) = 0;
    virtual void stopLiveTracking() = 0;
    virtual void getCameraFov(std::int32_t cameraID) = 0;
};

// The implementation on this system: each operation is one call of the simulated native library
// (platform/device/GeoLocationUtils), arguments in the same order. Construction hands over the
// activity, as the device's bridge does.
class KaltoGeolocationPluginSim final : public KaltoGeolocationPlugin {
public:
    // `tempTrackPath`: the recording file the native service writes ("<data folder>/temptrack").
    explicit KaltoGeolocationPluginSim(std::string tempTrackPath);
    void startGeolocation() override;
    void startTrackRecord() override;
    void stopTrackRecord() override;
    void appPaused() override;
    void appResumed() override;
    void pickFile() override;
    void openBatterySettings() override;
    void startLiveTracking(bool isPublic, std::int32_t activityTypeID, const std::string& guid,
                           const std::string& userEmail, const std::string& userToken,
                           const std::string& liveTrackingUrl, std::int32_t livetrackDelay) override;
    void stopLiveTracking() override;
    void getCameraFov(std::int32_t cameraID) override;

private:
    std::string tempTrackPath_;
};
