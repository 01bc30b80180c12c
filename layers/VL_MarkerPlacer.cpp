/*
 * Places markers as scene objects and hands out ids for them, unless another placer is installed.
 * Adding a marker creates an object, positions and turns it, and files a handle under a new id;
 * later calls find it by that id. An id has meaning only for the placer that gave it, since the
 * default one counts its own.
 */
#include "layers/VL_MarkerPlacer.h"

#include "engine/geo/KaltoCoordinatesConverter.h"
#include "engine/geo/VL_Location.h"
#include "engine/tiles/KaltoTilePosition.h"
#include "platform/core/Handle.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

#include <cmath>
#include <unordered_map>

namespace {

// Holds an icon marker's description until markers draw themselves.
class VL_IconMarkerStandIn : public plat::Component {
public:
    VL_IconMarkerSpec spec;
};

class SceneObjectPlacer final : public IVL_MarkerPlacer {
public:
    MarkerId addMarker(const VL_IconMarkerSpec& spec) override {
        plat::SceneObject* obj = place("Marker", spec.lat, spec.lng, spec.altitude);
        obj->addComponent<VL_IconMarkerStandIn>()->spec = spec;
        return remember(obj);
    }
    MarkerId add3DMarker(plat::SceneObject& content, float lat, float lng, float altitude,
                         float scale) override {
        plat::SceneObject* obj = place("Marker3D", lat, lng, altitude);
        obj->transform().setLocalScale({scale, scale, scale});
        content.transform().setParent(&obj->transform(), false);
        return remember(obj);
    }
    // Only icon markers carry the component that holds a colour, so a 3D marker's id changes
    // nothing here, and neither does an unknown id.
    void setColor(MarkerId id, const plat::Color& color) override {
        auto it = markers_.find(id);
        if (it == markers_.end()) return;
        if (plat::SceneObject* obj = it->second.get())
            if (auto* icon = obj->getComponent<VL_IconMarkerStandIn>()) icon->spec.color = color;
    }
    void removeFeature(MarkerId id) override {
        auto it = markers_.find(id);
        if (it == markers_.end()) return;
        // The object may already be gone, in which case only the map entry is left to erase.
        if (plat::SceneObject* obj = it->second.get()) obj->world().destroy(obj);
        markers_.erase(it);
    }

private:
    static plat::SceneObject* place(const char* name, float lat, float lng, float altitude) {
        plat::SceneObject* obj = plat::SceneObject::create(name);
        const VL_Location at(lat, lng, altitude, plat::DateTime());
        const Vector3d p = KaltoCoordinatesConverter::KaltoLocation2CartesianCoords(at);
        // The position is passed on in the converter's own precision; the narrowing to float below
        // affects only the direction.
        obj->addComponent<KaltoTilePosition>()->setPosition(p.x, p.y, p.z);
        // Up along the local vertical, forward along a tangent.
        const plat::Vector3 up = glm::normalize(
            plat::Vector3(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)));
        // Near the poles up is almost parallel to vec::up, so their cross product would be close
        // to zero and could not be normalized. There the right axis is used: up (0, 1, 0) crossed
        // with (1, 0, 0) gives the tangent (0, 0, -1).
        const plat::Vector3 side = std::abs(up.y) > 0.99f ? plat::vec::right : plat::vec::up;
        obj->transform().setRotation(plat::lookRotation(glm::normalize(glm::cross(up, side)), up));
        return obj;
    }
    MarkerId remember(plat::SceneObject* obj) {
        // Incremented before use, so the first id is 1 and 0 stays free to mean no marker. Ids are
        // not reused after a removal.
        markers_.emplace(++next_, plat::Handle<plat::SceneObject>(obj));
        return next_;
    }

    std::unordered_map<MarkerId, plat::Handle<plat::SceneObject>> markers_;
    MarkerId next_ = 0;
};

IVL_MarkerPlacer* installed = nullptr;

} // namespace

IVL_MarkerPlacer& markerPlacer() {
    // Created on the first call and kept from then on, so its markers and ids survive while
    // another placer is installed.
    static SceneObjectPlacer fallback;
    return installed ? *installed : fallback;
}

void setMarkerPlacer(IVL_MarkerPlacer* placer) {
    installed = placer;
}
