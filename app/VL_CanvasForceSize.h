#pragma once
// The UI scale: every canvas of the scene gets the stored scale factor, except the canvases drawn
// through a camera. The first run stores the reference canvas's scale cut to a whole number.
// Main thread only.
#include "engine/core/KaltoSingleton.h"
#include "platform/core/Handle.h"

#include <string>
#include <string_view>

namespace plat {
class Canvas;
}

class VL_CanvasForceSize : public KaltoSingleton<VL_CanvasForceSize> {
public:
    static constexpr std::string_view kTypeName = "VL_CanvasForceSize";

    plat::Handle<plat::Canvas> referenceCanvas;
    std::string PrefKey = "UIScaleFactor5";
    float defaultScale = 8;
    float scalefactor = 0;

    // Gives every canvas the stored scale (run at least once per frame).
    void applyScale();

protected:
    void start() override;
    void lateUpdate() override { applyScale(); }
};
