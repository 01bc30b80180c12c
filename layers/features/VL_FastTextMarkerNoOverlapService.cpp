/*
 * Keeps a list of weak label handles and, once per pass, decides which of them stay active. A pass
 * drops dead handles, activates every label, measures all boxes, then hides by position and
 * finally by overlap. The order matters: the overlap test reads the active flags that the earlier
 * steps have just written, and the boxes share their indices with the handle list.
 */
#include "layers/features/VL_FastTextMarkerNoOverlapService.h"

#include "layers/features/FeatureCamera.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>

void VL_FastTextMarkerNoOverlapService::addMarker(plat::RectTransform* rect) {
    if (rect) rects.emplace_back(rect);
}

void VL_FastTextMarkerNoOverlapService::removeMarker(plat::RectTransform* rect) {
    std::erase_if(rects, [rect](const plat::Handle<plat::RectTransform>& h) { return h.get() == rect; });
}

void VL_FastTextMarkerNoOverlapService::CheckAndHandleOverlaps(const plat::Camera* camera) {
    // Done before anything is indexed, since the loops below dereference each handle unchecked.
    std::erase_if(rects, [](const plat::Handle<plat::RectTransform>& h) { return !h; });
    if (!camera) camera = features::globeCamera();
    if (!camera) return;
    const std::size_t n = rects.size();
    for (auto& h : rects)
        h->sceneObject().setActive(true);

    const plat::Matrix4x4 view = camera->worldToCameraMatrix();
    boxes_.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        plat::RectTransform& rt = *rects[i];
        const auto corners = rt.worldCorners();
        const plat::Vector3 a = camera->worldToScreenPoint(corners[0]);
        const plat::Vector3 b = camera->worldToScreenPoint(corners[2]);
        // View-space z is negative in front of the camera, so a depth above 0 lies behind it and,
        // of two visible labels, the larger depth is the nearer: -200 beats -500.
        const plat::Vector4 v = view * plat::Vector4(rt.transform().position(), 1.f);
        // Two opposite corners span the box; min and max put them in order even when the
        // projection swaps them.
        boxes_[i] = Box{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y), v.z};
    }

    const float screenWidth = static_cast<float>(world().screen().width);
    for (std::size_t i = 0; i < n; ++i) {
        const Box& bx = boxes_[i];
        if (bx.depth > 0.f || bx.minX < 0.f || bx.minX > screenWidth)
            rects[i]->sceneObject().setActive(false);
    }

    for (std::size_t i = 0; i < n; ++i) {
        const Box& bi = boxes_[i];
        for (std::size_t j = 0; j < n; ++j) {
            // Flags change while the loop runs. With A, B, C ever nearer and only neighbours
            // overlapping, the order A, B, C hides A and B, but C, B, A hides just B, because B is
            // already off when A is tested.
            if (i == j || !rects[j]->sceneObject().activeInHierarchy()) continue;
            const Box& bj = boxes_[j];
            const bool overlap =
                bi.maxX > bj.minX && bi.minX < bj.maxX && bi.maxY > bj.minY && bi.minY < bj.maxY;
            if (overlap && bi.depth < bj.depth) {
                rects[i]->sceneObject().setActive(false);
                break;
            }
        }
    }
}
