#pragma once
// Small shapes and helpers shared by the physics tests.
#include "platform/core/Core.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/SphereCollider.h"

#include <gtest/gtest.h>

#include <string>

namespace vtest::physics {

inline testing::AssertionResult near3(const plat::Vector3& got, const plat::Vector3& want,
                                      float eps = 1e-4f) {
    if (glm::all(glm::lessThanEqual(glm::abs(got - want), plat::Vector3(eps))))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "(" << got.x << ", " << got.y << ", " << got.z << ") is not ("
                                       << want.x << ", " << want.y << ", " << want.z << ")";
}

inline plat::SceneObject* object(const std::string& name, const plat::Vector3& position,
                                 plat::SceneObject* parent = nullptr) {
    plat::SceneObject* o = plat::SceneObject::create(name, parent);
    o->transform().setPosition(position);
    return o;
}

// The unit square 0..1 in x and z at y = 0, as two triangles: (0, 1, 2) below the diagonal
// (z < x), (0, 2, 3) above it.
inline plat::MeshCollider::Vertices squareVertices(float y = 0.f) {
    return {{0, y, 0}, {1, y, 0}, {1, y, 1}, {0, y, 1}};
}
inline plat::MeshCollider::Triangles squareTriangles(std::uint32_t first = 0) {
    return {first, first + 1, first + 2, first, first + 2, first + 3};
}

} // namespace vtest::physics
