#include "tracks/KaltoGeolocationService.h"

#include "app/VL_ExecuteNextFrameService.h"
#include "app/VL_PersistantDataPathService.h"
#include "engine/geo/VL_Location.h"
#include "engine/ui/KaltoMessageBoxManager.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/device/GeoLocationUtils.h"
#include "platform/i18n/LocalizationManager.h"
#include "platform/storage/Preferences.h"
#include "platform/text/NumberText.h"
#include "tracks/KaltoGeolocationPlugin.h"

namespace {
std::string tr(std::string_view term) {
    return plat::LocalizationManager::instance().getTranslation(term);
}
} // namespace

std::string KaltoGeolocationService::tempTrackPath() {
    VL_PersistantDataPathService* paths = VL_PersistantDataPathService::Instance();
    return (paths ? paths->getPersistantDataPath() : std::string(".")) + "/temptrack";
}

KaltoLocationEvent::Id KaltoGeolocationService::addEventListener(KaltoLocationEvent::Listener listener) {
    return locationChanged.addListener(std::move(listener));
}

void KaltoGeolocationService::removeEventListener(KaltoLocationEvent::Id id) {
    locationChanged.removeListener(id);
}

void KaltoGeolocationService::start() {
    if (disableForDebug) return;
    created_ = true;
    // The native library answers through engine messages to this object, from its own thread.
    plat::World* w = &world();
    plat::GeoLocationUtils::setReceiverObject(sceneObject().name());
    plat::GeoLocationUtils::setMessageSink([w](std::string object, std::string method, std::string argument) {
        w->postMessage(std::move(object), std::move(method), std::move(argument));
    });
    if (!geolocationPlugin) geolocationPlugin = std::make_shared<KaltoGeolocationPluginSim>(tempTrackPath());
    // On the first use the tutorial asks for the permission and starts the service itself.
    if (plat::Preferences::getInt("FirstUse", 1) != 0) return;
    startGeolocation([] {});
}

void KaltoGeolocationService::onDestroy() {
    if (created_) plat::GeoLocationUtils::setMessageSink(nullptr);
}

void KaltoGeolocationService::startGeolocation(std::function<void()> callback) {
    plat::LocationService& engine = plat::LocationService::shared();
    if (engine.hasPermission(kFinePermission)) {
        engine.start(10, 10);
        if (callback) callback();
        return;
    }
    plat::LocationService::PermissionCallbacks answers;
    answers.granted = [callback](const std::string&) {
        plat::LocationService::shared().start(10, 10);
        if (callback) callback();
    };
    answers.denied = [callback](const std::string& permission) {
        plat::logInfo("Permission Denied: " + permission);
        if (callback) callback();
    };
    answers.deniedAndDontAskAgain = [](const std::string& permission) {
        plat::logInfo("Permission Denied: " + permission);
    };
    engine.requestPermission(kFinePermission, answers);
}

void KaltoGeolocationService::update() {
    if (!geolocationPlugin || backgroundLocServiceStarted) return;
    const plat::LocationReading reading = plat::LocationService::shared().lastData();
    // A reading is new when its latitude or its longitude moved: a walk due north keeps its
    // longitude and must still be published.
    if (reading.latitude == lastlocation.latitude && reading.longitude == lastlocation.longitude) return;
    lastlocation = reading;
    auto fix = std::make_shared<VL_Location>(static_cast<float>(reading.latitude),
                                             static_cast<float>(reading.longitude), reading.altitude);
    locationChanged.invoke(fix, false);
}

void KaltoGeolocationService::startBackgroundLocationService() {
    if (backgroundLocServiceStarted || !geolocationPlugin) return;
    backgroundLocServiceStarted = true;
    plat::LocationService::shared().stop();
    geolocationPlugin->startGeolocation();
}

void KaltoGeolocationService::startTrackRecord() {
    startBackgroundLocationService();
    if (!geolocationPlugin) return;
    std::weak_ptr<KaltoGeolocationPlugin> plugin = geolocationPlugin;
    auto begin = [plugin] {
        if (auto p = plugin.lock()) p->startTrackRecord();
    };
    if (VL_ExecuteNextFrameService* later = VL_ExecuteNextFrameService::Instance())
        later->executeInSeconds(begin, 0.5f);
    else
        begin();
}

void KaltoGeolocationService::stopTrackRecord() {
    if (geolocationPlugin) geolocationPlugin->stopTrackRecord();
}

void KaltoGeolocationService::requestCameraFov(std::int32_t cameraID) {
    if (geolocationPlugin) geolocationPlugin->getCameraFov(cameraID);
}

void KaltoGeolocationService::pickGPX() {
    if (geolocationPlugin) geolocationPlugin->pickFile();
}

void KaltoGeolocationService::batteryOptimisationSettingsNeedChange() {
    KaltoMessageBoxManager* boxes = KaltoMessageBoxManager::Instance();
    if (!boxes) return;
    std::weak_ptr<KaltoGeolocationPlugin> plugin = geolocationPlugin;
    boxes->newMultipleButtonMessageBox(
        tr("AppParams/androidBatterySettingsNeedchange"),
        {KaltoMessageBoxManager::kOkButtonName, tr("AppParams/openbatterysettings")},
        {{}, [plugin] {
             if (auto p = plugin.lock()) p->openBatterySettings();
         }});
}

bool KaltoGeolocationService::onMessage(std::string_view method, const std::string& argument) {
    if (method == "geolocationChanged") {
        auto fix = VL_Location::CreateFromJSON(argument);
        if (!fix) {
            plat::logWarning("geolocationChanged: fix dropped: " + fix.error().message);
            return true;
        }
        locationChanged.invoke(*fix, false);
        return true;
    }
    if (method == "handleHorizontalCameraFov" || method == "handleVerticalCameraFov") {
        const bool vertical = method == "handleVerticalCameraFov";
        plat::logInfo(std::string(vertical ? "vertical fov : " : "horizontal fov : ") + argument);
        if (auto v = plat::parseFloat(argument)) (vertical ? verticalCameraFov : horizontalCameraFov) = *v;
        return true;
    }
    if (method == "batteryOptimisationSettingsNeedChange") {
        batteryOptimisationSettingsNeedChange();
        return true;
    }
    return Component::onMessage(method, argument);
}

void KaltoGeolocationService::onApplicationPause(bool paused) {
    if (!geolocationPlugin) return;
    if (paused) {
        if (backgroundLocServiceStarted)
            geolocationPlugin->appPaused();
        else
            plat::LocationService::shared().stop();
    } else {
        if (backgroundLocServiceStarted)
            geolocationPlugin->appResumed();
        else
            plat::LocationService::shared().start(10, 10);
    }
}

void KaltoGeolocationService::onApplicationQuit() {
    plat::logInfo("VALLORA  - Application ending after " +
                  plat::floatText(static_cast<float>(world().realtimeSinceStartup())) + " seconds");
}
