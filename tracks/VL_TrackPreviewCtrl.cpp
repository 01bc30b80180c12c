/*
 * Shows the previewed track in panels, labels and an altitude chart, and runs the buttons that
 * share, export, delete or leave it. The track and its figures are read from
 * VL_TrackPreviewService when an action needs them. A switch to the standard, save or statistics
 * view goes through init, which asks the service for statistics; the background result comes back
 * through updateStatsDisplay. Sharing and export run as coroutines that hold a handle to the
 * controller and look it up again after each wait. The replay, map and list buttons take the track
 * first, call quitPreview, and only then set up what follows.
 */
#include "tracks/VL_TrackPreviewCtrl.h"

#include "app/SorvinLoadingMessageDisplay.h"
#include "app/VL_UnitSystemConvertion.h"
#include "app/ValloraLoadingMessage.h"
#include "app/Vallora_AppViewManager.h"
#include "engine/camera/KaltoEarthCamera.h"
#include "engine/render/PostProcessDepthSeeTrough.h"
#include "engine/ui/KaltoMessageBoxManager.h"
#include "layers/features/KaltoLine.h"
#include "platform/core/Log.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"
#include "platform/device/FileExport.h"
#include "platform/device/PhotoGallery.h"
#include "platform/device/ShareSheet.h"
#include "platform/i18n/LocalizationManager.h"
#include "platform/image/ImageCodec.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Texture.h"
#include "platform/storage/DataFolder.h"
#include "platform/ui/Image.h"
#include "platform/ui/LineChart.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "services/VL_AnalyticsWrapper.h"
#include "services/VL_WebglUrlSync.h"
#include "services/ValloraUrls.h"
#include "tracks/ExtensionMethod.h"
#include "tracks/KaltoUserMarkerDisplay.h"
#include "tracks/TimeSpanText.h"
#include "tracks/VL_ActivityType.h"
#include "tracks/VL_AnimatedTrackDebug.h"
#include "tracks/VL_RouteFollowService.h"
#include "tracks/VL_TrackPreviewService.h"
#include "tracks/VL_TrackRecorderService.h"
#include "tracks/VL_UserTrack.h"
#include "tracks/VL_UserTrackListService.h"
#include "tracks/VL_UserTrackLocalPersistanceHandler.h"
#include "tracks/VL_UserTrackServerPersistanceHandler.h"
#include "tracks/Vallora_TrackRecordStartCtrl.h"
#include "tracks/Vallora_UserTrackEditor.h"

#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::string tr(const char* term) {
    return plat::LocalizationManager::instance().getTranslation(term);
}

void setText(const VL_TrackPreviewCtrl::TextRef& label, const std::string& text) {
    if (plat::ui::Text* t = label.get()) t->setText(text);
}

void setShown(const VL_TrackPreviewCtrl::ObjectRef& o, bool shown) {
    if (plat::SceneObject* s = o.get()) s->setActive(shown);
}

void setShown(const VL_TrackPreviewCtrl::TextRef& t, bool shown) {
    if (plat::ui::Text* s = t.get()) s->sceneObject().setActive(shown);
}

void userMarkerShown(bool shown) {
    if (KaltoUserMarkerDisplay* user = KaltoUserMarkerDisplay::Instance()) user->enableMarkerDisplay(shown);
}

// Runs a frame after share() has hidden the disc's texts and logo, so the map can be drawn without
// them before its picture is read. The statistics come last because their result shows those texts
// again.
plat::Routine showSharePanel(plat::Handle<VL_TrackPreviewCtrl> self) {
    co_await plat::nextFrame();
    VL_TrackPreviewCtrl* c = self.get();
    if (!c) co_return;
    setShown(c->SharePanel, true);
    setShown(c->Background, true);
    c->showMapPicture();
    if (VL_TrackPreviewService* service = VL_TrackPreviewService::Instance()) service->showstats();
}

// The first wait lets the panels hidden by the caller leave the screen before the screenshot is
// asked for. The link is taken by value: a reference to the caller's string would dangle after
// that wait.
plat::Routine shareScreenshot(plat::Handle<VL_TrackPreviewCtrl> self, bool withLink, std::string url) {
    co_await plat::nextFrame();
    VL_TrackPreviewCtrl* c = self.get();
    if (!c || !c->shareSheet) co_return;
    c->shareSheet->addScreenshot();
    if (withLink) {
        c->shareSheet->addText(VL_TrackPreviewCtrl::kShareText);
        c->shareSheet->addUrl(url);
    }
    VL_AnalyticsWrapper::LogEvent("ShareTrackPreview");
    co_await plat::nextFrame();
    // During the wait the controller can have gone or another share can have replaced the sheet,
    // so both are fetched again.
    c = self.get();
    if (!c || !c->shareSheet) co_return;
    auto sheet = c->shareSheet;
    sheet->setCompletion([self](plat::ShareResult result) {
        VL_AnalyticsWrapper::LogEvent("ShareTrackPreviewComplete");
        if (VL_TrackPreviewCtrl* ctrl = self.get()) {
            ctrl->OnShareSheetClosed(result);
            ctrl->switchToStandardView();
        }
    });
    if (plat::Status shown = sheet->show(); !shown.ok())
        plat::logError("share sheet: " + shown.error().message);
}

// Writes the GPX text into the cache folder, then offers the file to the export dialog. Each way
// out hides the spinner: failures at once, the normal path when the export has answered. Holding
// the track by shared pointer keeps it unaffected by a change of preview.
plat::Routine exportRoutine(plat::Handle<VL_TrackPreviewCtrl> self,
                            plat::Handle<ValloraLoadingMessage> spinner, std::shared_ptr<VL_UserTrack> track,
                            std::function<void(fs::path)> written) {
    co_await plat::seconds(0.1f);
    auto hide = [spinner] {
        if (ValloraLoadingMessage* s = spinner.get()) s->Hide();
    };
    if (!self.get()) {
        hide();
        co_return;
    }
    auto path = VL_TrackPreviewCtrl::gpxExportPath(track->GUID);
    if (!path) {
        plat::logError("GPX export: " + path.error().message);
        hide();
        co_return;
    }
    std::error_code ec;
    // The error code is not looked at: if the folder is missing, opening the file fails and the
    // stream check below reports it.
    fs::create_directories(path->parent_path(), ec);
    const std::string gpx = track->toGPX();
    {
        std::ofstream out(*path, std::ios::binary | std::ios::trunc);
        out << gpx;
        if (!out) {
            plat::logError("GPX export: cannot write " + path->string());
            hide();
            co_return;
        }
    }
    written(*path);
    // The permission's answer does not matter: the save dialog asks on its own where it must.
    const fs::path file = *path;
    plat::FileExport::requestWritePermission([file, hide](bool) {
        plat::FileExport::exportFile(file, [hide](plat::Status done) {
            if (!done.ok()) plat::logWarning("GPX export: " + done.error().message);
            hide();
        });
    });
}

// Finishes what renderAndShare began: the share camera has half a second to draw, then the render
// texture is read back, written as JPEG and given to the share sheet. The camera is switched off
// right after the reading, before the failure exits, so that it does not go on drawing.
plat::Routine renderRoutine(plat::Handle<VL_TrackPreviewCtrl> self) {
    co_await plat::seconds(0.5f);
    VL_TrackPreviewCtrl* c = self.get();
    if (!c) co_return;
    plat::Camera* cam = c->renderCamera.get();
    std::shared_ptr<plat::Texture> picture;
    if (c->renderTexture) picture = ExtensionMethod::toTexture2D(*c->renderTexture);
    if (cam) cam->sceneObject().setActive(false);
    auto encoded = picture ? plat::encodeJpeg(picture->toImage(), 90)
                           : plat::Result<std::vector<std::uint8_t>>(plat::fail("no picture was rendered"));
    std::optional<fs::path> file;
    if (encoded) {
        const fs::path folder = plat::dataFolder() / "cache";
        std::error_code ec;
        fs::create_directories(folder, ec);
        const fs::path path = folder / "vallora_share.jpg";
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(encoded->data()),
                  static_cast<std::streamsize>(encoded->size()));
        if (out) file = path;
    }
    if (!file) {
        plat::logError("share picture: " +
                       (encoded ? std::string("cannot write it") : encoded.error().message));
        c->switchToStandardView();
        co_return;
    }
    c->shareSheet = std::make_shared<plat::ShareSheet>();
    c->shareSheet->addFile(*file);
    c->shareSheet->setCompletion([self](plat::ShareResult result) {
        if (VL_TrackPreviewCtrl* ctrl = self.get()) {
            ctrl->OnShareSheetClosed(result);
            ctrl->switchToStandardView();
        }
        VL_AnalyticsWrapper::LogEvent("SharedMapOrPicture");
    });
    if (plat::Status shown = c->shareSheet->show(); !shown.ok())
        plat::logError("share sheet: " + shown.error().message);
    // The view goes back without waiting for the sheet's answer, so this also covers a sheet that
    // could not be shown.
    c->switchToStandardView();
}

} // namespace

void VL_TrackPreviewCtrl::awake() {
    makeRenderTexture();
}

// Replaces the texture on each call and points the share camera at the new one. quitPreview
// releases it, so init and renderAndShare call this to have a target again.
void VL_TrackPreviewCtrl::makeRenderTexture() {
    renderTexture =
        std::make_shared<plat::RenderTexture>(kRenderSize, kRenderSize, 0, plat::RenderTextureFormat::ARGB32);
    if (plat::Camera* cam = renderCamera.get()) cam->setTargetTexture(renderTexture);
}

// Null without the service or before its first preview. quitPreview does not clear the service's
// track, so a result here does not mean that a preview is open.
std::shared_ptr<VL_UserTrack> VL_TrackPreviewCtrl::track() const {
    VL_TrackPreviewService* service = VL_TrackPreviewService::Instance();
    return service ? service->trackData : nullptr;
}

// Sets up again what quitPreview takes down: the render target, the hidden user marker and the
// effect's picture output. The three view switches run it, so each of them also starts a new
// statistics job.
void VL_TrackPreviewCtrl::init() {
    makeRenderTexture();
    if (VL_TrackPreviewService* service = VL_TrackPreviewService::Instance()) service->showstats();
    userMarkerShown(false);
    if (!postprocess.get()) postprocess = PostProcessDepthSeeTrough::Instance();
    if (PostProcessDepthSeeTrough* p = postprocess.get()) p->enableRawImageOutput = true;
}

// Panels are compared by address, the background included, so it is hidden too unless it is the
// one asked for. A null `panel` matches none and hides all that are bound.
void VL_TrackPreviewCtrl::showOnly(plat::SceneObject* panel) {
    for (const ObjectRef* p : {&StandardPanel, &SaveTrackPanel, &StatsPanel, &SharePanel, &Background})
        if (plat::SceneObject* o = p->get()) o->setActive(o == panel);
}

void VL_TrackPreviewCtrl::switchToStandardView() {
    init();
    showOnly(StandardPanel.get());
}

void VL_TrackPreviewCtrl::switchToSaveTrackView() {
    init();
    showOnly(SaveTrackPanel.get());
}

void VL_TrackPreviewCtrl::switchToStatsView() {
    init();
    showOnly(StatsPanel.get());
    // showOnly has just hidden the background along with the other panels.
    setShown(Background, true);
}

// Puts placeholders in the main labels so that the last track's figures do not stand under a new
// one while the statistics job runs. Without a track the edit and delete buttons are hidden.
void VL_TrackPreviewCtrl::resetDisplay() {
    for (const TextRef* t :
         {&totalDurationDisplay, &totalDistanceDisplay, &averageSpeedDisplay, &totalElevationGainDisplay,
          &totalElevationLossDisplay, &minAltDisplay, &maxAltDisplay, &averageElevationGainSpeedDisplay})
        setText(*t, "...");
    auto t = track();
    const bool owned = t && t->isOwnedByLoggedUser();
    setShown(editTrackBtn, owned);
    setShown(deleteTrackBtn, owned);
}

// Called by the service once it has stored a job's result. Distances and speeds are scaled here to
// kilometres and hours before Convert; heights go in as metres.
void VL_TrackPreviewCtrl::updateStatsDisplay() {
    VL_TrackPreviewService* s = VL_TrackPreviewService::Instance();
    auto t = track();
    if (!s || !t) return;
    using U = VL_UnitSystemConvertion;
    const auto unit = [](UnitOfMeasure u) { return U::getUnitString(u); };
    const float km = U::Convert(s->totalDistance / 1000.f, UnitOfMeasure::distance);
    const std::string duration = timeSpanText(s->totalDuration);
    setText(totalDurationDisplay, t->IsRoute ? timeSpanText(t->EstimatedDuration) : duration);
    setText(totalDistanceDisplay, figureText(km, 2) + unit(UnitOfMeasure::distance));
    // Times 3.6 turns metres per second into kilometres per hour: 2.5 m/s goes into Convert as 9.
    setText(averageSpeedDisplay, figureText(U::Convert(s->averageSpeed * 3.6f, UnitOfMeasure::speed), 2) +
                                     unit(UnitOfMeasure::speed));
    const auto altitude = [&](float metres) {
        return figureText(U::Convert(metres, UnitOfMeasure::altitude), 0) + unit(UnitOfMeasure::altitude);
    };
    setText(totalElevationGainDisplay, altitude(s->totalElevationGain));
    setText(totalElevationLossDisplay, altitude(s->totalElevationLoss));
    setText(maxAltDisplay, altitude(s->maxAltitude));
    setText(minAltDisplay, altitude(s->minAltitude));
    // Metres climbed per second become metres per hour: 0.2 goes into Convert as 720.
    setText(averageElevationGainSpeedDisplay,
            figureText(U::Convert(s->averageElevationGainSpeed * 3600.f, UnitOfMeasure::verticalSpeed), 0) +
                unit(UnitOfMeasure::verticalSpeed));
    const std::string distance = figureText(km, 2) + " " + unit(UnitOfMeasure::distance);
    const std::string elevation = figureText(U::Convert(s->totalElevationGain, UnitOfMeasure::altitude), 0) +
                                  " " + unit(UnitOfMeasure::altitude);
    // These labels carry the computed duration even for a route, so they are hidden there rather
    // than filled with the estimate.
    for (const TextRef* d : {&duration1, &duration2, &duration3}) {
        setText(*d, duration);
        setShown(*d, !t->IsRoute);
    }
    for (const TextRef* d : {&distance1, &distance2, &distance3})
        setText(*d, distance);
    for (const TextRef* e : {&elevation1, &elevation2, &elevation3})
        setText(*e, elevation);
    setShown(eleSpeedContainer, !t->IsRoute);
}

// The step is rounded down, so the result can exceed kMaxChartPoints: 1250 points give step 1250 /
// 500 = 2, indices 0 to 1248 and 625 chart points. x stays the index in the full track, so a null
// entry leaves a gap instead of shifting the rest.
std::vector<plat::Vector2> VL_TrackPreviewCtrl::altitudeProfile(const VL_LocationList& points) {
    std::vector<plat::Vector2> out;
    const std::size_t count = points.size();
    const std::size_t step = count < kMaxChartPoints ? 1 : count / kMaxChartPoints;
    // Written as `i + 1 < count` because `count - 1` would wrap around to a huge value for an
    // empty list.
    for (std::size_t i = 0; i + 1 < count; i += step)
        if (points[i]) out.emplace_back(static_cast<float>(i), points[i]->altitude);
    return out;
}

// Works straight from the point list, without waiting for the statistics job, and keeps the
// profile even if no chart is bound. Without a track the profile is empty, and clearing the
// category removes the previous one.
void VL_TrackPreviewCtrl::updateChart() {
    auto t = track();
    chartPoints_ = t && t->TrackPoints ? altitudeProfile(*t->TrackPoints) : std::vector<plat::Vector2>{};
    plat::LineChart* chart = altitudeGraph.get();
    if (!chart) return;
    chart->clearCategory(kAltitudeCategory);
    std::vector<plat::ChartPoint> points;
    points.reserve(chartPoints_.size());
    for (const plat::Vector2& p : chartPoints_)
        points.push_back({p.x, p.y});
    chart->addPoints(kAltitudeCategory, points);
}

// Undoes init: the camera lets go of the render texture before it is released, the user marker
// returns and the picture output stops. The service comes last and switches the view itself, so
// callers must open their own view after this.
void VL_TrackPreviewCtrl::quitPreview() {
    if (VL_WebglUrlSync* sync = VL_WebglUrlSync::Instance()) sync->closedRessource();
    if (plat::Camera* cam = renderCamera.get()) cam->setTargetTexture(nullptr);
    renderTexture.reset();
    setShown(Background, false);
    userMarkerShown(true);
    if (PostProcessDepthSeeTrough* p = postprocess.get()) p->enableRawImageOutput = false;
    if (VL_TrackPreviewService* service = VL_TrackPreviewService::Instance()) service->quitPreview();
}

void VL_TrackPreviewCtrl::editTrack() {
    auto t = track();
    if (!t) return;
    if (Vallora_UserTrackEditor* editor = Vallora_UserTrackEditor::Instance())
        editor->startTrackEdit(t, false);
}

// Asks first, then deletes the server's record and, from its callback, the local one; the preview
// closes and the list reloads after both have answered. Without a GUID there is no record to name,
// so nothing is asked.
void VL_TrackPreviewCtrl::deleteTrack() {
    auto t = track();
    if (!t || t->GUID.empty()) return;
    KaltoMessageBoxManager* boxes = KaltoMessageBoxManager::Instance();
    if (!boxes) return;
    plat::Handle<VL_TrackPreviewCtrl> self(this);
    boxes->newMultipleButtonMessageBox(
        tr(kDeleteTerm), {tr("Cancel"), tr("Yes")},
        {[] {},
         [self, t] {
             auto server = std::make_shared<VL_UserTrackServerPersistanceHandler>();
             const std::string guid = t->GUID;
             const bool route = t->IsRoute;
             server->Delete(guid, [server, self, guid, route] {
                 // The local copy goes too, or the next sync would upload it again.
                 auto local = std::make_shared<VL_UserTrackLocalPersistanceHandler>();
                 local->Delete(guid, [local, self, route] {
                     // The list is reloaded even if the controller has gone by now.
                     if (VL_TrackPreviewCtrl* c = self.get()) c->quitPreview();
                     if (reloadTrackList)
                         reloadTrackList(route);
                     else if (VL_UserTrackListService* list = VL_UserTrackListService::Instance())
                         route ? list->UpdateRouteList() : list->updateTrackList();
                     else
                         plat::logWarning("track preview: no track library to reload");
                 });
             });
         }});
}

// The track is held before quitPreview, and the replay view is opened after it, because quitting
// switches the view itself and would replace the one just opened.
void VL_TrackPreviewCtrl::replay() {
    auto t = track();
    VL_AnalyticsWrapper::LogEvent("Replay");
    quitPreview();
    if (Vallora_AppViewManager* views = Vallora_AppViewManager::Instance()) views->switch2View("ReplayView");
    if (VL_AnimatedTrackDebug* replayer = VL_AnimatedTrackDebug::Instance()) replayer->startNewReplay("", t);
}

// quitPreview takes the preview's line off the map, so the track has to be drawn again after it.
// Without a line or bounds the camera is not moved.
void VL_TrackPreviewCtrl::viewTrack() {
    auto t = track();
    VL_TrackPreviewService* service = VL_TrackPreviewService::Instance();
    quitPreview();
    if (!t || !service) return;
    KaltoLine* line = service->showOnMap(t);
    std::optional<KaltoGeoBounds> bounds = line ? line->getBounds() : std::nullopt;
    if (!bounds) return;
    if (KaltoEarthCamera* cam = KaltoEarthCamera::Instance()) {
        cam->zoomOnGeoBounds(*bounds);
        cam->setCameraXRotation(-45.f);
    }
}

// The preview stays open until an activity is picked. Recording then starts with an empty point
// list of its own, while the previewed track becomes the route to follow. Both start even if the
// controller has gone.
void VL_TrackPreviewCtrl::followAsRoute() {
    auto t = track();
    Vallora_TrackRecordStartCtrl* picker = Vallora_TrackRecordStartCtrl::Instance();
    if (!t || !picker) return;
    plat::Handle<VL_TrackPreviewCtrl> self(this);
    picker->pickActivity([self, t](std::shared_ptr<VL_ActivityType> activity) {
        if (VL_TrackRecorderService* recorder = VL_TrackRecorderService::Instance())
            recorder->startNewRecord(std::move(activity), std::make_shared<VL_LocationList>());
        if (VL_RouteFollowService* follow = VL_RouteFollowService::Instance()) follow->startRouteFollow(t);
        if (VL_TrackPreviewCtrl* c = self.get()) c->quitPreview();
    });
}

void VL_TrackPreviewCtrl::backToList() {
    auto t = track();
    const bool fitness = t && t->isStrava;
    quitPreview();
    if (Vallora_AppViewManager* views = Vallora_AppViewManager::Instance())
        views->switch2View(fitness ? "Strava" : "UserTracks");
}

void VL_TrackPreviewCtrl::share() {
    if (VL_TrackPreviewService* service = VL_TrackPreviewService::Instance()) service->hidestats();
    startRoutine(showSharePanel(plat::Handle<VL_TrackPreviewCtrl>(this)));
}

void VL_TrackPreviewCtrl::shareUrlText(plat::ShareSheet& sheet) {
    auto t = track();
    sheet.addUrl(ValloraUrls::getUrlForUserTrack(t ? t->GUID : std::string()));
}

// The member keeps the sheet alive after this returns. The completion does not capture the sheet,
// as a callback owning its own sheet would keep it from being released.
void VL_TrackPreviewCtrl::shareLink() {
    shareSheet = std::make_shared<plat::ShareSheet>();
    shareUrlText(*shareSheet);
    plat::Handle<VL_TrackPreviewCtrl> self(this);
    shareSheet->setCompletion([self](plat::ShareResult result) {
        if (VL_TrackPreviewCtrl* c = self.get()) {
            c->OnShareSheetClosed(result);
            c->switchToStandardView();
        }
        VL_AnalyticsWrapper::LogEvent("SharedLinkToRoute");
    });
    if (plat::Status shown = shareSheet->show(); !shown.ok())
        plat::logError("share sheet: " + shown.error().message);
}

void VL_TrackPreviewCtrl::showMapPicture() {
    PostProcessDepthSeeTrough* p = postprocess.get();
    std::shared_ptr<plat::Texture> picture =
        p && p->finalRawImage ? ExtensionMethod::toTexture2D(*p->finalRawImage) : nullptr;
    // Without a readable picture (no GPU) the panel keeps the last one.
    if (!picture) return;
    mapPicture_ = picture;
    if (plat::ui::Image* img = SharePanelMapPreviewImg.get()) {
        img->setSprite(plat::Sprite::create(plat::SpriteTexture::fromImage(picture->toImage())));
        // The picture's own proportions, as high as the panel's slot.
        plat::RectTransform& r = img->rectTransform();
        // The height is kept and the width follows: 1920 by 1080 in a slot 300 high becomes about
        // 533 wide. The check below avoids a division by zero.
        const float h = r.sizeDelta().y;
        if (picture->height() > 0)
            r.setSize({h * static_cast<float>(picture->width()) / static_cast<float>(picture->height()), h});
    }
}

// Prepares the composition and switches the share camera on; renderRoutine reads the result later
// and switches the camera off again.
void VL_TrackPreviewCtrl::renderAndShare(std::shared_ptr<plat::Texture> texture) {
    if (!texture) {
        switchToStandardView();
        return;
    }
    if (plat::MeshRenderer* quad = renderBackgroundImg.get()) {
        if (plat::Material* m = quad->material()) m->setMainTexture(texture);
        // The whole picture with its proportions, as high as the composition.
        plat::Transform& t = quad->sceneObject().transform();
        const float h = t.localScale().y;
        if (texture->height() > 0)
            t.setLocalScale(
                {h * static_cast<float>(texture->width()) / static_cast<float>(texture->height()), h, h});
    }
    // quitPreview may have released the texture while a photo was being picked.
    if (!renderTexture) makeRenderTexture();
    // The share camera draws the composition only while a picture is made.
    if (plat::Camera* cam = renderCamera.get()) {
        cam->setTargetTexture(renderTexture);
        cam->sceneObject().setActive(true);
    }
    startRoutine(renderRoutine(plat::Handle<VL_TrackPreviewCtrl>(this)));
}

// Uses the picture that showMapPicture stored; if none was read, renderAndShare goes straight
// back.
void VL_TrackPreviewCtrl::ShareMapPreview() {
    VL_AnalyticsWrapper::LogEvent("ShareMapPreview");
    renderAndShare(mapPicture_);
}

// The permission's answer is not looked at: the picker is opened either way, and a failed pick or
// an undecodable picture leads back to the standard view.
void VL_TrackPreviewCtrl::SharePhoto() {
    plat::Handle<VL_TrackPreviewCtrl> self(this);
    auto pick = [self] {
        if (VL_TrackPreviewCtrl* c = self.get()) c->switchToStandardView();
        plat::PhotoGallery::pickImage([self](plat::Result<std::vector<std::uint8_t>> picked) {
            VL_TrackPreviewCtrl* c = self.get();
            if (!c) return;
            if (!picked) {
                plat::logWarning("gallery: " + picked.error().message);
                c->switchToStandardView();
                return;
            }
            auto image = plat::decodeImage(*picked);
            if (!image) {
                plat::logWarning("gallery picture: " + image.error().message);
                c->switchToStandardView();
                return;
            }
            VL_AnalyticsWrapper::LogEvent("SharePicture");
            c->renderAndShare(plat::Texture::fromImage(*image));
        });
    };
    if (plat::PhotoGallery::hasReadPermission())
        pick();
    else
        plat::PhotoGallery::requestReadPermission([pick](plat::PhotoGallery::Permission) { pick(); });
}

void VL_TrackPreviewCtrl::ShareScreenShotUsingShareSheet() {
    for (const ObjectRef* p : {&StandardPanel, &SaveTrackPanel, &SharePanel})
        setShown(*p, false);
    shareSheet = std::make_shared<plat::ShareSheet>();
    auto t = track();
    // The link goes only with a public track that is not marked as Strava's; otherwise the sheet
    // carries the screenshot alone.
    const bool withLink = t && t->IsPublic && !t->isStrava;
    startRoutine(shareScreenshot(plat::Handle<VL_TrackPreviewCtrl>(this), withLink,
                                 ValloraUrls::getUrlForUserTrack(t ? t->GUID : std::string())));
}

// Only logs; going back to the standard view is left to the completions that call this.
void VL_TrackPreviewCtrl::OnShareSheetClosed(plat::ShareResult result) {
    plat::logInfoF("Share sheet closed with result {}", static_cast<int>(result));
}

plat::Result<fs::path> VL_TrackPreviewCtrl::gpxExportPath(const std::string& guid) {
    // A shared track's identifier comes from the server: it must not lead out of the cache folder.
    if (!VL_UserTrack::isSafeGUID(guid))
        return plat::fail("the track's identifier cannot name a file: \"" + guid + "\"");
    return plat::dataFolder() / "cache" / ("vallora_" + guid + ".gpx");
}

void VL_TrackPreviewCtrl::exportGPX() {
    auto t = track();
    if (!t) return;
    plat::Handle<ValloraLoadingMessage> spinner;
    if (SorvinLoadingMessageDisplay* loading = SorvinLoadingMessageDisplay::Instance())
        spinner = loading->displayLoadingMessage(SorvinLoadingMessageDisplay::kSpinnerFullScreen, "");
    plat::Handle<VL_TrackPreviewCtrl> self(this);
    startRoutine(exportRoutine(self, spinner, t, [self](fs::path written) {
        // Runs once the file is written, before the export dialog has answered, so a later cancel
        // there does not change it.
        if (VL_TrackPreviewCtrl* c = self.get()) c->lastExportFile_ = std::move(written);
    }));
}
