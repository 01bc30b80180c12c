#pragma once
// The real "Map" scene with the simulated position library in manual mode: frames step the manual
// clock, and after each frame the library sends the fixes due at the clock's time (they arrive as
// engine messages in the next frame). A fresh data folder, no tile host, the recorder's seams
// recorded.
#include "engine/ui/KaltoMessageBox.h"
#include "platform/core/Clock.h"
#include "platform/core/ThreadPool.h"
#include "platform/core/World.h"
#include "platform/device/GeoLocationUtils.h"
#include "platform/device/LocationService.h"
#include "platform/i18n/LocalizationManager.h"
#include "platform/storage/Preferences.h"
#include "platform/text/NumberText.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/TempDataFolder.h"
#include "tests/support/app/MapSceneRun.h"
#include "tracks/VL_TrackRecorderSeams.h"
#include "tracks/VL_UserTrack.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace vtest {

// A walk due north from the sample area, one fix a second.
inline std::vector<plat::SimFix> northWalk(int steps, double lat = 45.9, double lng = 6.87) {
    return plat::scriptedWalk(lat, lng, 1000, {{0.f, 1.5f, steps, 1.f}}, 1.0, plat::clock().utcNowTicks());
}

struct RecordingOptions {
    int firstUse = 0; // the stored "FirstUse"
    plat::PermissionAnswer permission = plat::PermissionAnswer::Granted;
    bool permissionGranted = true;
    std::vector<plat::SimFix> source = northWalk(600);
    // Written as the recording file before the scene starts (as a killed run leaves it).
    std::string tempTrack;
    bool hasTempTrack = false;
};

class RecordingScene {
public:
    explicit RecordingScene(const RecordingOptions& o = {}) {
        plat::GeoLocationUtils::resetForTests();
        plat::GeoLocationUtils::setManualMode(true);
        plat::GeoLocationUtils::setSource(o.source);
        plat::LocationService::shared().resetForTests();
        plat::LocationService::shared().setPermissionAnswer(o.permission);
        plat::LocationService::shared().setPermissionGranted(o.permissionGranted);
        plat::LocationService::shared().setSource(o.source);
        VL_TrackRecorderSeams::reset();
        VL_TrackRecorderSeams::openTrackPreview = [this](std::shared_ptr<VL_UserTrack> t) {
            previews.push_back(t);
        };
        VL_TrackRecorderSeams::saveLocalTrack = [this](std::shared_ptr<VL_UserTrack> t,
                                                       std::function<void(bool)> done) {
            saved.push_back(t);
            done(saveSucceeds);
        };
        VL_TrackRecorderSeams::syncTracks = [this] { ++syncs; };
        VL_TrackRecorderSeams::stopLiveTracking = [this] { ++liveStops; };
        // The stored preferences are read from the data folder's file by the scene's first use.
        plat::Preferences::setInt("FirstUse", o.firstUse);
        (void)plat::Preferences::save();
        if (o.hasTempTrack) std::ofstream(tempTrackPath(), std::ios::binary) << o.tempTrack;
        run = std::make_unique<MapSceneRun>(harness, MapSceneRun::closedHost());
    }
    ~RecordingScene() {
        run.reset();
        plat::GeoLocationUtils::resetForTests();
        plat::LocationService::shared().resetForTests();
        VL_TrackRecorderSeams::reset();
    }

    // Frames of `dt` for `seconds`, the library pumped after each and the pool drained.
    void advance(double seconds, float dt = 0.1f) {
        const int frames = std::max(1, static_cast<int>(seconds / dt + 0.5));
        for (int i = 0; i < frames; ++i) {
            harness.step(1, dt);
            plat::GeoLocationUtils::pump(plat::clock().realtimeSeconds());
            plat::ThreadPool::shared().waitIdle();
        }
    }

    std::string tempTrackPath() const { return (folder.path() / "temptrack").string(); }
    std::string readTempTrack() const {
        std::ifstream in(tempTrackPath(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static std::size_t lineCount(const std::string& text) {
        return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    }

    std::vector<KaltoMessageBox*> boxes() { return harness.world().findObjectsOfType<KaltoMessageBox>(); }
    static std::string boxText(KaltoMessageBox* box) {
        return box->messageZone ? box->messageZone->text() : "";
    }
    static std::vector<std::string> buttonLabels(KaltoMessageBox* box) {
        std::vector<std::string> out;
        plat::SceneObject& row = box->ButtonsContainer->sceneObject();
        for (std::size_t i = 0; i < row.childCount(); ++i)
            out.push_back(row.child(i)->getComponentInChildren<plat::ui::Text>(true)->text());
        return out;
    }
    static void press(KaltoMessageBox* box, std::size_t button) {
        box->ButtonsContainer->sceneObject()
            .child(button)
            ->getComponent<plat::ui::Button>()
            ->onClick()
            .invoke();
    }

    TempDataFolder folder;
    SceneHarness harness;
    std::unique_ptr<MapSceneRun> run;
    bool saveSucceeds = true;
    std::vector<std::shared_ptr<VL_UserTrack>> previews, saved;
    int syncs = 0, liveStops = 0;
};

} // namespace vtest
