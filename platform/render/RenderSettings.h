#pragma once
// Scene-wide drawing settings: the sky drawn by cameras that clear with Skybox, and linear fog handed
// to shaders (vl_FogColor, vl_FogParams). Process-wide, main thread only.
#include "platform/math/MathTypes.h"

#include <memory>

namespace plat {

class Material;

struct RenderSettings {
    // The sky material; by default one of the "Skybox/Gradient" shader. Null: cameras clear with Skybox
    // to their background colour.
    static std::shared_ptr<Material> skybox();
    static void setSkybox(std::shared_ptr<Material> m);

    static bool fog;
    static Color fogColor;
    static float fogStartDistance;
    static float fogEndDistance;

    // Back to the defaults (tests).
    static void reset();
};

} // namespace plat
