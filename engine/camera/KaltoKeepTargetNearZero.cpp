/*
 * Every frame the target's squared distance is tested against a limit computed once at creation.
 * Beyond it, this object takes the opposite shift, listeners are told, the target is zeroed and
 * the shader offsets are derived again from this object's new position.
 */
#include "engine/camera/KaltoKeepTargetNearZero.h"

#include "engine/tiles/KaltoTileInfo.h"
#include "engine/tiles/TileUtils.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Material.h"

void KaltoKeepTargetNearZero::awake() {
    transform().setPosition(startPoint);
    // Without a tile, scale keeps its current value, which AlignTerrainShader divides by, so it
    // must not be zero.
    if (KaltoTileInfo* info = starterTileInfo.get(); info && info->tileCoord)
        scale = static_cast<float>(TileUtils::ComputeTileSize(*info->tileCoord));
    else
        plat::logError("KaltoKeepTargetNearZero: no starter tile, the terrain shader keeps a tile width of " +
                       std::to_string(scale));
    squareDistance = maxDistance * maxDistance;
    AlignTerrainShader();
}

void KaltoKeepTargetNearZero::update() {
    plat::SceneObject* t = target.get();
    if (!t) return;
    const plat::Vector3 q = t->transform().position();
    if (q.x * q.x + q.y * q.y + q.z * q.z <= squareDistance) return;
    transform().setPosition(transform().position() - q);
    // Raised between the two moves: listeners find this object already shifted and the target
    // still at its old position.
    if (recenterEvent.hasListeners()) recenterEvent.invoke();
    t->transform().setPosition(plat::Vector3(0.f));
    AlignTerrainShader();
}

void KaltoKeepTargetNearZero::AlignTerrainShader() {
    if (!terrainMaterial) return;
    const plat::Vector3 p = transform().position();
    // For a tile 2400 m wide and this object at x = -1200, the first component is 0.5 + 0.5 = 1.
    terrainMaterial->setVector("_TileCenterPos",
                               plat::Vector4(0.5f - p.x / scale, 0.f, 0.5f - p.z / scale, scale));
    terrainMaterial->setVector("_SplatShift", plat::Vector4(-p.x, -p.y, -p.z, 0.f));
    terrainMaterial->setFloat("_SnowHeight", snowHeight + p.y);
}
