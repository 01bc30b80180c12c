#pragma once
// Shows the label of an airspace volume in a message box when it is tapped: a press and release
// of at most maxClickDuration seconds whose ray from the main camera hits a volume's collider on
// the layers of layerMask, unless the UI takes the tap. One box at a time; a new one can open
// 0.5 s after its "OK". Main thread only.
#include "platform/core/Component.h"
#include "platform/core/Layers.h"

class AirspaceHandleClick : public plat::Component {
public:
    static constexpr float kReopenDelaySeconds = 0.5f;
    static constexpr const char* kOkButtonName = "OK";

    plat::LayerMask layerMask = plat::kDefaultRaycastLayers;
    float maxClickDuration = 0.1f;
    bool isPointerDown = false;
    float pointerDownTime = 0.f;
    bool messageBoxAlreadyOpened = false;

protected:
    void update() override;

private:
    void openLabel(const std::string& label);
};
