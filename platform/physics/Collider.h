#pragma once
// Colliders: shapes on scene objects that ray casts hit. A collider takes part in ray casts while it
// is enabled and its object is active in the hierarchy; it follows its object's transform (position,
// rotation and scale) as it is at the moment of the cast. Main thread, like the objects they sit on.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/math/Bounds.h"
#include "platform/math/MathTypes.h"
#include "platform/math/Ray.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>

namespace plat {

class Collider;
class SceneObject;

struct RaycastHit {
    Vector3 point{0, 0, 0};
    // Unit surface normal at the point, facing the ray (against its direction).
    Vector3 normal{0, 0, 0};
    // From the ray's origin, in world units.
    float distance = 0;
    Handle<Collider> collider;
    // The hit triangle of a mesh collider (index into its triangle list / 3), else -1.
    int triangleIndex = -1;
    // Weights of the hit triangle's three corners at the point (they add up to 1); zero off meshes.
    Vector3 barycentricCoordinate{0, 0, 0};
};

inline constexpr float kInfiniteDistance = std::numeric_limits<float>::infinity();

class Collider : public Component {
public:
    ~Collider() override;

    // The world-space box around the shape, with the object's current transform.
    virtual Bounds bounds() const = 0;

    // The first point where the ray enters this shape within maxDistance (a hit exactly at
    // maxDistance counts). Nothing while the collider is disabled or its object inactive; layers do
    // not matter here. A ray that starts inside a box or a sphere does not hit it.
    std::optional<RaycastHit> raycast(const Ray& ray, float maxDistance = kInfiniteDistance) const;

protected:
    Collider() = default;
    void onEnable() final;
    void onDisable() final;

    // The shape test proper: `ray` is in world space with a unit direction and `maxDistance` >= 0.
    // Fills everything but `collider`.
    virtual std::optional<RaycastHit> raycastShape(const Ray& ray, float maxDistance) const = 0;

    // The ray carried into the object's local space (its direction is not unit there, so distances
    // along it stay world distances), or nothing for a degenerate transform (a zero scale).
    struct LocalRay {
        Vector3 origin;
        Vector3 direction;
        glm::mat3 normalToWorld; // inverse transpose of the linear part
    };
    std::optional<LocalRay> localRay(const Ray& worldRay) const;
    // A local normal in world space, unit length and facing against `worldDirection`.
    static Vector3 worldNormal(const LocalRay& lr, const Vector3& localNormal, const Vector3& worldDirection);

private:
    friend class Physics;
    // A unit-direction copy, or nothing for a ray or distance that cannot hit.
    static std::optional<Ray> usableRay(const Ray& ray, float maxDistance);
    static constexpr std::size_t kNotListed = static_cast<std::size_t>(-1);
    std::size_t registryIndex_ = kNotListed; // slot in its world's list of colliders
    const World* listedIn_ = nullptr;
    std::uint64_t enableOrder_ = 0; // when it was last enabled: breaks distance ties
};

} // namespace plat
