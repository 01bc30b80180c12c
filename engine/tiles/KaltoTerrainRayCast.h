#pragma once
// Picking on the globe without the physics engine: rays against the WGS84 ellipsoid, solved
// analytically, and against the triangles of the loaded terrain tiles (the live tiles of
// KaltoTileList whose elevation is loaded). Rays are engine-space single-precision rays; hit points
// are engine-space positions. Main thread only: the casts read live meshes and transforms.
//
// A terrain cast returns the nearest surface point along the ray, over every candidate tile and
// every triangle of a tile, so a ray that crosses a ridge never picks the slope behind it.
#include "engine/core/Vector3d.h"
#include "engine/tiles/KaltoTileHit.h"
#include "platform/math/MathTypes.h"
#include "platform/math/Ray.h"

#include <vector>

namespace plat {
class Camera;
class SceneObject;
} // namespace plat

class KaltoTerrainRayCast {
public:
    // The nearest terrain hit among the tiles whose position lies within maxDistance of the ray
    // origin. False (hitPoint untouched) without one.
    static bool RayCast(const plat::Ray& ray, float maxDistance, plat::Vector3& hitPoint);
    // Active live tiles whose renderer's bounding sphere meets the ray and whose position is nearer
    // (strictly) than `distance`, in tile-list order.
    static std::vector<KaltoTileHit> RayCastAllTiles(const plat::Ray& ray, float distance);
    // Whether the ray meets the sphere (an origin inside it counts, whatever the direction).
    static bool RaySphere(const plat::Ray& ray, const plat::Vector3& sphereCenter, float sphereRadius);
    // The nearest hit of the ray on the triangles of the tile's mesh, in engine space. collision is
    // (0, 0, 0) and the result false when nothing is hit or the mesh cannot be read.
    static bool rayCastTriangles(plat::SceneObject* go, const plat::Ray& ray, plat::Vector3& collision);
    // Two-sided Moller-Trumbore test; true when the triangle lies in front of the origin. hit is
    // written once the ray's line meets the triangle, even when it lies behind the origin.
    static bool Intersect(const plat::Vector3& p1, const plat::Vector3& p2, const plat::Vector3& p3,
                          const plat::Ray& ray, plat::Vector3& hit);
    // The nearest intersection with the WGS84 ellipsoid raised by altitudeOffset metres, for a ray
    // from `position` (relative to the globe centre) along `direction`. hitPoint is relative to the
    // ray origin: the origin itself when it lies inside; (0, 0, 0) on false.
    static bool RayEllispoid(const Vector3d& position, const plat::Vector3& direction, Vector3d& hitPoint,
                             double altitudeOffset);

    // Casts through the first finger's screen position (the bottom-left corner with no finger down).
    // maxDistance is not used: the ellipsoid is always in range. hitPoint is in engine space.
    static bool RayCastEllipsoidFromMousePos(float maxDistance, Vector3d& hitPoint,
                                             const plat::Camera* camera, const Vector3d& globePosition,
                                             double altitudeOffset);
    // Terrain casts (globePosition is not needed); hitPoint is (0, 0, 0) without a hit.
    static bool RayCastTerrainEllipsoidFromMousePos(float maxDistance, Vector3d& hitPoint,
                                                    const plat::Camera* camera,
                                                    const Vector3d& globePosition);
    static bool RayCastTerrainEllipsoidFromScreenCenter(float maxDistance, Vector3d& hitPoint,
                                                        const plat::Camera* camera,
                                                        const Vector3d& globePosition);
    static bool RayCastTerrainFromViewportPoint(float maxDistance, const plat::Vector2& viewportPoint,
                                                Vector3d& hitPoint, const plat::Camera* camera,
                                                const Vector3d& globePosition);
};
