#pragma once
// Hides text labels that would crowd the view, every frame after the updates (lateUpdate): all
// registered labels are shown, then a label is hidden when it is behind the globe camera, when the
// left edge of its screen box is off the screen (left of 0 or right of the width; the vertical
// position is not tested), or when an active label that is nearer overlaps its screen box strictly.
// Equal depths hide neither; a hidden label hides no other. Registration order decides the order of
// the tests. Main thread only; the rectangles are held weakly (a destroyed label reads as absent).
#include "engine/core/KaltoSingleton.h"
#include "platform/core/Handle.h"

#include <string_view>
#include <vector>

namespace plat {
class Camera;
class RectTransform;
} // namespace plat

class VL_FastTextMarkerNoOverlapService : public KaltoSingleton<VL_FastTextMarkerNoOverlapService> {
public:
    static constexpr std::string_view kTypeName = "VL_FastTextMarkerNoOverlapService";

    std::vector<plat::Handle<plat::RectTransform>> rects; // in registration order

    void addMarker(plat::RectTransform* rect);
    void removeMarker(plat::RectTransform* rect);

    // One declutter pass with this camera (null: the globe camera).
    void CheckAndHandleOverlaps(const plat::Camera* camera = nullptr);

protected:
    void lateUpdate() override { CheckAndHandleOverlaps(); }

private:
    struct Box {
        float minX, minY, maxX, maxY, depth;
    };
    std::vector<Box> boxes_; // per pass, kept to avoid allocations
};
