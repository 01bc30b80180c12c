/*
 * Draws the previewed track on the map with a disc and a clip area around it, and computes its
 * statistics. PreviewTrack centres marker, disc and camera on the line's bounds and opens the
 * preview view; update then publishes the clip centre and turns the disc with the camera.
 * showstats computes the figures in a background job, whose answer fills the disc's texts and the
 * labels of VL_TrackPreviewCtrl. generation_ goes up with each new track preview and on quitting,
 * so a late answer is dropped. quitPreview undoes the view, line and camera but leaves trackData
 * set.
 */
#include "tracks/VL_TrackPreviewService.h"

#include "app/SorvinLoadingMessageDisplay.h"
#include "app/VL_UnitSystemConvertion.h"
#include "app/ValloraLoadingMessage.h"
#include "app/Vallora_AppViewManager.h"
#include "engine/camera/KaltoEarthCamera.h"
#include "engine/geo/KaltoGeoBounds.h"
#include "engine/jobs/BackgroundJob.h"
#include "engine/ui/KaltoMessageBox.h"
#include "engine/ui/KaltoMessageBoxManager.h"
#include "layers/features/KaltoLine.h"
#include "layers/features/KaltoMapFeaturesService.h"
#include "layers/features/KaltoMarker.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/i18n/LocalizationManager.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture.h"
#include "platform/text/NumberText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "services/VL_WebglUrlSync.h"
#include "services/ValloraUrls.h"
#include "tracks/TimeSpanText.h"
#include "tracks/VL_CloudSyncService.h"
#include "tracks/VL_TrackPreviewCtrl.h"
#include "tracks/VL_UserTrack.h"
#include "tracks/VL_UserTrackLocalPersistanceHandler.h"
#include "tracks/VL_UserTrackStatsComputer.h"
#include "tracks/Vallora_trackfilteringTools.h"

#include <cmath>

namespace {

std::shared_ptr<plat::Texture> blackTexture() {
    static std::shared_ptr<plat::Texture> black = [] {
        auto t = std::make_shared<plat::Texture>(1, 1);
        t->name = "black";
        t->setPixel(0, 0, plat::Color{0, 0, 0, 1});
        return t;
    }();
    return black;
}

void setShown(plat::SceneObject* o, bool shown) {
    if (o) o->setActive(shown);
}

} // namespace

// Shader globals reach beyond this preview and keep their last value, so clipping set here ends
// only when a call passes `enabled` as false.
void VL_TrackPreviewService::publishClipGlobals(const plat::Vector3& worldPosition, float distance,
                                                bool enabled) {
    plat::Shader::setGlobalVector("_VL_ClipPosition", plat::Vector4(worldPosition, 0.f));
    plat::Shader::setGlobalFloat("_VL_ClipDistance", distance);
    plat::Shader::setGlobalFloat("_VL_EnableCliping", enabled ? 1.f : 0.f);
}

std::string VL_TrackPreviewService::discDistanceText(float metres) {
    const float km = VL_UnitSystemConvertion::Convert(metres / 1000.f, UnitOfMeasure::distance);
    return figureText(km, 2) + VL_UnitSystemConvertion::getUnitString(UnitOfMeasure::distance);
}

// Null outside a preview, although trackData stays set after quitPreview.
KaltoLine* VL_TrackPreviewService::trackLine() const {
    return trackData && previewEnabled ? trackData->kaltoLine.get() : nullptr;
}

KaltoLine* VL_TrackPreviewService::drawLine() {
    if (!trackData) return nullptr;
    // Through the map's track manager, smoothed, as every drawn user track; red while previewed.
    trackData->add2KaltoMap(false);
    KaltoLine* line = trackData->kaltoLine.get();
    if (line) line->setColor(1, 0, 0, 1);
    return line;
}

// Unlike drawLine it sets no colour and changes no preview state, so it can be called after
// quitPreview.
KaltoLine* VL_TrackPreviewService::showOnMap(const std::shared_ptr<VL_UserTrack>& track) {
    if (!track) return nullptr;
    track->add2KaltoMap(false);
    return track->kaltoLine.get();
}

void VL_TrackPreviewService::removeLine() {
    if (trackData) trackData->removeFromKaltoMap();
}

void VL_TrackPreviewService::PreviewTrack(std::shared_ptr<VL_UserTrack> track, bool saveTrack,
                                          bool showStandardViewAfterSaving,
                                          std::optional<std::string> trackurl, bool viewTrackDirectly) {
    const std::size_t points = track && track->TrackPoints ? track->TrackPoints->size() : 0;
    plat::logInfoF("Track preview: {} ({} points)", track ? track->TrackName : std::string("none"), points);
    // Recorded and counted even for a null track, which changes nothing else.
    last_ = PreviewCall{track, saveTrack, showStandardViewAfterSaving, trackurl, viewTrackDirectly};
    ++count_;
    if (!track) return;

    // From here on, answers of jobs started for the previous preview no longer match and are
    // dropped.
    ++generation_;
    statsReady_ = false;
    enableShadowAndDistance(true);
    // Must run while trackData still names the old track, as removeLine works on it.
    if (trackData && trackData != track) removeLine();
    trackData = track;
    KaltoLine* line = drawLine();

    if (VL_WebglUrlSync* sync = VL_WebglUrlSync::Instance())
        sync->openedRessource(trackurl ? *trackurl : ValloraUrls::getUrlForUserTrack(track->GUID));

    // A track without points has no bounds: nothing to clip around, the camera stays where it is.
    std::optional<KaltoGeoBounds> bounds = line ? line->getBounds() : std::nullopt;
    clipActive_ = bounds.has_value();
    previewEnabled = true;
    if (bounds) {
        center = bounds->getCenterLocation();
        center->altitude = bounds->getCenterAltitude();
        // The marker is made once and only moved for later previews.
        if (!centerMarker.get()) {
            if (KaltoMapFeaturesService* features = KaltoMapFeaturesService::Instance())
                centerMarker = features->addMarker(testIcon, center->lat, center->lng, center->altitude, 0, 0,
                                                   KaltoMarkerDisplayMode::EllipsoidTangent, false);
        }
        if (KaltoMarker* m = centerMarker.get()) {
            m->setKeepSizeMode(false);
            m->setMask(blackTexture());
            m->setCoords(center->lat, center->lng, center->altitude, false);
        }
        const float r = bounds->getRadius() + kClipMargin;
        ClipingDistance = r;
        // With a clip distance of 500 the disc is scaled to 1000, twice the radius, and moved 250
        // along z; as the marker's child it sits at the track's centre.
        if (plat::SceneObject* disc = shadow.get()) {
            disc->transform().setLocalScale(plat::Vector3(2.f * r));
            if (KaltoMarker* m = centerMarker.get()) disc->transform().setParent(&m->transform(), false);
            disc->transform().setLocalPosition(plat::Vector3(0, 0, r / 2.f));
        }
        // Comes after the marker and ClipingDistance are set, since it reads both.
        centerview();
    } else {
        // enableShadowAndDistance has shown the disc above; without bounds there is no place for
        // it.
        setShown(shadow.get(), false);
    }

    if (Vallora_AppViewManager* views = Vallora_AppViewManager::Instance()) {
        // Replaces the open screen (the track list, the form), which would otherwise cover it.
        views->switch2View(kView);
        views->hideView("MapSideMenuScene", false);
        views->hideView("MapsCanvas", false);
    }
    VL_TrackPreviewCtrl* ctrl = VL_TrackPreviewCtrl::Instance();
    // Before the view switches below, because those start the statistics that will replace the
    // placeholders.
    if (ctrl) ctrl->resetDisplay();
    if (saveTrack) {
        SaveTrack();
        if (showStandardViewAfterSaving && ctrl) ctrl->switchToStandardView();
    } else if (ctrl) {
        ctrl->switchToStandardView();
    } else {
        // Without a controller no view switch asks for the statistics.
        showstats();
    }
    // Last, because viewTrack quits the preview just set up and then shows the track on the map.
    if (viewTrackDirectly && ctrl) ctrl->viewTrack();
}

// Does nothing without a camera or marker. The zoom grows with the clip distance, so short and
// long tracks fill the view alike.
void VL_TrackPreviewService::centerview() {
    KaltoEarthCamera* cam = KaltoEarthCamera::Instance();
    KaltoMarker* m = centerMarker.get();
    if (!cam || !m) return;
    cam->switch2DampedFollow(m, 1, 1, false);
    cam->setBearing(kBearing);
    cam->setCameraXRotation(kTilt);
    cam->setZoom(ClipingDistance * kZoomPerClipDistance);
}

void VL_TrackPreviewService::enableShadowAndDistance(bool enable) {
    setShown(shadow.get(), enable);
    if (plat::ui::Text* t = distanceText.get()) t->sceneObject().setActive(enable);
    if (plat::ui::Text* t = durationText.get()) t->sceneObject().setActive(enable);
}

// Leaves the disc itself visible; fillDisc brings texts and logo back with the next statistics.
void VL_TrackPreviewService::hidestats() {
    if (plat::ui::Text* t = distanceText.get()) t->sceneObject().setActive(false);
    if (plat::ui::Text* t = durationText.get()) t->sceneObject().setActive(false);
    setShown(ValloraLogo.get(), false);
}

// Runs inside the background job, so it works on its arguments alone and touches no state of the
// service. A null list counts as an empty one.
VL_TrackPreviewStats VL_TrackPreviewService::computeStats(std::shared_ptr<VL_LocationList> points,
                                                          bool filteringEnabled) {
    VL_TrackPreviewStats s;
    if (!points) points = std::make_shared<VL_LocationList>();
    VL_UserTrackStatsComputer stats(points, true, filteringEnabled);
    s.totalDuration = stats.getTotalDuration();
    s.totalDistance = stats.getTotalDistance();
    s.averageSpeed = stats.getAverageSpeed();
    plat::TimeSpan up, down;
    stats.getTotalElevation(s.totalElevationGain, s.totalElevationLoss, up, down);
    s.maxAltitude = stats.getMaxAlt();
    s.minAltitude = stats.getMinAlt();
    // Divided by the climbing time, not the total: 300 m gained in 1500 s of climbing gives 0.2
    // m/s.
    s.averageElevationGainSpeed = s.totalElevationGain / static_cast<float>(up.totalSeconds());
    return s;
}

// The chart is refreshed first, even without a track, so that it can be emptied. The figures
// follow later: the job fills `result` and the answer applies it. Both hold it by shared pointer,
// so it lasts until the later of the two is done.
void VL_TrackPreviewService::showstats() {
    if (VL_TrackPreviewCtrl* ctrl = VL_TrackPreviewCtrl::Instance()) ctrl->updateChart();
    if (!trackData) return;
    ++statsRuns_;
    // The job works on the list as it is now; the records are not changed while a preview shows them.
    auto points = trackData->TrackPoints ? trackData->TrackPoints : std::make_shared<VL_LocationList>();
    // Read here and passed by value, so the job does not look at the setting while it may change.
    const bool filtering = Vallora_trackfilteringTools::filteringEnabled();
    auto result = std::make_shared<VL_TrackPreviewStats>();
    plat::Handle<VL_TrackPreviewService> self(this);
    const std::uint64_t generation = generation_;
    SimpleBackgroundJob::run([result, points, filtering] { *result = computeStats(points, filtering); },
                             [self, result, generation] {
                                 VL_TrackPreviewService* s = self.get();
                                 // Refuses an answer whose service has gone or whose preview was
                                 // quit or replaced: a job started in generation 4 is dropped once
                                 // quitPreview has made it 5.
                                 if (!s || s->generation_ != generation || !s->previewEnabled) return;
                                 s->applyStats(*result);
                             });
}

// The figures are stored first because fillDisc and updateStatsDisplay read them from the members.
void VL_TrackPreviewService::applyStats(const VL_TrackPreviewStats& s) {
    totalDuration = s.totalDuration;
    totalDistance = s.totalDistance;
    averageSpeed = s.averageSpeed;
    totalElevationGain = s.totalElevationGain;
    totalElevationLoss = s.totalElevationLoss;
    maxAltitude = s.maxAltitude;
    minAltitude = s.minAltitude;
    averageElevationGainSpeed = s.averageElevationGainSpeed;
    statsReady_ = true;
    fillDisc();
    if (VL_TrackPreviewCtrl* ctrl = VL_TrackPreviewCtrl::Instance()) ctrl->updateStatsDisplay();
}

void VL_TrackPreviewService::fillDisc() {
    if (plat::ui::Text* t = distanceText.get()) {
        const std::string text = discDistanceText(totalDistance);
        // The font shrinks as the text grows, which keeps its width about the same: 8 characters
        // give 0.125 and a vertical position of -0.25.
        const float fontSize = 1.f / static_cast<float>(text.size());
        t->setText(text);
        t->setFontSize(fontSize);
        t->rectTransform().setLocalPosition(plat::Vector3(0, -2.f * fontSize, 0));
        t->sceneObject().setActive(true);
    }
    if (plat::ui::Text* t = durationText.get()) {
        const std::string text = timeSpanText(totalDuration);
        const float fontSize = 0.5f / static_cast<float>(text.size());
        t->setText(text);
        t->setFontSize(fontSize);
        t->rectTransform().setSize({1.f, fontSize});
        // Short durations stay hidden: only more than kShowDurationAbove seconds are shown.
        t->sceneObject().setActive(totalDuration.totalSeconds() > kShowDurationAbove);
    }
    setShown(ValloraLogo.get(), true);
}

void VL_TrackPreviewService::SaveTrack() {
    auto track = trackData;
    if (!track) return;
    if (VL_TrackPreviewCtrl* ctrl = VL_TrackPreviewCtrl::Instance()) ctrl->switchToSaveTrackView();
    plat::Handle<ValloraLoadingMessage> spinner;
    if (SorvinLoadingMessageDisplay* loading = SorvinLoadingMessageDisplay::Instance())
        spinner = loading->displayLoadingMessage(SorvinLoadingMessageDisplay::kSpinnerFullScreen, "");
    // Set on the record before Create, so that the stored copy carries both.
    track->ModificationDate = plat::DateTime::now();
    track->IsPublic = true;
    // The store lives until its job has answered.
    auto store = std::make_shared<VL_UserTrackLocalPersistanceHandler>();
    // The callback does not use this service, so it can finish after the service has gone. The
    // sync is started whatever the status.
    store->Create(track, [store, spinner](PersistanceActionStatus status) {
        if (ValloraLoadingMessage* s = spinner.get()) s->Hide();
        if (status != PersistanceActionStatus::success) {
            plat::logError("the previewed track could not be stored");
            const std::string message = plat::LocalizationManager::instance().getTranslation(kSaveFailedTerm);
            // A recording's own failed store has said so already: one box is enough.
            bool open = false;
            for (const KaltoMessageBox* box : plat::findObjectsOfType<KaltoMessageBox>())
                if (box->messageZone.get() && box->messageZone->text() == message) open = true;
            if (!open) KaltoMessageBoxManager::newOkMessageBoxNoAction(message);
        }
        // The server copy is made by the sync, which runs on its own.
        if (VL_CloudSyncService* sync = VL_CloudSyncService::Instance()) sync->SyncTracks([] {});
    });
}

// trackData stays set, and removeLine needs it. Raising generation_ drops running statistics jobs;
// with both flags off, the next update publishes clipping as disabled.
void VL_TrackPreviewService::quitPreview() {
    enableShadowAndDistance(false);
    hidestats();
    if (Vallora_AppViewManager* views = Vallora_AppViewManager::Instance()) {
        views->switch2View("");
        views->displayView("MapSideMenuScene");
        views->displayView("MapsCanvas");
    }
    previewEnabled = false;
    clipActive_ = false;
    ++generation_;
    removeLine();
    if (KaltoEarthCamera* cam = KaltoEarthCamera::Instance()) cam->switch2FreeMode();
}

void VL_TrackPreviewService::update() {
    // Before the first preview the globals are left to whoever else clips the terrain.
    if (KaltoMarker* m = centerMarker.get())
        publishClipGlobals(m->transform().position(), ClipingDistance, previewEnabled && clipActive_);
    if (plat::SceneObject* disc = shadow.get()) {
        const KaltoEarthCamera* cam = KaltoEarthCamera::Instance();
        const float bearing = cam ? cam->getBearing() : 0.f;
        // Turns the disc against the camera's bearing so that its texts keep facing the viewer:
        // with TextAngleShift at 0, a bearing of 90 gives 270 degrees.
        disc->transform().setLocalRotation(
            plat::angleAxis(360.f - TextAngleShift - bearing, plat::Vector3(0, 0, 1)));
    }
}
