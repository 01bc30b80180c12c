/*
 * Finds where a ray meets the meshes of the terrain tiles or a smooth ellipsoid. Mesh casts gather
 * the active tiles whose bounding sphere the ray meets, test triangles in each tile's local space
 * and bring the nearest hit back to engine space. Ellipsoid casts solve a quadratic in double
 * precision and give an offset from the ray's start. The camera entry points turn a touch or
 * viewport position into a ray and hand it to one of these two routes. No state is kept between
 * calls.
 */
#include "engine/tiles/KaltoTerrainRayCast.h"

#include "engine/core/KaltoVector3dHelper.h"
#include "engine/geo/KaltoWGS84Ellipsoid.h"
#include "engine/terrain/KaltoElevationDisplay.h"
#include "engine/tiles/KaltoTileInfo.h"
#include "engine/tiles/KaltoTileList.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using plat::Vector3;

// A tile whose bounding sphere meets the ray.
struct Candidate {
    plat::SceneObject* tile;
    float positionDistance; // ray origin to the tile object's position
    float entryDistance;    // ray origin to where the ray enters the sphere (0 from inside)
};

// The live tiles that a ray may hit, in tile-list order.
std::vector<Candidate> candidatesAlong(const plat::Ray& ray, float distance) {
    std::vector<Candidate> out;
    KaltoTileList* list = KaltoTileList::Instance();
    if (!list) return out;
    for (const plat::Handle<plat::SceneObject>& h : list->getTileList()) {
        plat::SceneObject* tile = h.get();
        if (!tile || !tile->activeInHierarchy()) continue;
        const plat::Renderer* renderer = tile->getComponent<plat::Renderer>();
        if (!renderer) continue;
        const plat::Bounds box = renderer->bounds();
        // The half-diagonal of the box, so the sphere encloses every corner and cannot exclude a
        // tile whose box the ray meets.
        const float radius = glm::length(box.extents);
        if (!KaltoTerrainRayCast::RaySphere(ray, box.center, radius)) continue;
        const float toTile = glm::length(ray.origin - tile->transform().position());
        // The limit applies to the tile object's position, not to the point hit. Written as a
        // negated comparison, it also drops a tile whose distance is NaN.
        if (!(distance > toTile)) continue;
        const Vector3 oc = box.center - ray.origin;
        const float along = glm::dot(oc, ray.direction);
        float entry = 0.f;
        // Entry distance by Pythagoras, taking ray.direction to be of unit length. For a sphere of
        // radius 5 whose centre lies 13 ahead and 3 aside, oc squared is 178, perpendicular2 is 9
        // and the entry is 13 - sqrt(25 - 9) = 9. The inner clamp keeps rounding on a grazing ray
        // from giving the square root a negative argument.
        if (glm::dot(oc, oc) >= radius * radius) {
            const float perpendicular2 = glm::dot(oc, oc) - along * along;
            entry = std::max(0.f, along - std::sqrt(std::max(0.f, radius * radius - perpendicular2)));
        }
        out.push_back({tile, toTile, entry});
    }
    return out;
}

// Moller-Trumbore for a ray of any direction length: t in units of the direction, and the
// barycentric u, v of the point on the triangle. The range tests are made before dividing by the
// determinant, so that the many triangles a ray misses cost no division.
inline bool triangleParameters(const Vector3& p1, const Vector3& p2, const Vector3& p3, const Vector3& origin,
                               const Vector3& direction, float& t, float& u, float& v) {
    const Vector3 e1 = p2 - p1, e2 = p3 - p1;
    const Vector3 p = glm::cross(direction, e2);
    const float det = glm::dot(e1, p);
    // The determinant nears zero when the ray runs parallel to the triangle's plane or the
    // triangle has no area; dividing by it would give meaningless parameters.
    if (det > -plat::kEpsilon && det < plat::kEpsilon) return false;
    const Vector3 tv = origin - p1;
    const float du = glm::dot(tv, p);
    const Vector3 q = glm::cross(tv, e1);
    const float dv = glm::dot(direction, q);
    // The sign of det tells which face the ray meets. Both are accepted, with the comparisons
    // mirrored for a negative det. With det 4, du 1 and dv 2 the sum 3 stays within 4, so u is
    // 0.25 and v is 0.5.
    if (det > 0.f) {
        if (du < 0.f || du > det || dv < 0.f || du + dv > det) return false;
    } else {
        if (du > 0.f || du < det || dv > 0.f || du + dv < det) return false;
    }
    u = du / det;
    v = dv / det;
    // t can be negative here, for a triangle behind the origin; callers must test it themselves.
    t = glm::dot(e2, q) / det;
    return true;
}

const plat::Mesh* readableMesh(const plat::SceneObject& tile) {
    const auto* r = tile.getComponent<plat::MeshRenderer>();
    // Vertices and indices can be read on the CPU only from a readable mesh; a tile without one
    // simply yields no hit.
    if (!r || !r->mesh() || !r->mesh()->isReadable()) return nullptr;
    return r->mesh().get();
}

// The nearest hit on the tile's triangles. The ray goes into the tile's own space once, instead of
// every vertex into engine space; the hit comes back to engine space.
bool nearestOnTile(const plat::SceneObject& tile, const plat::Ray& ray, Vector3& hit, float& distance) {
    const plat::Mesh* mesh = readableMesh(tile);
    if (!mesh) return false;
    const std::vector<Vector3>& vertices = mesh->vertices();
    const std::vector<std::uint32_t>& indices = mesh->triangles();
    const plat::Matrix4x4& toWorld = tile.transform().localToWorldMatrix();
    const plat::Matrix4x4 toLocal = glm::inverse(toWorld);
    const Vector3 origin = plat::transformPoint(toLocal, ray.origin);
    // The direction is deliberately not normalised again, so t means the same in both spaces. On a
    // tile scaled by 2, a unit direction becomes 0.5 long and a point 10 away is 5 away locally,
    // so t is still 10.
    const Vector3 direction = plat::transformVector(toLocal, ray.direction);
    const std::size_t n = vertices.size();
    float bestT = std::numeric_limits<float>::infinity();
    Vector3 bestLocal(0.f);
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const std::uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a >= n || b >= n || c >= n) continue; // a broken mesh is not drawn either
        float t, u, v;
        if (!triangleParameters(vertices[a], vertices[b], vertices[c], origin, direction, t, u, v)) continue;
        // Hits at or behind the origin are dropped. On equal t, as along an edge shared by two
        // triangles, the first triangle found is kept.
        if (t > plat::kEpsilon && t < bestT) {
            bestT = t;
            bestLocal = vertices[a] + (vertices[b] - vertices[a]) * u + (vertices[c] - vertices[a]) * v;
        }
    }
    // Infinity means that no triangle was hit; hit and distance are then left as the caller had
    // them.
    if (!std::isfinite(bestT)) return false;
    hit = plat::transformPoint(toWorld, bestLocal);
    // Measured between engine-space points rather than taken from t, so distances of different
    // tiles compare whatever the length of the direction.
    distance = glm::length(hit - ray.origin);
    return true;
}

bool elevationLoaded(const plat::SceneObject& tile) {
    const KaltoElevationDisplay* display = nullptr;
    // The display recorded in the tile info is preferred; the component lookup is the fallback. A
    // tile with neither counts as not loaded.
    if (const auto* info = tile.getComponent<KaltoTileInfo>()) display = info->kaltoElevationDisplay;
    if (!display) display = tile.getComponent<KaltoElevationDisplay>();
    return display && display->elevationLoaded;
}

plat::Vector2 firstFingerOrOrigin(const plat::Camera& camera) {
    const plat::Input& input = camera.world().input();
    // Only the first touch counts; with no finger down the screen position is (0, 0).
    return input.touchCount() > 0 ? input.touch(0).position : plat::Vector2(0.f, 0.f);
}

bool terrainHit(const plat::Ray& ray, float maxDistance, Vector3d& hitPoint) {
    Vector3 hit;
    if (KaltoTerrainRayCast::RayCast(ray, maxDistance, hit)) {
        hitPoint = KaltoVector3dHelper::toDoubleVector(hit);
        return true;
    }
    // Zeroed on a miss, because RayCast itself leaves its output unchanged then.
    hitPoint = Vector3d(0.0);
    return false;
}

} // namespace

bool KaltoTerrainRayCast::RayCast(const plat::Ray& ray, float maxDistance, plat::Vector3& hitPoint) {
    std::vector<Candidate> candidates = candidatesAlong(ray, maxDistance);
    // Nearest sphere first: once a hit is nearer than the next sphere, no later tile can beat it,
    // because every point of a tile lies inside its sphere.
    std::sort(candidates.begin(), candidates.end(),
              [](const Candidate& a, const Candidate& b) { return a.entryDistance < b.entryDistance; });
    float best = std::numeric_limits<float>::infinity();
    Vector3 bestHit(0.f);
    for (const Candidate& c : candidates) {
        // Ending the loop rather than skipping relies on the sort above: with a hit at 120, a
        // sphere entered at 150 and all those after it are out of reach.
        if (c.entryDistance >= best) break;
        // Tiles still waiting for elevation are passed over, so the ray can go on to hit a loaded
        // tile behind them.
        if (!elevationLoaded(*c.tile)) continue;
        Vector3 hit;
        float distance;
        if (nearestOnTile(*c.tile, ray, hit, distance) && distance < best) {
            best = distance;
            bestHit = hit;
        }
    }
    if (!std::isfinite(best)) return false;
    hitPoint = bestHit;
    return true;
}

std::vector<KaltoTileHit> KaltoTerrainRayCast::RayCastAllTiles(const plat::Ray& ray, float distance) {
    std::vector<KaltoTileHit> out;
    // Results keep the tile list's order and carry the distance to each tile's position. Spheres
    // alone decide here: neither triangles nor loaded elevation are checked.
    for (const Candidate& c : candidatesAlong(ray, distance))
        out.emplace_back(&c.tile->transform(), c.positionDistance);
    return out;
}

bool KaltoTerrainRayCast::RaySphere(const plat::Ray& ray, const plat::Vector3& center, float radius) {
    const Vector3 toCentre = center - ray.origin;
    // The centre lies behind or level with the origin, so the ray counts as meeting the sphere
    // only when it starts inside.
    if (glm::dot(ray.direction, toCentre) <= 0.f) return glm::length(toCentre) < radius;
    const float len2 = glm::dot(ray.direction, ray.direction);
    Vector3 foot = ray.origin; // a direction of no length projects onto the origin itself
    // Dividing by the squared length allows a direction of any length. For direction (0, 0, 2) and
    // a centre at (0, 3, 10) from the origin, the factor is 20 / 4 = 5 and the foot lies 3 from
    // the centre.
    if (len2 >= plat::kEpsilon) foot += ray.direction * (glm::dot(toCentre, ray.direction) / len2);
    return glm::length(center - foot) < radius;
}

bool KaltoTerrainRayCast::rayCastTriangles(plat::SceneObject* go, const plat::Ray& ray,
                                           plat::Vector3& collision) {
    // Set first, so that a null object or a miss leaves zero. Unlike RayCast, this goes straight
    // to the object's triangles, without asking for loaded elevation.
    collision = Vector3(0.f);
    if (!go) return false;
    float distance;
    return nearestOnTile(*go, ray, collision, distance);
}

bool KaltoTerrainRayCast::Intersect(const plat::Vector3& p1, const plat::Vector3& p2, const plat::Vector3& p3,
                                    const plat::Ray& ray, plat::Vector3& hit) {
    float t, u, v;
    if (!triangleParameters(p1, p2, p3, ray.origin, ray.direction, t, u, v)) return false;
    // Also written when the crossing lies behind the origin, so hit means something only if the
    // result is true.
    hit = p1 + (p2 - p1) * u + (p3 - p1) * v;
    return t > plat::kEpsilon;
}

bool KaltoTerrainRayCast::RayEllispoid(const Vector3d& position, const plat::Vector3& direction,
                                       Vector3d& hitPoint, double altitudeOffset) {
    hitPoint = Vector3d(0.0);
    // Dividing each axis by its radius turns the ellipsoid into a unit sphere around the origin,
    // so position must be relative to the ellipsoid's centre. altitudeOffset lengthens every
    // radius and must be in the same unit as the radii.
    const Vector3d inverseRadii = 1.0 / (KaltoWGS84Ellipsoid::radii + Vector3d(altitudeOffset));
    const Vector3d dir = KaltoVector3dHelper::toDoubleVector(direction);
    const Vector3d q = position * inverseRadii;
    const Vector3d w = dir * inverseRadii;
    const double q2 = glm::dot(q, q);
    const double qw = glm::dot(q, w);
    // Only a start outside needs the quadratic w2 * t^2 + 2 * qw * t + d = 0. From within,
    // hitPoint keeps its zero offset.
    if (q2 > 1.0) {
        // This also catches a direction of zero length, before w2 is used as a divisor.
        if (qw >= 0.0) return false; // pointing away
        const double d = q2 - 1.0;
        const double w2 = glm::dot(w, w);
        const double product = w2 * d;
        const double qw2 = qw * qw;
        if (qw2 < product) return false; // passes beside it
        double t;
        if (qw2 > product) {
            const double temp = std::sqrt(qw2 - product) - qw;
            // The roots are temp / w2 and d / temp, and the smaller is the near side. Adding two
            // positive terms in temp avoids the loss of digits that subtracting close numbers
            // would bring. With q = (2, 0, 0) and w = (-1, 0, 0), d is 3, temp is 3, the roots are
            // 3 and 1, and t = 1 reaches (1, 0, 0).
            t = std::min(temp / w2, d / temp);
        } else {
            t = std::sqrt(d / w2); // tangent
        }
        // An offset from position, not a point; the caller adds the start back.
        hitPoint = dir * t;
        return true;
    }
    // Inside, or on the surface and heading in: the origin itself.
    return q2 < 1.0 || qw < 0.0;
}

bool KaltoTerrainRayCast::RayCastEllipsoidFromMousePos(float maxDistance, Vector3d& hitPoint,
                                                       const plat::Camera* camera,
                                                       const Vector3d& globePosition, double altitudeOffset) {
    (void)maxDistance;
    if (!camera) {
        hitPoint = Vector3d(0.0);
        return false;
    }
    const plat::Ray ray = camera->screenPointToRay(firstFingerOrOrigin(*camera));
    const Vector3d cameraPos = KaltoVector3dHelper::toDoubleVector(camera->transform().position());
    const bool hit = RayEllispoid(cameraPos - globePosition, ray.direction, hitPoint, altitudeOffset);
    // Turns the offset into an engine-space point. After a miss the offset is zero, so hitPoint
    // ends up at the camera's position.
    hitPoint += cameraPos;
    return hit;
}

bool KaltoTerrainRayCast::RayCastTerrainEllipsoidFromMousePos(float maxDistance, Vector3d& hitPoint,
                                                              const plat::Camera* camera,
                                                              const Vector3d& globePosition) {
    (void)globePosition;
    if (!camera) {
        hitPoint = Vector3d(0.0);
        return false;
    }
    // Despite the ellipsoid in the name, only tile meshes are tested here; there is no fallback to
    // the smooth surface.
    return terrainHit(camera->screenPointToRay(firstFingerOrOrigin(*camera)), maxDistance, hitPoint);
}

bool KaltoTerrainRayCast::RayCastTerrainEllipsoidFromScreenCenter(float maxDistance, Vector3d& hitPoint,
                                                                  const plat::Camera* camera,
                                                                  const Vector3d& globePosition) {
    // The middle of the view in viewport coordinates; a null camera is handled by the callee.
    return RayCastTerrainFromViewportPoint(maxDistance, plat::Vector2(0.5f, 0.5f), hitPoint, camera,
                                           globePosition);
}

bool KaltoTerrainRayCast::RayCastTerrainFromViewportPoint(float maxDistance,
                                                          const plat::Vector2& viewportPoint,
                                                          Vector3d& hitPoint, const plat::Camera* camera,
                                                          const Vector3d& globePosition) {
    (void)globePosition;
    // Without a camera there is no ray to cast, so this reports a miss with a zero point, just as
    // terrainHit does.
    if (!camera) {
        hitPoint = Vector3d(0.0);
        return false;
    }
    return terrainHit(camera->viewportPointToRay(viewportPoint), maxDistance, hitPoint);
}
