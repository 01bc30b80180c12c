#pragma once
// A double-precision pose that drives the single-precision engine transform of its object: the
// globe-sized rotations happen here and only the result is cast to float. Main thread only.
#include "engine/core/Vector3d.h"
#include "platform/core/Component.h"

class KaltoTransformd : public plat::Component {
public:
    const Vector3d& position() const { return _position; }
    void setPosition(const Vector3d& p);
    const Quaterniond& rotation() const { return _rotation; }
    void setRotation(const Quaterniond& q);

    Vector3d forward() const { return _rotation * Vector3d(0, 0, 1); }
    Vector3d right() const { return _rotation * Vector3d(1, 0, 0); }
    Vector3d up() const { return _rotation * Vector3d(0, 1, 0); }

    // Copies the pose into the engine transform: world rotation first, then world position.
    void updateEngineTransform();

    // Turns the pose by `angle` degrees about the world-space `axis` (unit length) through `point`.
    void RotateAround(const Vector3d& point, const Vector3d& axis, double angle);
    // rotation applied to (point - pivot), plus pivot.
    static Vector3d RotateAroundPoint(const Vector3d& point, const Vector3d& pivot,
                                      const Quaterniond& rotation);

private:
    Vector3d _position{0.0, 0.0, 0.0};
    Quaterniond _rotation = identityQuaterniond();
};
