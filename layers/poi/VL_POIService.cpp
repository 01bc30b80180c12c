/*
 * Queries the POI service for the enabled categories in a box around the camera target and turns
 * the answer into markers. Queries go through getPOIsList, whose answer reaches UpdateMap, which
 * clears the old markers and calls drawFeature for each feature. Markers that carry text are also
 * listed in mapMarkersRect, the list declutterLabels works through every frame. update runs that
 * pass first and then decides whether the camera has moved far enough for a new query. Answers
 * arrive later, so the callbacks hold handles and not plain pointers.
 */
#include "layers/poi/VL_POIService.h"

#include "engine/camera/KaltoEarthCamera.h"
#include "engine/geo/VL_MesureUtils.h"
#include "engine/net/VL_HTTPResponse.h"
#include "engine/net/VL_HttpRequestFactory.h"
#include "engine/ui/KaltoMessageBoxManager.h"
#include "layers/features/FeatureCamera.h"
#include "layers/features/KaltoMapFeaturesService.h"
#include "layers/features/KaltoMarker.h"
#include "layers/poi/VL_TagCtrl.h"
#include "layers/poi/VL_UserPOIService.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/text/NumberText.h"
#include "platform/ui/RectTransform.h"
#include "services/ValloraUrls.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr plat::Color kDark{0.01f, 0.01f, 0.01f, 1};

} // namespace

// The min and max corners must be the diagonal of a rectangle tilted by the angle; turning them
// back gives its upright form, which plain interval tests can compare. At 45 degrees a 400 by 40
// label from (0, 0) has its far corner near (254.6, 311.1), which turns back to (400, 40). Boxes
// that only touch do not overlap.
bool rotatedBoxesOverlap(plat::Vector2 aMin, plat::Vector2 aMax, plat::Vector2 bMin, plat::Vector2 bMax,
                         float angleDegrees) {
    const float t = angleDegrees * -0.017453292f;
    const float c = std::cos(t), s = std::sin(t);
    auto rot = [&](plat::Vector2 p) { return plat::Vector2(p.x * c - p.y * s, p.x * s + p.y * c); };
    aMin = rot(aMin);
    aMax = rot(aMax);
    bMin = rot(bMin);
    bMax = rot(bMax);
    return aMax.x > bMin.x && aMin.x < bMax.x && aMin.y < bMax.y && aMax.y > bMin.y;
}

void VL_POIService::start() {
    lastMapUpdateLocation = getCameraLocation();
    // Runs before any row exists, so getCategories is empty and the query inside ends in clearMap
    // without sending anything.
    hideUI();
    plat::SceneObject* parent = container.get();
    for (const VL_POIdata& category : POICategories) {
        plat::SceneObject* row = world().instantiate(rowTemplate, parent);
        if (!row) continue;
        row->transform().setLocalScale(plat::Vector3(1, 1, 1));
        VL_POILine* line = row->getComponent<VL_POILine>();
        if (!line) continue;
        line->Init(category);
        lines.emplace_back(line);
    }
}

void VL_POIService::update() {
    declutterLabels();
    const VL_Location here = getCameraLocation();
    // Both conditions must hold: a camera at rest never queries again, and a fast flight sends at
    // most one query per delay. The time counts from the sending of the last query, not from its
    // answer.
    if (VL_MesureUtils::distanceBetweenLocations(here, lastMapUpdateLocation) > kRequeryDistance &&
        (plat::DateTime::now() - lastMapUpdate).totalSeconds() > kRequeryDelay) {
        plat::Handle<VL_POIService> self(this);
        getPOIsList(
            [self](const VL_POIAnswer& a) {
                if (VL_POIService* s = self.get()) s->UpdateMap(a);
            },
            getCategories(), here);
    }
}

VL_Location VL_POIService::getCameraLocation() const {
    const KaltoEarthCamera* earth = world().findObjectOfType<KaltoEarthCamera>();
    // Without a globe camera the location is 0, 0, so callers get a usable value and need no
    // check.
    if (!earth) return VL_Location(0, 0, 0);
    return VL_Location(earth->getLat(), earth->getLng(), 0);
}

std::vector<std::int32_t> VL_POIService::getCategories() const {
    std::vector<std::int32_t> ids;
    // Ids come in row order; rows destroyed since start read as null and are skipped.
    for (const auto& l : lines)
        if (const VL_POILine* line = l.get(); line && line->isEnabled())
            ids.push_back(line->getOpenPoiServiceID());
    return ids;
}

std::vector<std::string> VL_POIService::getActiveTags() const {
    std::vector<std::string> out;
    plat::SceneObject* parent = userTagsContainer.get();
    if (!parent) return out;
    for (std::size_t i = 0; i < parent->childCount(); ++i)
        if (VL_TagCtrl* chip = tagChipOf(parent->child(i)); chip && chip->isEnabled)
            out.push_back(chip->tagName);
    return out;
}

void VL_POIService::showUI() {
    plat::SceneObject* parent = userTagsContainer.get();
    VL_UserPOIService* users = VL_UserPOIService::Instance();
    if (parent) {
        // Collected first: outside a frame a destroy takes effect at once.
        std::vector<plat::SceneObject*> old;
        // tagChipOf leaves out chips already marked for destruction, so old chips that linger
        // until the end of the frame are neither collected twice nor switched on below. Children
        // that are not chips stay.
        for (std::size_t i = 0; i < parent->childCount(); ++i)
            if (tagChipOf(parent->child(i))) old.push_back(parent->child(i));
        for (plat::SceneObject* chip : old)
            plat::destroy(chip);
        if (users)
            for (const std::string& tag : users->tags)
                if (plat::SceneObject* chip = world().instantiate(chipTemplate, parent))
                    if (auto* ctrl = chip->getComponent<VL_TagCtrl>()) ctrl->setName(tag);
        for (std::size_t i = 0; i < parent->childCount(); ++i) {
            plat::SceneObject* child = parent->child(i);
            if (VL_TagCtrl* chip = tagChipOf(child)) {
                // Matching by object name works because VL_TagCtrl::setName gives the object the
                // tag as its name. Without the user point service every chip is off.
                const bool on = users && std::find(users->activeTags.begin(), users->activeTags.end(),
                                                   child->name()) != users->activeTags.end();
                chip->setEnabled(on);
            }
        }
    }
    if (plat::SceneObject* c = canvas.get()) c->setActive(true);
}

void VL_POIService::hideUI() {
    if (plat::SceneObject* c = canvas.get()) c->setActive(false);
    plat::Handle<VL_POIService> self(this);
    // Queries at once, whatever the distance or delay, because the enabled rows may have changed
    // while the panel was open.
    getPOIsList(
        [self](const VL_POIAnswer& a) {
            if (VL_POIService* s = self.get()) s->UpdateMap(a);
        },
        getCategories(), getCameraLocation());
    if (VL_UserPOIService* users = VL_UserPOIService::Instance()) users->setActiveTags(getActiveTags());
}

void VL_POIService::enableSummitNames(bool enabled) {
    // Only summit rows change, but the query below covers all enabled categories, since an answer
    // replaces the whole map.
    for (auto& l : lines)
        if (VL_POILine* line = l.get(); line && line->getOpenPoiServiceID() == kSummitCategory)
            line->enable(enabled);
    plat::Handle<VL_POIService> self(this);
    getPOIsList(
        [self](const VL_POIAnswer& a) {
            if (VL_POIService* s = self.get()) s->UpdateMap(a);
        },
        getCategories(), getCameraLocation());
}

std::string VL_POIService::requestBody(const std::vector<std::int32_t>& ids, const VL_Location& location) {
    // The box is given by its north-west and south-east corners, longitude first. For latitude 45
    // and longitude 6 it runs from about (5.8, 45.2) to (6.2, 44.8).
    const float west = location.lng - kBoxHalfSize, north = location.lat + kBoxHalfSize;
    const float east = location.lng + kBoxHalfSize, south = location.lat - kBoxHalfSize;
    std::string body = "{ \"request\": \"pois\",\"geometry\": { \"bbox\": [ [" + plat::floatText(west) + "," +
                       plat::floatText(north) + "], [" + plat::floatText(east) + "," +
                       plat::floatText(south) + "] ] }, \"filters\": { \"category_ids\": [";
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (i) body += ',';
        body += plat::intText(ids[i]);
    }
    return body + "] } }";
}

void VL_POIService::getPOIsList(std::function<void(const VL_POIAnswer&)> callback,
                                const std::vector<std::int32_t>& ids, const VL_Location& location) {
    // Returns before the stamps at the end, so lastMapUpdate and lastMapUpdateLocation still
    // describe the last query really sent.
    if (ids.empty()) {
        clearMap();
        return;
    }
    const std::string body = requestBody(ids, location);
    plat::logInfo(body);
    // The service may be destroyed before the answer comes; the handle then reads as null and the
    // answer is dropped.
    plat::Handle<VL_POIService> self(this);
    const std::string url = ValloraUrls::getOSMPOIServiceUrl();
    VL_HttpRequestFactory::sendPostRequest(
        url, body,
        [self, callback = std::move(callback), url](const VL_HTTPRequestUtils::VL_HTTPResponse& answer) {
            VL_POIService* s = self.get();
            if (!s) return;
            if (!answer.IsSuccess()) {
                // A failed query empties the map instead of leaving markers of the earlier place.
                s->clearMap();
                plat::logError("POI Error : " + std::to_string(answer.StatusCode()) + " " +
                               answer.DataAsText());
                return;
            }
            plat::Result<VL_POIAnswer> parsed = parsePOIAnswer(answer.DataAsText(), url);
            // A successful status can still carry a body that is no valid answer; it is treated
            // like a failed query.
            if (!parsed) {
                s->clearMap();
                plat::logError("POI Error : " + std::to_string(answer.StatusCode()) + " " +
                               parsed.error().message);
                return;
            }
            if (callback) callback(*parsed);
        },
        false, 10);
    // Stamped whether or not the query succeeds, so update does not repeat a failing query every
    // frame: it waits until the target is again more than 5 km from this location.
    lastMapUpdateLocation = location;
    lastMapUpdate = plat::DateTime::now();
}

void VL_POIService::clearMap() {
    KaltoMapFeaturesService* features = KaltoMapFeaturesService::Instance();
    // A marker may have been destroyed elsewhere, which leaves its handle null. Both lists are
    // emptied together, so no label entry outlives its marker's entry.
    for (auto& m : mapMarkers)
        if (KaltoMarker* marker = m.get(); marker && features) features->removeFeature(marker);
    mapMarkers.clear();
    mapMarkersRect.clear();
}

void VL_POIService::UpdateMap(const VL_POIAnswer& answer) {
    clearMap();
    // Walks backwards, so the first feature of the answer is added last.
    for (auto it = answer.features.rbegin(); it != answer.features.rend(); ++it)
        drawFeature(*it);
}

void VL_POIService::drawFeature(const VL_POIFeature& f) {
    // Not configured here, or without a place: nothing to draw.
    const auto category = std::find_if(POICategories.begin(), POICategories.end(), [&](const VL_POIdata& c) {
        // Compared as text because the answer gives the id as a JSON key. An empty categoryId
        // matches nothing, and when several categories share an id only the first one is used,
        // with its filter.
        return plat::intText(c.openPoiServiceID) == f.categoryId;
    });
    if (category == POICategories.end() || !f.hasCoordinates) return;
    if (!category->filterKey.empty()) {
        // A feature without the filter tag is dropped, just like one with another value.
        const std::optional<std::string> v = f.tag(category->filterKey);
        if (!v || *v != category->filterValue) return;
    }
    KaltoMapFeaturesService* features = KaltoMapFeaturesService::Instance();
    if (!features) return;
    const float lat = static_cast<float>(f.lat), lng = static_cast<float>(f.lng);
    const float altitude = static_cast<float>(f.altitude);
    const std::optional<std::string> name = f.tag("name");
    KaltoMarker* marker = nullptr;
    if (category->openPoiServiceID == kSummitCategory) {
        // A summit is drawn as its name, so one without a name has nothing to show.
        if (!name || name->empty()) return;
        // The marker floats above the peak while its line reaches down to the true altitude:
        // 4808.7 puts the marker at 5308 and the foot of the line at 4808.7.
        marker =
            features->addMarker(category->icon, lat, lng, std::trunc(altitude) + 500.f, category->poiSize,
                                category->poiSize, KaltoMarkerDisplayMode::FaceCamera, false);
        if (!marker) return;
        marker->setVerticalLineColor(kDark.r, kDark.g, kDark.b, kDark.a);
        marker->setVerticalLineDisplay(true, altitude);
        marker->setColor(kDark.r, kDark.g, kDark.b, kDark.a);
        marker->setText(*name, markerTextBackgroundSprite, 100, plat::Color{0.9f, 0.9f, 0.9f, 1},
                        plat::Vector3(0, 150, 0), kDark, 400.f, 40.f, textRotationtAngle, 0.f, 0.5f, 3.f);
        // After the label, which puts the whole marker on the non-blocking layer.
        marker->sceneObject().setLayer(plat::layers::UI);
    } else {
        marker = features->addMarker(category->icon, lat, lng, altitude, category->poiSize, category->poiSize,
                                     KaltoMarkerDisplayMode::FaceCamera, false);
        if (!marker) return;
        const plat::Color& c = category->color;
        marker->setColor(c.r, c.g, c.b, c.a);
        if (name) {
            // The click comes long after the answer is gone, so the handler owns a copy of the
            // name.
            const std::string text = *name;
            marker->setOnClickEvent(
                [text](plat::PointerEventData&) { KaltoMessageBoxManager::newOkMessageBoxNoAction(text); });
        }
    }
    mapMarkers.emplace_back(marker);
    // The marker's first child is taken as its label; only markers with a label rectangle take
    // part in the declutter.
    if (marker->hasText() && marker->sceneObject().childCount() > 0)
        if (auto* rect = marker->sceneObject().child(0)->getComponent<plat::RectTransform>())
            mapMarkersRect.emplace_back(marker, rect);
}

void VL_POIService::declutterLabels() {
    // Drops labels whose marker or rectangle is gone; the loops below dereference both without a
    // check.
    std::erase_if(mapMarkersRect, [](const auto& p) { return !p.first || !p.second; });
    const std::size_t n = mapMarkersRect.size();
    if (n == 0) return;
    // Each pass starts with all labels shown, because one hidden in the last frame may be free now
    // that the camera has moved.
    for (auto& [marker, rect] : mapMarkersRect)
        rect->sceneObject().setActive(true);
    for (auto& [marker, rect] : mapMarkersRect) {
        // Re-applied only when it changes: rebuilding every line's mesh each frame shows nothing new.
        if (!marker->displayVerticalLine || !marker->lineRenderer)
            marker->setVerticalLineDisplay(true, marker->verticalLineGroundAltitude);
        if (!marker->isShowing()) marker->show();
        marker->setColor(0, 0, 0, 1);
    }
    const plat::Camera* camera = features::globeCamera();
    // Without a camera nothing can be projected, so all labels stay shown.
    if (!camera) return;
    const plat::Matrix4x4 view = camera->worldToCameraMatrix();
    boxes_.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        plat::RectTransform& rt = *mapMarkersRect[i].second;
        // Corners 0 and 2 serve as the diagonal. Their order on screen depends on the view, hence
        // the min and max below.
        const auto corners = rt.worldCorners();
        const plat::Vector3 a = camera->worldToScreenPoint(corners[0]);
        const plat::Vector3 b = camera->worldToScreenPoint(corners[2]);
        // The fourth component of 1 makes the view matrix apply its translation too. The z it
        // yields is negative in front of the camera and falls with distance.
        const plat::Vector4 v = view * plat::Vector4(rt.transform().position(), 1.f);
        boxes_[i] = Box{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y), v.z};
    }
    const float screenWidth = static_cast<float>(world().screen().width);
    for (std::size_t i = 0; i < n; ++i) {
        const Box& bx = boxes_[i];
        // Hides labels behind the camera and those whose left edge is off the screen. This comes
        // before the pair test so that unseen labels cannot hide visible ones.
        if (bx.depth > 0.f || bx.minX < 0.f || bx.minX > screenWidth) mapMarkersRect[i].first->hide();
    }
    for (std::size_t i = 0; i < n; ++i) {
        const Box& a = boxes_[i];
        KaltoMarker* markerA = mapMarkersRect[i].first.get();
        // Of two overlapping labels the one with the smaller depth value is farther and gives way:
        // -9000 yields to -3000. A label hidden earlier in the pass is skipped and no longer hides
        // others, so the list order can matter. At equal depth both stay.
        for (std::size_t j = 0; j < n; ++j) {
            if (i == j || !mapMarkersRect[j].first->isShowing()) continue;
            const Box& b = boxes_[j];
            if (rotatedBoxesOverlap({a.minX, a.minY}, {a.maxX, a.maxY}, {b.minX, b.minY}, {b.maxX, b.maxY},
                                    textRotationtAngle) &&
                a.depth < b.depth) {
                markerA->hide();
                break;
            }
        }
    }
}
