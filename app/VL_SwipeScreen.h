#pragma once
// A page of a swipe slider: every frame it takes the size of the slider's viewport and sits at its
// own sibling index times its width from the left, so the pages lie side by side in sibling order.
// The viewport is the one set in the scene, else the viewport of the nearest scroll view above the
// page (the slider's). Main thread only.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

#include <cstddef>

namespace plat {
class RectTransform;
}

class VL_SwipeScreen : public plat::Component {
public:
    plat::Handle<plat::RectTransform> tr;
    plat::Handle<plat::RectTransform> viewportTransform;
    std::size_t siblingIndex = 0;

protected:
    void start() override;
    void update() override;
};
