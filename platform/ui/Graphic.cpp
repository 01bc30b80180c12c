/*
 * Makes sure a graphic's object has a RectTransform, at awake and again on demand, and reaches the
 * root canvas through it, with null when there is none.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/RectTransform.h"

namespace plat::ui {

void Graphic::awake() {
    if (!getComponent<RectTransform>()) addComponent<RectTransform>();
}

RectTransform& Graphic::rectTransform() {
    if (auto* rt = getComponent<RectTransform>()) return *rt;
    return *addComponent<RectTransform>();
}

Canvas* Graphic::canvas() const {
    auto* rt = getComponent<RectTransform>();
    return rt ? rt->rootCanvas() : nullptr;
}

} // namespace plat::ui
