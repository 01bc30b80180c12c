#pragma once
// The floating origin of the flat terrain mode: when the target object (the one the view follows)
// strays more than maxDistance from the engine origin, this object moves by the opposite amount,
// the target goes back to the origin and the terrain shader is told the new offset. Main thread
// only.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/math/MathTypes.h"

#include <memory>

namespace plat {
class Material;
class SceneObject;
} // namespace plat
class KaltoTileInfo;

class KaltoKeepTargetNearZero : public plat::Component {
public:
    // Set by the scene before creation.
    plat::Handle<plat::SceneObject> target;
    plat::Event<> recenterEvent;
    float maxDistance = 1000.f; // metres
    plat::Vector3 startPoint{0.f, 0.f, 0.f};
    std::shared_ptr<plat::Material> terrainMaterial;
    plat::Handle<KaltoTileInfo> starterTileInfo;
    float snowHeight = 0.f; // metres

    // Set at creation.
    float squareDistance = 0.f;
    float scale = 1.f; // ground width of the starter tile, metres

    // With P this object's position: "_TileCenterPos" = (0.5 - P.x / scale, 0, 0.5 - P.z / scale,
    // scale), "_SplatShift" = (-P, 0), "_SnowHeight" = snowHeight + P.y.
    void AlignTerrainShader();

protected:
    void awake() override;
    void update() override;
};
