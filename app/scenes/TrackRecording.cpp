/*
 * Builds the map's recording parts at run time. buildTrackRecording puts the location service,
 * marker, recorder and route follower on one object, then applies the environment settings to the
 * simulated device, and only then adds the resume component and the dashboard, so those two meet a
 * device that is already configured. A position source, whatever its kind, is turned into one list
 * of fixes that goes to both GeoLocationUtils and LocationService. The dashboard's buttons hold no
 * raw pointers: they look up the recorder, or resolve a handle to the main controller, at the
 * moment of the click.
 */
#include "app/scenes/TrackRecording.h"

#include "app/VL_GUIDGenerator.h"
#include "engine/core/KaltoSingleton.h"
#include "engine/geo/VL_Location.h"
#include "layers/features/KaltoTrackFile2KaltoTrackPoints.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/device/GeoLocationUtils.h"
#include "platform/device/LocationService.h"
#include "platform/storage/Files.h"
#include "platform/text/NumberText.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "tracks/KaltoGeolocationService.h"
#include "tracks/KaltoUserMarkerDisplay.h"
#include "tracks/LiveDataDisplayService.h"
#include "tracks/VL_ResumeTrackRecord.h"
#include "tracks/VL_RouteFollowService.h"
#include "tracks/VL_TrackRecorderService.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

namespace vallora {
namespace {

// Panel sizes and positions below are computed from these, so a changed tile size moves everything
// with it. Two columns take 2 * 118 + 3 * 6 = 254 units, and each row takes 46 + 6 = 52.
constexpr float kTileWidth = 118, kTileHeight = 46, kTileGap = 6;
// Below the map's own buttons at the top left (layers, the sport switch, then share and help).
constexpr float kTop = 204;

// The one `anchor` serves as both anchors and as pivot, so `offset` runs between matching points
// of parent and text. With {0.5, 1} and {0, -2} the text's top edge hangs 2 units below the
// parent's top edge.
plat::ui::Text* text(plat::SceneObject* parent, const char* name, float fontSize, plat::Vector2 anchor,
                     plat::Vector2 offset, plat::Vector2 size) {
    auto* t = plat::SceneObject::create(name, parent)->addComponent<plat::ui::Text>();
    t->setColor({1, 1, 1, 1});
    t->setFontSize(fontSize);
    t->setAlignment(plat::ui::TextAnchor::MiddleCenter);
    // Captions take no pointer hits and leave them to the image behind, which matters for the text
    // lying over a button.
    t->setRaycastTarget(false);
    auto& rect = t->rectTransform();
    rect.setAnchors(anchor, anchor);
    rect.setPivot(anchor);
    rect.setSize(size);
    rect.setAnchoredPosition(offset);
    return t;
}

// Anchored and pivoted at the parent's top left corner, so moving down means a negative y. The 4
// by 4 single-colour texture is stretched to `size`, and each call makes its own.
plat::SceneObject* panel(plat::SceneObject* parent, const char* name, plat::Vector2 offset,
                         plat::Vector2 size, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    plat::SceneObject* obj = plat::SceneObject::create(name, parent);
    auto* image = obj->addComponent<plat::ui::Image>();
    image->setSprite(plat::Sprite::create(plat::SpriteTexture::solid(4, 4, r, g, b, a)));
    auto& rect = image->rectTransform();
    rect.setAnchors({0, 1}, {0, 1});
    rect.setPivot({0, 1});
    rect.setSize(size);
    rect.setAnchoredPosition(offset);
    return obj;
}

// A panel with a click listener and a centred caption. Its width is that of two tiles with the gap
// between them, 2 * 118 + 6 = 242, so it lines up under the tile columns.
plat::SceneObject* button(plat::SceneObject* parent, const char* name, const char* caption,
                          plat::Vector2 offset, std::function<void()> action) {
    plat::SceneObject* obj = panel(parent, name, offset, {kTileWidth * 2 + kTileGap, 30}, 170, 30, 30, 230);
    obj->addComponent<plat::ui::Button>()->onClick().addListener(std::move(action));
    text(obj, "Text", 13, {0.5f, 0.5f}, {0, 0}, {kTileWidth * 2, 30})->setText(caption);
    return obj;
}

// One row of the tables below. The strings are literals with static lifetime, so the pointers stay
// valid after the local tables are gone.
struct Tile {
    LiveDataTypes figure;
    UnitOfMeasure unit;
    const char* format;
    const char* term;
};

void buildDashboard() {
    auto* service = placeService<LiveDataDisplayService>(*plat::SceneObject::create("LiveDataDisplay"));
    plat::SceneObject* canvasObj = plat::SceneObject::create("LiveDataCanvas");
    canvasObj->addComponent<plat::Canvas>()->setRenderMode(plat::RenderMode::ScreenSpaceOverlay);
    service->canvas = canvasObj;
    auto* main = canvasObj->addComponent<VL_LiveDataDisplayMainCtrl>();

    // The order of the rows is the order on screen, left to right and then down. A ninth row would
    // also need the loop bound of 8 below changed, and the row count of 4 that appears in the
    // panel's height and again in `below`.
    const Tile record[] = {
        {LiveDataTypes::time, UnitOfMeasure::none, "n0", "LiveData/time"},
        {LiveDataTypes::totalDistance, UnitOfMeasure::distance, "n2", "LiveData/distance"},
        {LiveDataTypes::instantSpeed, UnitOfMeasure::speed, "n1", "LiveData/speed"},
        {LiveDataTypes::averageSpeed, UnitOfMeasure::speed, "n1", "LiveData/averageSpeed"},
        {LiveDataTypes::altitude, UnitOfMeasure::altitude, "n0", "LiveData/altitude"},
        {LiveDataTypes::totalElevationGain, UnitOfMeasure::altitude, "n0", "LiveData/elevationGain"},
        {LiveDataTypes::totalElvationLoss, UnitOfMeasure::altitude, "n0", "LiveData/elevationLoss"},
        {LiveDataTypes::instantVerticalSpeed, UnitOfMeasure::verticalSpeed, "n0", "LiveData/verticalSpeed"},
    };
    const Tile route[] = {
        {LiveDataTypes::routeRemainingTime, UnitOfMeasure::none, "n0", "LiveData/remainingTime"},
        {LiveDataTypes::routeRemainingDistance, UnitOfMeasure::distance, "n2", "LiveData/remainingDistance"},
        {LiveDataTypes::routeRemainingElevation, UnitOfMeasure::altitude, "n0",
         "LiveData/remainingElevation"},
    };
    // Lays tiles out in two columns: the remainder picks the column and the integer division the
    // row. Index 5 gives x = 6 + 1 * 124 = 130 and y = -6 - 2 * 52 = -110, both relative to the
    // top left corner of `parent`.
    auto addTile = [](plat::SceneObject* parent, const Tile& t, int index) {
        const float x = kTileGap + static_cast<float>(index % 2) * (kTileWidth + kTileGap);
        const float y = -kTileGap - static_cast<float>(index / 2) * (kTileHeight + kTileGap);
        plat::SceneObject* tile = panel(parent, "Tile", {x, y}, {kTileWidth, kTileHeight}, 14, 18, 24, 200);
        auto* ctrl = tile->addComponent<VL_LiveDataDisplayCtrl>();
        ctrl->dataToDisplay = t.figure;
        ctrl->dataUnit = t.unit;
        ctrl->toStringFormat = t.format;
        ctrl->titleTerm = t.term;
        // The label hangs from the tile's top edge and the value stands on its bottom edge, so the
        // two stay apart within the 46 units: the label reaches down to 18 and the value starts at
        // 17 from the top at its box edge.
        ctrl->label = text(tile, "Label", 10, {0.5f, 1}, {0, -2}, {kTileWidth, 16});
        ctrl->value = text(tile, "Value", 18, {0.5f, 0}, {0, 3}, {kTileWidth, 26});
    };
    plat::SceneObject* tiles =
        panel(canvasObj, "Tiles", {8, -kTop},
              {2 * kTileWidth + 3 * kTileGap, 4 * (kTileHeight + kTileGap) + kTileGap}, 0, 0, 0, 90);
    for (int i = 0; i < 8; ++i)
        addTile(tiles, record[i], i);
    // The y just under the record tiles, one gap further down: -204 - 214 - 6 = -424.
    const float below = -kTop - (4 * (kTileHeight + kTileGap) + kTileGap) - kTileGap;
    // The recorder is looked up at each click instead of being captured, so the button does
    // nothing when there is no instance.
    main->trackRecordStopBtn = button(canvasObj, "TrackRecordStopBtn", "Stop", {8 + kTileGap, below}, [] {
        if (auto* r = VL_TrackRecorderService::Instance()) r->stopRecord(true);
    });
    // Shown only while a route is followed: the route's figures and the stop question.
    plat::SceneObject* target =
        panel(canvasObj, "RouteFollow", {8, below},
              {2 * kTileWidth + 3 * kTileGap, 2 * (kTileHeight + kTileGap) + 40}, 0, 0, 60, 90);
    for (int i = 0; i < 3; ++i)
        addTile(target, route[i], i);
    // The listener keeps a handle and not the raw pointer; a click after the controller is gone
    // finds null and is ignored.
    plat::Handle<VL_LiveDataDisplayMainCtrl> ctrl(main);
    button(target, "StopRouteFollowBtn", "Stop", {kTileGap, -(2 * (kTileHeight + kTileGap) + 4)}, [ctrl] {
        if (auto* c = ctrl.get()) c->stopRouteFollow();
    });
    main->target = target;
    // Hidden only once its tiles and button are in place and the controller knows it through
    // `target`.
    target->setActive(false);
}

// The device position: a blue disc with a white rim and a notch showing the heading.
std::shared_ptr<plat::Sprite> userMarkerSprite() {
    constexpr int kSize = 32;
    auto tex = plat::SpriteTexture::solid(kSize, kSize, 0, 0, 0, 0);
    tex->name = "UserPositionMarker";
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Distances are measured from pixel centres. The disc's centre falls between pixels 15
            // and 16, so x = 0 gives -15.5 and x = 31 gives 15.5, and the shape comes out
            // symmetric.
            const float dx = static_cast<float>(x) + 0.5f - kSize / 2.f,
                        dy = static_cast<float>(y) + 0.5f - kSize / 2.f;
            const float r = std::sqrt(dx * dx + dy * dy);
            // Pixels outside the disc keep the transparent fill the texture was created with.
            if (r > kSize / 2.f) continue;
            // Four bytes per pixel, row after row: x = 2, y = 1 starts at (1 * 32 + 2) * 4 = 136.
            std::uint8_t* px =
                &tex->rgba[(static_cast<std::size_t>(y) * kSize + static_cast<std::size_t>(x)) * 4];
            // The rim is everything beyond radius 13. The notch covers columns 14 to 17 in the
            // rows up to 11, running outwards until it merges with the rim.
            const bool rim = r > kSize / 2.f - 3.f, notch = dy < -4 && std::fabs(dx) < 2.5f;
            px[0] = rim || notch ? 255 : 30;
            px[1] = rim || notch ? 255 : 120;
            px[2] = 255;
            px[3] = 255;
        }
    return plat::Sprite::create(tex);
}

// Points of a GPX file as fixes: their own times, or one a second when the file has none.
std::vector<plat::SimFix> fixesOf(const VL_LocationList& points) {
    std::vector<plat::SimFix> out;
    out.reserve(points.size());
    bool timed = false;
    for (const auto& p : points) {
        // Null entries are dropped, so the result can be shorter than the input.
        if (!p) continue;
        plat::SimFix f;
        f.lat = p->lat;
        f.lng = p->lng;
        f.altitude = p->altitude;
        f.bearing = p->bearing;
        // The points supply no accuracy here, so every fix gets the same fixed values.
        f.horizontalAccuracy = 5;
        f.verticalAccuracy = 8;
        f.utcTicks = p->dateTime.toUniversalTime().ticks();
        // Must run before the push, while out.back() is still the previous fix. One differing pair
        // of neighbours is enough to count the file as timed; if all times are equal, or there is
        // just one point, it counts as untimed.
        timed = timed || (!out.empty() && f.utcTicks != out.back().utcTicks);
        out.push_back(f);
    }
    // Untimed points get the ticks of 0 s, 1 s, 2 s and so on, counted from zero and not from the
    // current time.
    if (!timed)
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i].utcTicks = static_cast<std::int64_t>(i) * plat::kTicksPerSecond;
    // Called last, when the ticks of every fix are final.
    plat::computeOffsets(out);
    return out;
}

// A variable that is set but empty counts as unset. The pointer belongs to the environment, so
// callers should use or copy the text at once.
const char* env(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}

// The simulated device of this system: no position unless a source is set. VALLORA_POSITION_SOURCE
// is "walk" (a scripted walk in the sample area), an NMEA file or a GPX file; VALLORA_POSITION_SPEED
// a replay factor; VALLORA_LOCATION_PERMISSION the answer to the permission request ("granted",
// "denied" or "never"); VALLORA_DEBUG_ROUTE_URL a GPX address the map follows at start.
void configureSimulatedDevice(VL_RouteFollowService& follow) {
    double speed = 1;
    // Values outside the open range from 0 to 1e6 are ignored and the speed stays 1; 0, -2 and
    // 2000000 all end that way. A NaN fails both comparisons and is ignored too.
    if (const char* s = env("VALLORA_POSITION_SPEED"))
        if (auto v = plat::parseDouble(s); v && *v > 0 && *v < 1e6) speed = *v;
    if (const char* source = env("VALLORA_POSITION_SOURCE")) {
        std::vector<plat::SimFix> fixes;
        const std::string path = source;
        if (path == "walk") {
            // The walk starts at the current time, so its fixes carry present-day timestamps.
            fixes = sampleAreaWalk(plat::clock().utcNowTicks());
        } else if (path.size() > 4 && path.compare(path.size() - 4, 4, ".gpx") == 0) {
            fixes = fixesOf(KaltoTrackFile2KaltoTrackPoints::gpx2TrackPoints(path));
        } else if (auto text = plat::readTextFile(path)) {
            if (auto nmea = plat::parseNmea(*text))
                fixes = std::move(*nmea);
            else
                plat::logError("position source " + path + ": " + nmea.error().message);
        } else {
            // `text` was declared in the condition of the branch above and is still in scope here,
            // which gives access to the reason the read failed.
            plat::logError("position source: " + text.error().message);
        }
        plat::logInfoF("simulated position: {} fixes at {}x", fixes.size(), speed);
        // The first call gets the list while it is still whole and the second takes it by move;
        // swapped, the other source would be given a moved-from list. After a failed read both get
        // an empty list.
        plat::GeoLocationUtils::setSource(fixes, speed);
        plat::LocationService::shared().setSource(std::move(fixes), speed);
    }
    plat::LocationService& engine = plat::LocationService::shared();
    if (const char* answer = env("VALLORA_LOCATION_PERMISSION")) {
        const std::string a = answer;
        // Every answer other than "denied" and "never" grants the permission. An unset variable
        // leaves the engine's present answer alone.
        engine.setPermissionAnswer(a == "denied"  ? plat::PermissionAnswer::Denied
                                   : a == "never" ? plat::PermissionAnswer::DeniedDontAskAgain
                                                  : plat::PermissionAnswer::Granted);
    }
    if (const char* url = env("VALLORA_DEBUG_ROUTE_URL")) {
        follow.loadDebugGPXOnStart = true;
        follow.debugGPXUrl = url;
    }
}

} // namespace

std::vector<plat::SimFix> sampleAreaWalk(std::int64_t startUtcTicks) {
    // On the ground of the sample area's generated relief, within about ten metres, so that the
    // preview's clip sphere around the recorded walk holds the terrain.
    return plat::scriptedWalk(
        45.9230, 6.8690, 1385,
        {{20.f, 1.3f, 300, -0.43f}, {75.f, 1.2f, 240, 0.14f}, {10.f, 1.1f, 400, -0.13f}}, 1.0, startUtcTicks);
}

void buildTrackRecording() {
    // The object takes its name from the service's own constant, which keeps the two in step; a
    // literal here could drift away from it.
    plat::SceneObject* obj = plat::SceneObject::create(KaltoGeolocationService::kMessageReceiver);
    placeService<KaltoGeolocationService>(*obj);
    // Recorded tracks get their identifiers (and so their file names) from the generator.
    if (obj->world().findObjectsOfType<VL_GUIDGenerator>(true).empty()) obj->addComponent<VL_GUIDGenerator>();
    placeService<KaltoUserMarkerDisplay>(*obj)->sprite = userMarkerSprite();
    placeService<VL_TrackRecorderService>(*obj);
    auto* follow = placeService<VL_RouteFollowService>(*obj);
    // Settings left unset keep what the device stand-in holds (tests set it up themselves).
    configureSimulatedDevice(*follow);
    // Comes after the recorder is placed and the device configured, since it picks up a recording
    // from an earlier run.
    obj->addComponent<VL_ResumeTrackRecord>();
    buildDashboard();
}

} // namespace vallora
