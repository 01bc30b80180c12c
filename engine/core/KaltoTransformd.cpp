#include "engine/core/KaltoTransformd.h"

#include "engine/core/KaltoQuaterniondHelper.h"
#include "engine/core/KaltoVector3dHelper.h"
#include "platform/math/Transform.h"

#include <glm/gtc/constants.hpp>

void KaltoTransformd::setPosition(const Vector3d& p) {
    _position = p;
    updateEngineTransform();
}

void KaltoTransformd::setRotation(const Quaterniond& q) {
    _rotation = q;
    updateEngineTransform();
}

void KaltoTransformd::updateEngineTransform() {
    plat::Transform& t = transform();
    t.setRotation(KaltoQuaterniondHelper::toFloatQuaternion(_rotation));
    t.setPosition(KaltoVector3dHelper::toFloatVector(_position));
}

void KaltoTransformd::RotateAround(const Vector3d& point, const Vector3d& axis, double angle) {
    const Quaterniond r = glm::angleAxis(angle * glm::pi<double>() / 180.0, axis);
    // The current rotation first, then r about the world axis; composed as matrices so that the
    // result is re-orthonormalised on the way back to a quaternion.
    const glm::dmat3 m = glm::mat3_cast(r) * glm::mat3_cast(glm::normalize(_rotation));
    _rotation = glm::quat_cast(m);
    updateEngineTransform();
    _position = RotateAroundPoint(_position, point, r);
    updateEngineTransform();
}

Vector3d KaltoTransformd::RotateAroundPoint(const Vector3d& point, const Vector3d& pivot,
                                            const Quaterniond& rotation) {
    return rotation * (point - pivot) + pivot;
}
