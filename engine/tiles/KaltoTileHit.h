#pragma once
// A candidate tile of a terrain ray cast: the tile object and the distance from the ray origin to
// the tile object's position. The tile is held weakly: a destroyed tile reads as absent.
#include "platform/core/Handle.h"
#include "platform/core/SceneObject.h"

class KaltoTileHit {
public:
    KaltoTileHit(plat::Transform* transform, float distance) : distance_(distance) {
        setTransform(transform);
    }

    plat::Transform* transform() const {
        plat::SceneObject* o = object_.get();
        return o ? &o->transform() : nullptr;
    }
    void setTransform(plat::Transform* t) { object_ = plat::SceneObject::fromTransform(t); }
    float distance() const { return distance_; }
    void setDistance(float d) { distance_ = d; }

private:
    plat::Handle<plat::SceneObject> object_;
    float distance_;
};
