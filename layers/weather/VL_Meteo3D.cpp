/*
 * Fetches point forecasts over HTTP and draws them on the globe as boxes of particles between
 * neighbouring pressure levels, showing either clouds or wind. RefreshBoundsAndData lays a grid
 * over the view and requests its points; a background job parses each reply, which is then stored
 * in forecastData and drawn for the chosen hour. Later redraws run from update through
 * refreshDisplay, which uses the stored forecasts instead of asking for the grid again.
 * markerInstances and thermals hold the ids of what is drawn, so that it can be removed before the
 * next drawing. Callbacks reach the object through a Handle and check it first.
 */
#include "layers/weather/VL_Meteo3D.h"

#include "app/VL_ExecuteNextFrameService.h"
#include "engine/camera/KaltoEarthCamera.h"
#include "engine/geo/KaltoGeneralUtils.h"
#include "engine/geo/VL_Location.h"
#include "engine/geo/VL_MesureUtils.h"
#include "engine/jobs/BackgroundJob.h"
#include "engine/net/VL_HTTPResponse.h"
#include "engine/net/VL_HttpRequestFactory.h"
#include "engine/ui/KaltoMessageBoxManager.h"
#include "layers/panels/VL_windTemplateSizeCtrl.h"
#include "layers/weather/CrossSectionViewCtrl.h"
#include "layers/weather/OpenMeteoParser.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/net/HostSettings.h"
#include "platform/render/Material.h"
#include "platform/text/NumberText.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

namespace {

// Pressure in hPa, lowest level first. The order matters: the parser keeps levels in the order the
// answer first names them, and the drawing code takes entry i + 1 as the top of the box that
// starts at entry i.
constexpr int kLevels[] = {1000, 950, 925, 900, 850, 800, 750, 700, 650,
                           600,  550, 500, 450, 400, 350, 300, 275, 250};

// The scene's globe camera, looked up once and then kept weakly (the zoom is read every frame).
KaltoEarthCamera* earthCamera() {
    static plat::Handle<KaltoEarthCamera> cached;
    if (KaltoEarthCamera* cam = cached.get()) return cam;
    auto cams = plat::findObjectsOfType<KaltoEarthCamera>();
    // With no camera or several, none is chosen: the result is null, nothing is cached, and the
    // next call searches again.
    if (cams.size() != 1) return nullptr;
    cached = cams.front();
    return cams.front();
}

// The last hour that can be chosen, counted from today's midnight. It matches the day counts set
// in switchModel: hour 120 is 00:00 of the sixth day and hour 72 is 00:00 of the fourth, today
// being the first.
int latestHour(const std::string& model) {
    return model == "dwd-icon" ? 120 : 72;
}

} // namespace

// Built once, on first use. Six variables at 18 levels plus five surface variables make 113 names,
// well below the parser's kMaxSeries. The names must keep the words that the parser's classify
// looks for.
const std::string& VL_Meteo3D::hourlyVariableList() {
    static const std::string list = [] {
        std::string s = "weathercode,precipitation,temperature_2m,dewpoint_2m";
        for (const char* var :
             {"cloudcover", "geopotential_height", "windspeed", "winddirection", "dewpoint", "temperature"})
            for (int level : kLevels)
                s += std::string(",") + var + "_" + std::to_string(level) + "hPa";
        s += ",snowfall";
        return s;
    }();
    return list;
}

std::string VL_Meteo3D::requestUrl(std::string_view host, std::string_view model, float lat, float lng) {
    std::string url(host);
    url += "/v1/";
    url += model;
    url += "?latitude=" + plat::floatText(lat) + "&longitude=" + plat::floatText(lng);
    url += "&hourly=" + hourlyVariableList();
    return url;
}

void VL_Meteo3D::awake() {
    // The three hooks are filled only while empty, so one that was set before awake stays in
    // place. Without a camera the zoom reads as 0 and the position as 0, 0.
    if (!viewBounds) viewBounds = [] { return KaltoGeneralUtils::getViewBounds(); };
    if (!cameraZoom)
        cameraZoom = [] {
            KaltoEarthCamera* cam = earthCamera();
            return cam ? cam->getZoom() : 0.f;
        };
    if (!cameraLatLng)
        cameraLatLng = [] {
            KaltoEarthCamera* cam = earthCamera();
            return cam ? plat::Vector2(cam->getLat(), cam->getLng()) : plat::Vector2(0, 0);
        };
    // placeBox draws nothing for an unregistered template, so this has to happen before the first
    // forecast is drawn.
    registerTemplates();
    // The scales that a scene does not set: calm blue to storm red, cold blue to warm red, and
    // stable grey to strong thermals in orange.
    if (windColorGradient.colorKeys().empty())
        windColorGradient = plat::ColorGradient({{0.f, {0.55f, 0.8f, 1.f, 1.f}},
                                                 {0.35f, {0.3f, 0.9f, 0.4f, 1.f}},
                                                 {0.65f, {1.f, 0.85f, 0.2f, 1.f}},
                                                 {1.f, {0.9f, 0.15f, 0.15f, 1.f}}});
    if (tempColorGradient.colorKeys().empty())
        tempColorGradient = plat::ColorGradient(
            {{0.f, {0.2f, 0.3f, 1.f, 1.f}}, {0.5f, {1.f, 1.f, 1.f, 1.f}}, {1.f, {1.f, 0.25f, 0.1f, 1.f}}});
    if (thermikColorGradient.colorKeys().empty())
        thermikColorGradient =
            plat::ColorGradient({{0.f, {0.6f, 0.6f, 0.6f, 1.f}}, {1.f, {1.f, 0.45f, 0.f, 1.f}}});
}

double VL_Meteo3D::sceneTime() const {
    return world().time().time;
}

// ---------------------------------------------------------------- point requests

void VL_Meteo3D::requestDataForOneLocation(const LocationPtr& location, Completion completion,
                                           bool useCache) {
    // A null location ends the call without a word to the caller. The same holds for a failed
    // request or an unreadable answer below, which are only logged: completion runs on success
    // alone.
    if (!location) return;
    const std::string key = location->ToLatLngString();
    if (useCache) {
        // On a hit, completion runs before this method returns, so callers must have their own
        // state ready before they call.
        if (auto it = cache.find(key); it != cache.end()) {
            plat::logInfo("usecahe");
            if (completion) completion(it->second);
            return;
        }
    }
    const std::string url = requestUrl(plat::HostSettings::shared().baseUrl(plat::HostRole::Weather),
                                       currentModel, location->lat, location->lng);
    plat::Handle<VL_Meteo3D> self(this);
    VL_HttpRequestFactory::sendGetRequest(
        url,
        [self, key, useCache,
         completion = std::move(completion)](const VL_HTTPRequestUtils::VL_HTTPResponse& r) {
            if (!r.IsSuccess()) {
                plat::logError(std::to_string(r.StatusCode()) + " " + r.Error().value_or(""));
                return;
            }
            // The job owns the bytes; the main-thread callback owns the result.
            auto body = std::make_shared<const std::string>(r.DataAsText());
            // Stays empty until the job has written its result, and the callback treats an empty
            // one as a failure.
            auto parsed = std::make_shared<std::optional<plat::Result<TimedMeteoData>>>();
            auto job = std::make_shared<SimpleBackgroundJob>();
            job->jobAction = [body, parsed] {
                parsed->emplace(OpenMeteoParser::parseUtc(*body, "forecast answer"));
            };
            // Captures the job as a plain pointer. A shared pointer here would make the job own
            // itself through its own callback, and it would never be freed.
            job->callbackAction = [self, key, useCache, completion, parsed, job = job.get()] {
                if (job->workFailed() || !parsed->has_value()) {
                    plat::logError("Forecast answer could not be read");
                    return;
                }
                plat::Result<TimedMeteoData>& result = **parsed;
                if (!result) {
                    plat::logError(result.error().message);
                    return;
                }
                // Local hours here: the time zone is read on the main thread only.
                auto forecast =
                    std::make_shared<const TimedMeteoData>(OpenMeteoParser::toLocalKeys(std::move(*result)));
                // Written here, on the main thread, replacing what a second request of the same point
                // may have put there meanwhile.
                if (useCache)
                    if (VL_Meteo3D* s = self.get()) s->cache.insert_or_assign(key, forecast);
                // Runs even when this object is gone, which is why the completions passed in this
                // class test their own handle.
                if (completion) completion(forecast);
            };
            job->executeAsync();
        },
        true, static_cast<int>(kRequestTimeout));
}

void VL_Meteo3D::storeForecast(const LocationPtr& point, Forecast forecast) {
    // Compares the pointers, not the coordinates, so a new reply replaces the old one only for the
    // same point object. RefreshBoundsAndData passes the objects kept in requestCoords, which
    // makes this work across refreshes.
    for (auto& entry : forecastData)
        if (entry.first == point) {
            entry.second = std::move(forecast);
            return;
        }
    forecastData.emplace_back(point, std::move(forecast));
}

// ---------------------------------------------------------------- area grid

void VL_Meteo3D::layGrid(const plat::Vector4& b) {
    // The bounds hold west in x, south in y, east in z and north in w.
    northWest = std::make_shared<VL_Location>(b.w, b.x, 0.f, plat::DateTime::now());
    southEast = std::make_shared<VL_Location>(b.y, b.z, 0.f, plat::DateTime::now());
    const VL_Location& nw = *northWest;
    const VL_Location& se = *southEast;
    const float heightInMetres =
        VL_MesureUtils::distanceBetweenLocations(nw, VL_Location(se.lat, nw.lng, 0.f, plat::DateTime()));
    const float widthInMetres =
        VL_MesureUtils::distanceBetweenLocations(nw, VL_Location(nw.lat, se.lng, 0.f, plat::DateTime()));
    // Fractional on purpose for the steps below: dividing the extent by it gives the degrees that
    // cover kCellSizeMetres. With 3.4 rows the loop runs for i = 0 to 3, so the last, partly
    // filled row gets points too.
    const float rows = heightInMetres / kCellSizeMetres;
    const float columns = widthInMetres / kCellSizeMetres;
    // Written as negations so that a NaN distance is caught along with zero.
    if (!(rows > 0) || !(columns > 0) || !std::isfinite(rows) || !std::isfinite(columns)) {
        cellHeight = cellWidth = 0;
        return; // a view off the terrain has no grid
    }
    cellHeight = (nw.lat - se.lat) / rows;
    // Negative when east is the larger longitude, and the loop subtracts it, so the points still
    // run eastwards. From 6 to 8 degrees with 4 columns it is -0.5, giving 6, 6.5, 7 and 7.5.
    cellWidth = (nw.lng - se.lng) / columns;
    cellHeightInMeters = VL_MesureUtils::distanceBetweenLocations(
        nw, VL_Location(nw.lat - cellHeight, nw.lng, 0.f, plat::DateTime()));
    // This steps west of the corner rather than east when cellWidth is negative. Only the length
    // is used, and it is the same on both sides along one latitude.
    cellWidthInMeters = VL_MesureUtils::distanceBetweenLocations(
        nw, VL_Location(nw.lat, nw.lng + cellWidth, 0.f, plat::DateTime()));
    for (int i = 0; static_cast<float>(i) < rows; ++i)
        for (int j = 0; static_cast<float>(j) < columns; ++j) {
            auto p = std::make_shared<VL_Location>(nw.lat - static_cast<float>(i) * cellHeight,
                                                   nw.lng - static_cast<float>(j) * cellWidth, 0.f,
                                                   plat::DateTime::now());
            const std::string key = p->ToLatLngString();
            // Points of earlier grids stay in requestCoords, so a point is added only if its
            // coordinate text is new. Without the check an overlapping view would request and draw
            // the same place twice.
            const bool listed = std::any_of(requestCoords.begin(), requestCoords.end(),
                                            [&](const LocationPtr& q) { return q->ToLatLngString() == key; });
            if (!listed) requestCoords.push_back(std::move(p));
        }
}

// A normal refresh is refused above allowedZoom and lays a new grid. A model switch skips both: it
// drops the stored forecasts and asks for the points already listed again, now with the new model
// in the URL.
void VL_Meteo3D::RefreshBoundsAndData(bool modelSwitch) {
    if (!modelSwitch && cameraZoom() > allowedZoom) {
        KaltoMessageBoxManager::newOkMessageBoxNoAction(std::string(kZoomInMessage));
        return;
    }
    clearForecastDisplay();
    if (KaltoEarthCamera* cam = earthCamera()) cam->setCameraXRotation(0);
    plat::Handle<VL_Meteo3D> self(this);
    // The bounds are read one frame later, after the camera rotation has been reset above. The
    // object may be destroyed in between, hence the handle.
    VL_ExecuteNextFrameService::Instance()->executeNextFrame([self, modelSwitch] {
        VL_Meteo3D* s = self.get();
        if (!s) return;
        if (modelSwitch)
            s->forecastData.clear();
        else
            s->layGrid(s->viewBounds());
        for (const LocationPtr& point : s->requestCoords)
            s->requestDataForOneLocation(
                point,
                [self, point](const Forecast& f) {
                    VL_Meteo3D* m = self.get();
                    if (!m || !f) return;
                    m->storeForecast(point, f);
                    m->displayMeteoData(point, *f);
                },
                false);
    });
}

void VL_Meteo3D::switchModel() {
    if (currentModel == "meteofrance") {
        currentModel = "dwd-icon";
        modelDisplayName = "ICON";
        forecastLengthInDays = 6;
    } else {
        currentModel = "meteofrance";
        modelDisplayName = "AROME";
        forecastLengthInDays = 4;
    }
}

void VL_Meteo3D::switchModelAndRefresh() {
    switchModel();
    clearForecastDisplay();
    RefreshBoundsAndData(true);
}

void VL_Meteo3D::displayCrossSectionView(const LocationPtr& location) {
    plat::Handle<VL_Meteo3D> self(this);
    requestDataForOneLocation(
        location,
        [self, location](const Forecast& f) {
            VL_Meteo3D* s = self.get();
            if (!s || !f) return;
            // Clears the grid's forecasts, points and boxes as well as showing the panel, so the
            // diagram opens over an empty globe.
            s->enableMeteo();
            CrossSectionViewCtrl* view = CrossSectionViewCtrl::Instance();
            if (!view) return;
            view->show();
            view->displayData(f, location);
        },
        false);
}

// ---------------------------------------------------------------- chosen hour

plat::DateTime VL_Meteo3D::chosenHour() const {
    // time counts hours from today's midnight and may pass 24: 30 means tomorrow at 06:00. The
    // result is used as an exact key into the forecast, so an hour the forecast lacks draws
    // nothing.
    return plat::DateTime::today().addHours(time);
}

void VL_Meteo3D::incrementTimeIfDataExists(int increment) {
    const plat::DateTime today = plat::DateTime::today();
    const plat::DateTime t = today.addHours(time + increment);
    const int limit = latestHour(currentModel);
    // Steps that would leave the range stop at its end instead of being refused: from hour 5 a
    // step of -24 gives 0, and with a limit of 72 a step of 24 from hour 60 gives 72.
    if (increment <= 0) {
        if (t < today)
            time = 0;
        else
            time += increment;
    } else {
        if (t > today.addHours(limit))
            time = limit;
        else
            time += increment;
    }
}

// The redraw is not forced, so it waits while the last one is less than about a second old. update
// picks it up later, and several quick steps then cost one redraw.
void VL_Meteo3D::displayNextHour() {
    incrementTimeIfDataExists(1);
    refreshDisplay(false);
}
void VL_Meteo3D::displayPreviousHour() {
    incrementTimeIfDataExists(-1);
    refreshDisplay(false);
}
void VL_Meteo3D::displayNextDay() {
    incrementTimeIfDataExists(24);
    refreshDisplay(false);
}
void VL_Meteo3D::displayPreviousDay() {
    incrementTimeIfDataExists(-24);
    refreshDisplay(false);
}

std::string VL_Meteo3D::getTimeString(bool showDay) const {
    return chosenHour().format(showDay ? "dddd dd-MM-yyyy - HH:mm" : "dd-MM-yyyy - HH:mm");
}

// Lifts the air at 2 m to the next level up, cooling it by 9.8 degrees per 1000 m, and compares it
// with the air there. A lead of 4 degrees or more gives 1, none gives 0. With 20 degrees at a
// ground height of 500 m and 8.2 degrees at 1500 m, the lifted air has 10.2, and a lead of 2 gives
// 0.5. The highest level has none above it and gives 0.
float VL_Meteo3D::getInstability(const MeteoData* data, int levelIndex, float groundAltitude) {
    if (!data || levelIndex < 0) return 0;
    const auto next = static_cast<std::size_t>(levelIndex) + 1;
    if (next >= data->altitudes.size() || next >= data->temperature.size()) return 0;
    const float lifted = data->temperature_2m - 9.8f * (data->altitudes[next] - groundAltitude) / 1000.f;
    return std::clamp((lifted - data->temperature[next]) * 0.25f, 0.f, 1.f);
}

// The last level strictly below the altitude, relying on levels that rise with the index: for
// levels at 100, 800 and 1500 m, an altitude of 1000 gives 1. When none lies below, the result is
// 0, the same as for the lowest level.
int VL_Meteo3D::thermalLevelIndex(const MeteoData& data, float altitude) {
    int index = 0;
    for (std::size_t k = 0; k < data.altitudes.size(); ++k)
        if (data.altitudes[k] < altitude) index = static_cast<int>(k);
    return index;
}

void VL_Meteo3D::clearForecastDataAndDisplay() {
    forecastData.clear();
    // The points go too, so a model switch after this has nothing to request until a normal
    // refresh lays a new grid.
    requestCoords.clear();
    clearForecastDisplay();
}

// ---------------------------------------------------------------- panel

void VL_Meteo3D::showPanel(bool shown) {
    // The state is kept apart from the canvas, so toggling still works while no canvas is set.
    panelShown_ = shown;
    if (plat::SceneObject* canvas = meteoCanvas.get()) canvas->setActive(shown);
}

void VL_Meteo3D::toggletMeteo() {
    clearThermalDisplay();
    clearForecastDataAndDisplay();
    showPanel(!panelShown_);
}

void VL_Meteo3D::enableMeteo() {
    clearForecastDataAndDisplay();
    showPanel(true);
}

void VL_Meteo3D::disableMeteo() {
    clearForecastDataAndDisplay();
    showPanel(false);
}

void VL_Meteo3D::SwitchMeteoDisplay() {
    meteoDataToDisplay =
        meteoDataToDisplay == MeteoDataDisplay::clouds ? MeteoDataDisplay::wind : MeteoDataDisplay::clouds;
    // Forced, because the display mode is not among the values refreshDisplay compares; an
    // unforced call could miss the change.
    refreshDisplay(true);
}

void VL_Meteo3D::toggleThermalDisplay() {
    displayThermal = !displayThermal;
    // The forced redraw passes through displayThermals, which removes the markers and fetches new
    // ones only if the flag is now set.
    refreshDisplay(true);
}

void VL_Meteo3D::clearThermalDisplay() {
    emptyThermalList();
    displayThermal = false;
}

void VL_Meteo3D::update() {
    if (plat::ui::Text* t = timeLabel.get()) t->setText(getTimeString(true));
    if (plat::ui::Text* t = modelLabel.get()) t->setText(modelDisplayName);
    // The button is dimmed to half opacity when the zoom is not below allowedZoom, as a hint
    // before a refresh is refused.
    const plat::Color refreshColor{1, 1, 1, cameraZoom() < allowedZoom ? 1.f : 0.5f};
    if (plat::ui::Image* i = refreshBtnImage.get()) i->setColor(refreshColor);
    if (plat::ui::Text* t = refreshBtnText.get()) t->setColor(refreshColor);
    refreshDisplay(false);
}

// ---------------------------------------------------------------- drawing

void VL_Meteo3D::saveParameters() {
    lastTime = static_cast<float>(time);
    lastWindFilterMin = static_cast<float>(windFilter.lowerValue);
    lastWindFilterMax = static_cast<float>(windFilter.upperValue);
    lastAltitudeFilterMin = static_cast<float>(altitudeFilter.lowerValue);
    lastAltitudeFilterMax = static_cast<float>(altitudeFilter.upperValue);
}

// Runs each frame from update, so without force it redraws only if the hour or a filter changed
// and more than a second has passed. A change that comes too early is not lost: the saved values
// are updated only on a redraw, so the difference is still there on a later frame.
void VL_Meteo3D::refreshDisplay(bool force) {
    const double now = sceneTime();
    if (!force) {
        const bool changed = static_cast<float>(time) != lastTime ||
                             static_cast<float>(windFilter.lowerValue) != lastWindFilterMin ||
                             static_cast<float>(windFilter.upperValue) != lastWindFilterMax ||
                             static_cast<float>(altitudeFilter.lowerValue) != lastAltitudeFilterMin ||
                             static_cast<float>(altitudeFilter.upperValue) != lastAltitudeFilterMax;
        if (!(now - timestampOfLastRefresh > 1.0) || !changed) return;
    }
    ++redraws_;
    displayThermals();
    saveParameters();
    timestampOfLastRefresh = static_cast<float>(now);
    clearForecastDisplay();
    for (const auto& [point, forecast] : forecastData)
        if (point && forecast) displayMeteoData(point, *forecast);
}

void VL_Meteo3D::clearForecastDisplay() {
    IVL_MarkerPlacer& placer = markerPlacer();
    for (const DrawnMarker& m : markerInstances)
        placer.removeFeature(m.id);
    markerInstances.clear();
}

// Only adds boxes. refreshDisplay therefore clears the old ones first, while a fresh reply draws
// its own point directly.
void VL_Meteo3D::displayMeteoData(const LocationPtr& point, const TimedMeteoData& data) {
    if (!point) return;
    const MeteoData* d = data.at(chosenHour());
    if (!d) return;
    if (meteoDataToDisplay == MeteoDataDisplay::clouds)
        DisplayClouds(*point, *d);
    else
        DisplayWind(*point, *d);
}

plat::SceneObject* VL_Meteo3D::placeBox(const std::string& templateName, const VL_Location& point, float base,
                                        float top) {
    if (!plat::isTemplateRegistered(templateName)) return nullptr;
    plat::SceneObject* content = world().instantiate(templateName);
    if (!content) return nullptr;
    const auto id = markerPlacer().add3DMarker(*content, point.lat, point.lng, base, 1.f);
    // Recorded at once, so clearForecastDisplay removes the box even if the caller finds no
    // particle system in it.
    markerInstances.push_back({id, plat::Handle<plat::SceneObject>(content)});
    // The template fills a unit box that starts at its base, so the z scale is the thickness of
    // the layer: a base of 500 m and a top of 800 m give 300.
    content->transform().setLocalScale({cellWidthInMeters, cellHeightInMeters, top - base});
    return content;
}

namespace {
// Each box its own particle layout (the same on every redraw), so neighbouring boxes do not line up.
void seedFor(plat::ParticleSystem& system, const VL_Location& point, std::size_t level) {
    // Mixes the bits of the coordinates and the level in the manner of FNV-1a, a whole 32-bit word
    // at a time. Equal inputs give equal seeds, and a result of 0 is replaced by 1.
    std::uint32_t h = 2166136261u;
    for (std::uint32_t v : {std::bit_cast<std::uint32_t>(point.lat), std::bit_cast<std::uint32_t>(point.lng),
                            static_cast<std::uint32_t>(level)})
        h = (h ^ v) * 16777619u;
    system.settings.seed = h ? h : 1;
    system.restart();
}

// Both ends belong to the range.
bool inRange(const VL_IntRange& r, float v) {
    return static_cast<float>(r.lowerValue) <= v && v <= static_cast<float>(r.upperValue);
}
} // namespace

void VL_Meteo3D::DisplayClouds(const VL_Location& point, const MeteoData& d) {
    const std::size_t n = d.altitudes.size();
    // Each box needs the level above as its top, and the shade of that top needs a further
    // colorVariation entry, so the two highest levels start no box. Adding 2 on the left avoids
    // the wrap that n - 2 would give for fewer than two levels.
    for (std::size_t i = 0; i + 2 < n; ++i) {
        // Each list is read only within its own length: a short list skips the level.
        if (i >= d.cloudCover.size() || n - 2 - i >= d.colorVariation.size()) continue;
        const float cover = d.cloudCover[i];
        if (!(cover > 0)) continue;
        const float base = d.altitudes[i];
        if (!inRange(altitudeFilter, base)) continue;
        const float top = d.altitudes[i + 1];
        // colorVariation runs from the top down, so the index is reversed. With n = 5 and i = 1,
        // entry 2 sums levels 4, 3 and 2, the cover above the base, and entry 1 sums levels 4 and
        // 3, the cover above the top. More cover overhead makes a darker grey.
        const float shadeBase = d.colorVariation[n - 2 - i];
        const float shadeTop = d.colorVariation[n - 3 - i];
        plat::SceneObject* content = placeBox(cloudTemplate, point, base, top);
        if (!content) continue;
        auto* system = content->getComponentInChildren<plat::ParticleSystem>(true);
        if (!system) continue;
        seedFor(*system, point, i);
        // Cover times the volume of the box, over the cube of the particle size times pi. Cover
        // 0.5 in a box of 10000 by 10000 by 1000 m with size 1000 gives 5e10 / 3.14e9, or 15 after
        // the cast. Doubles keep the large products exact enough, and the clamp bounds thin
        // particles in huge boxes.
        const double count = static_cast<double>(cover) * static_cast<double>(top - base) *
                             static_cast<double>(cellWidthInMeters) *
                             static_cast<double>(cellHeightInMeters) /
                             (std::pow(static_cast<double>(cloudParticleSize), 3.0) * std::numbers::pi);
        ModifyBurstCount(static_cast<int>(std::clamp(count, 0.0, 100000.0)), *system);
        if (plat::ParticleSystemRenderer* r = system->renderer())
            if (plat::Material* m = r->material()) {
                m->setColor("_CloudBaseColor", {1 - shadeBase, 1 - shadeBase, 1 - shadeBase, cover});
                m->setColor("_CloudTopColor", {1 - shadeTop, 1 - shadeTop, 1 - shadeTop, cover});
                m->setFloat("_CloudBaseAltitude", base);
                m->setFloat("_CloudTopAltitude", top);
            }
    }
}

void VL_Meteo3D::DisplayWind(const VL_Location& point, const MeteoData& d) {
    const std::size_t n = d.altitudes.size();
    for (std::size_t i = 0; i + 2 < n; ++i) {
        const float base = d.altitudes[i];
        const float top = d.altitudes[i + 1];
        // Levels at or below the model's ground get no box, nor do those from kMaxWindBoxBase up.
        if (!(base < kMaxWindBoxBase && base > d.elevation)) continue;
        if (i >= d.windSpeed.size() || i >= d.windDirection.size()) continue;
        const float speed = d.windSpeed[i];
        const float direction = d.windDirection[i];
        if (!inRange(altitudeFilter, base)) continue;
        if (speed < static_cast<float>(windFilter.lowerValue)) continue;
        // With the upper handle at its highest position the filter has no upper bound, so stronger
        // winds than the scale can show still appear.
        if (windFilter.upperValue < windFilter.highLimit && speed > static_cast<float>(windFilter.upperValue))
            continue;
        plat::SceneObject* content = placeBox(windTemplate, point, base, top);
        if (!content) continue;
        auto* system = content->getComponentInChildren<plat::ParticleSystem>(true);
        if (!system) continue;
        seedFor(*system, point, i);
        // Turns a compass bearing, clockwise from north, into an angle counter-clockwise from
        // east. The negative factor below then turns where the wind comes from into where it
        // blows. Wind from the west, 270, gives 180 with a cosine of -1, so x becomes 10 times the
        // speed, towards the east.
        float theta = 90.f - direction;
        if (theta < 0) theta += 360.f;
        const float rad = theta * plat::kDeg2Rad;
        system->settings.velocityOverLifetimeEnabled = true;
        system->settings.velocityOverLifetime = {speed * std::cos(rad) * -10.f, speed * std::sin(rad) * -10.f,
                                                 0.f};
        system->settings.startColor = getColorForWindSpeed(speed);
    }
}

void VL_Meteo3D::ModifyBurstCount(int count, plat::ParticleSystem& system) {
    for (plat::ParticleBurst& b : system.settings.bursts)
        b.count = count;
}

// ---------------------------------------------------------------- thermals

void VL_Meteo3D::emptyThermalList() {
    IVL_MarkerPlacer& placer = markerPlacer();
    for (auto id : thermals)
        placer.removeFeature(id);
    thermals.clear();
    // Marks replies still under way as outdated. Without it, markers from an older request could
    // be added to the new list, or a late forecast could colour a marker already removed.
    ++thermalGeneration_;
}

void VL_Meteo3D::displayThermals() {
    emptyThermalList();
    if (!displayThermal) return;
    const plat::Vector2 cam = cameraLatLng();
    const std::string url = plat::HostSettings::shared().baseUrl(plat::HostRole::Main) +
                            "/thermiks.json?lat=" + plat::floatText(cam.x) + "&lng=" + plat::floatText(cam.y);
    plat::Handle<VL_Meteo3D> self(this);
    // Read after emptyThermalList has raised it, so this request carries the current number.
    const std::uint64_t generation = thermalGeneration_;
    VL_HttpRequestFactory::sendGetRequest(
        url,
        [self, generation](const VL_HTTPRequestUtils::VL_HTTPResponse& r) {
            VL_Meteo3D* s = self.get();
            if (!s || !r.IsSuccess() || generation != s->thermalGeneration_ || !s->displayThermal) return;
            const std::string text = r.DataAsText();
            if (text.size() > kMaxThermalsBytes) return;
            auto list = nlohmann::json::parse(text, nullptr, false);
            if (list.is_discarded() || !list.is_array()) return;
            std::size_t placed = 0;
            for (const auto& t : list) {
                // Counts the entries read, skipped ones included, so kMaxThermals bounds the walk
                // through the list.
                if (placed++ >= kMaxThermals) break;
                if (!t.is_array() || t.size() < 3 || !t[0].is_number() || !t[1].is_number() ||
                    !t[2].is_number())
                    continue;
                const double la = t[0].get<double>(), ln = t[1].get<double>(), al = t[2].get<double>();
                if (!(std::abs(la) <= 90) || !(std::abs(ln) <= 360) || !(std::abs(al) <= 100000)) continue;
                const auto lat = static_cast<float>(la), lng = static_cast<float>(ln),
                           alt = static_cast<float>(al);
                VL_IconMarkerSpec spec;
                spec.lat = lat;
                spec.lng = lng;
                spec.altitude = alt;
                spec.icon = s->thermikMarkerSprite;
                spec.size = {0.3f, 0.3f};
                spec.faceCamera = true;
                spec.verticalLine = false;
                // Neutral grey until the point's forecast arrives. If it never does, or lacks the
                // chosen hour, the marker stays grey.
                spec.color = {0.5f, 0.5f, 0.5f, 1.f};
                // The marker comes before the forecast request, because a cached forecast calls
                // the completion at once and the completion needs the id.
                const auto id = markerPlacer().addMarker(spec);
                s->thermals.push_back(id);
                s->requestDataForOneLocation(
                    std::make_shared<VL_Location>(lat, lng, alt, plat::DateTime::now()),
                    [self, generation, id, alt](const Forecast& f) {
                        VL_Meteo3D* m = self.get();
                        if (!m || !f || generation != m->thermalGeneration_) return;
                        const MeteoData* d = f->at(m->chosenHour());
                        if (!d) return;
                        // The thermal's own altitude is passed as the ground height, so the air is
                        // cooled only over the climb from there to the next level.
                        markerPlacer().setColor(id, m->thermikColorGradient.evaluate(
                                                        getInstability(d, thermalLevelIndex(*d, alt), alt)));
                    },
                    true);
            }
        },
        false, 10);
}

// ---------------------------------------------------------------- templates

void VL_Meteo3D::registerTemplates() {
    // The content of a box: x east, y south, z up once placed (a marker's up is its y), filling the
    // unit box over its base; the particles sit in a child mirrored in y, so their own y is north.
    auto build = [](plat::SceneObject& root, bool cloud) {
        root.transform().setLocalRotation(plat::angleAxis(-90.f, plat::vec::right));
        plat::SceneObject* particles = plat::SceneObject::create("Particles", &root);
        particles->transform().setLocalScale({1, -1, 1});
        auto* system = particles->addComponent<plat::ParticleSystem>();
        plat::ParticleSettings& s = system->settings;
        // Centred half a unit up, so the particles fill z from 0 to 1 and the box grows upwards
        // from its base when placeBox scales it.
        s.shapeCenter = {0, 0, 0.5f};
        s.shapeSize = {1, 1, 1};
        if (cloud) {
            s.duration = 5;
            s.looping = false;
            s.startLifetime = 1e9f; // a cloud box holds its particles until it is removed
            s.startSize = 260;
            // The count of 1 is a starting value; DisplayClouds sets the real one through
            // ModifyBurstCount.
            s.bursts = {{0.f, 1}};
        } else {
            s.duration = 2;
            s.looping = true;
            s.startLifetime = 2;
            s.startSize = 40;
            // Two bursts of 12 per loop of 2 seconds, each particle living 2 seconds, keep about
            // 24 particles in a box without a pause between loops.
            s.bursts = {{0.f, 12}, {1.f, 12}};
            root.addComponent<VL_windTemplateSizeCtrl>(); // sized by the camera distance
        }
        auto* renderer = particles->getComponent<plat::ParticleSystemRenderer>();
        if (!renderer) renderer = particles->addComponent<plat::ParticleSystemRenderer>();
        renderer->setSharedMaterial(
            std::make_shared<plat::Material>(cloud ? "Particles/Cloud" : "Particles/Billboard"));
    };
    // Templates are looked up by name and outlive this object, so a second instance must not
    // register them again. build is captured by value because the template may call it long after
    // this method has returned.
    if (!plat::isTemplateRegistered("MeteoCloudVolume"))
        plat::registerTemplate("MeteoCloudVolume", [build](plat::SceneObject& root) { build(root, true); });
    if (!plat::isTemplateRegistered("MeteoWindBox"))
        plat::registerTemplate("MeteoWindBox", [build](plat::SceneObject& root) { build(root, false); });
}
