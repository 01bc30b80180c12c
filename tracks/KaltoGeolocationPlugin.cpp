#include "tracks/KaltoGeolocationPlugin.h"

#include "platform/device/GeoLocationUtils.h"

using plat::GeoLocationUtils;

KaltoGeolocationPluginSim::KaltoGeolocationPluginSim(std::string tempTrackPath)
    : tempTrackPath_(std::move(tempTrackPath)) {
    GeoLocationUtils::receiveActivityInstance("vallora");
}
void KaltoGeolocationPluginSim::startGeolocation() {
    GeoLocationUtils::startService(tempTrackPath_);
}
void KaltoGeolocationPluginSim::startTrackRecord() {
    GeoLocationUtils::startTrackRecord();
}
void KaltoGeolocationPluginSim::stopTrackRecord() {
    GeoLocationUtils::stopTrackRecord();
}
void KaltoGeolocationPluginSim::appPaused() {
    GeoLocationUtils::appPaused();
}
void KaltoGeolocationPluginSim::appResumed() {
    GeoLocationUtils::appResumed();
}
void KaltoGeolocationPluginSim::pickFile() {
    GeoLocationUtils::pickFile();
}
void KaltoGeolocationPluginSim::openBatterySettings() {
    GeoLocationUtils::openPowerModeSettings();
}
void KaltoGeolocationPluginSim::startLiveTracking(bool isPublic, std::int32_t activityTypeID,
                                                  const std::string& guid, const std::string& userEmail,
                                                  const std::string& userToken,
                                                  const std::string& liveTrackingUrl,
                                                  std::int32_t livetrackDelay) {
    GeoLocationUtils::startLiveTracking(isPublic, activityTypeID, guid, userEmail, userToken, liveTrackingUrl,
                                        livetrackDelay);
}
void KaltoGeolocationPluginSim::stopLiveTracking() {
    GeoLocationUtils::stopLiveTracking();
}
void KaltoGeolocationPluginSim::getCameraFov(std::int32_t cameraID) {
    GeoLocationUtils::getCameraFov(cameraID);
}
