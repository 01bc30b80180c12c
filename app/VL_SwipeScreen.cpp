/*
 * Looks up the viewport and the sibling index once at start, then derives size and position from
 * them every frame, so a resized viewport is followed at the next update.
 */
#include "app/VL_SwipeScreen.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"

void VL_SwipeScreen::start() {
    tr = getComponent<plat::RectTransform>();
    if (!viewportTransform)
        if (plat::SceneObject* parent = sceneObject().parent())
            if (auto* slider = parent->getComponentInParent<plat::ui::ScrollRect>())
                viewportTransform = slider->viewport();
    siblingIndex = transform().siblingIndex();
}

void VL_SwipeScreen::update() {
    plat::RectTransform* rt = tr.get();
    plat::RectTransform* viewport = viewportTransform.get();
    if (!rt || !viewport) return;
    // Both anchors share the top left corner, which makes the position an offset from there: index
    // 2 at width 400 gives x = 800.
    rt->setAnchors({0, 1}, {0, 1});
    rt->setSize({viewport->width(), viewport->height()});
    rt->setPivot({0, 1});
    rt->setAnchoredPosition({rt->width() * static_cast<float>(siblingIndex), 0});
}
