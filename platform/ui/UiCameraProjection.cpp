#include "platform/ui/UiCameraProjection.h"

#include "platform/render/Camera.h"

namespace plat {

WorldToScreenFn mainCameraProjection(World& world) {
    return [&world](const Vector3& p) -> std::optional<Vector3> {
        Camera* cam = Camera::main(world);
        if (!cam) return std::nullopt;
        Vector3 s = cam->worldToScreenPoint(p);
        if (!(s.z > 0.f)) return std::nullopt;
        return s;
    };
}

} // namespace plat
