#include "layers/VL_MarkerPlacer.h"

#include "engine/geo/KaltoCoordinatesConverter.h"
#include "engine/geo/VL_Location.h"
#include "engine/tiles/KaltoTilePosition.h"
#include "layers/features/KaltoMapFeaturesService.h"
#include "layers/features/KaltoMarker.h"
#include "platform/core/Handle.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

#include <cmath>
#include <unordered_map>

namespace {

// Icon markers are the map features service's markers; 3D markers stay plain scene objects in world
// metres, since the weather boxes must keep their true size at every distance.
class SceneObjectPlacer final : public IVL_MarkerPlacer {
public:
    MarkerId addMarker(const VL_IconMarkerSpec& spec) override {
        KaltoMarker* m = KaltoMapFeaturesService::Instance()->addMarker(
            spec.icon, spec.lat, spec.lng, spec.altitude, spec.size.x, spec.size.y,
            spec.faceCamera ? KaltoMarkerDisplayMode::FaceCamera : KaltoMarkerDisplayMode::EllipsoidTangent,
            spec.verticalLine);
        m->setColor(spec.color.r, spec.color.g, spec.color.b, spec.color.a);
        if (spec.onTap) m->setOnClickEvent([tap = spec.onTap](plat::PointerEventData&) { tap(); });
        return remember(&m->sceneObject());
    }
    MarkerId add3DMarker(plat::SceneObject& content, float lat, float lng, float altitude,
                         float scale) override {
        plat::SceneObject* obj = place("Marker3D", lat, lng, altitude);
        obj->transform().setLocalScale({scale, scale, scale});
        content.transform().setParent(&obj->transform(), false);
        return remember(obj);
    }
    void setColor(MarkerId id, const plat::Color& color) override {
        auto it = markers_.find(id);
        if (it == markers_.end()) return;
        if (plat::SceneObject* obj = it->second.get())
            if (auto* marker = obj->getComponent<KaltoMarker>())
                marker->setColor(color.r, color.g, color.b, color.a);
    }
    void removeFeature(MarkerId id) override {
        auto it = markers_.find(id);
        if (it == markers_.end()) return;
        if (plat::SceneObject* obj = it->second.get()) {
            if (auto* marker = obj->getComponent<KaltoMarker>())
                KaltoMapFeaturesService::Instance()->removeFeature(marker);
            else
                obj->world().destroy(obj);
        }
        markers_.erase(it);
    }

private:
    static plat::SceneObject* place(const char* name, float lat, float lng, float altitude) {
        plat::SceneObject* obj = plat::SceneObject::create(name);
        const VL_Location at(lat, lng, altitude, plat::DateTime());
        const Vector3d p = KaltoCoordinatesConverter::KaltoLocation2CartesianCoords(at);
        obj->addComponent<KaltoTilePosition>()->setPosition(p.x, p.y, p.z);
        // Up along the local vertical, forward along a tangent.
        const plat::Vector3 up = glm::normalize(
            plat::Vector3(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)));
        const plat::Vector3 side = std::abs(up.y) > 0.99f ? plat::vec::right : plat::vec::up;
        obj->transform().setRotation(plat::lookRotation(glm::normalize(glm::cross(up, side)), up));
        return obj;
    }
    MarkerId remember(plat::SceneObject* obj) {
        markers_.emplace(++next_, plat::Handle<plat::SceneObject>(obj));
        return next_;
    }

    std::unordered_map<MarkerId, plat::Handle<plat::SceneObject>> markers_;
    MarkerId next_ = 0;
};

IVL_MarkerPlacer* installed = nullptr;

} // namespace

IVL_MarkerPlacer& markerPlacer() {
    static SceneObjectPlacer fallback;
    return installed ? *installed : fallback;
}

void setMarkerPlacer(IVL_MarkerPlacer* placer) {
    installed = placer;
}
