/*
 * Narrows double-precision rotations to the engine's single-precision quaternion.
 */
#pragma once
#include "engine/core/Vector3d.h"

class KaltoQuaterniondHelper {
public:
    // Component-wise cast.
    static plat::Quaternion toFloatQuaternion(const Quaterniond& q) {
        // The constructor takes w first. Nothing is renormalised, so a unit input stays unit only
        // to float precision.
        return plat::Quaternion(static_cast<float>(q.w), static_cast<float>(q.x), static_cast<float>(q.y),
                                static_cast<float>(q.z));
    }
};
