#pragma once
// A named style of the theme: its object's name is the style id, and the UIProperty components on
// that object are its properties. Main thread only.
#include "app/UIProperty.h"
#include "platform/core/SceneObject.h"

#include <vector>

class UIElementStyle final : public plat::Component {
public:
    // In component order.
    std::vector<UIProperty*> getProperties() const { return sceneObject().getComponents<UIProperty>(); }
};
