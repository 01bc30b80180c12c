#pragma once
// The snow-cover panel (view "SnowCoverUI"): the automatic snow line or a fixed snow altitude. Each
// time it shows, the automatic mode is set from the globe camera's position (on over the Alps, the
// Pyrenees and western North America, off elsewhere), and the route planner's double tap is off
// until it hides. Main thread only.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace plat {
class SceneObject;
namespace ui {
class Toggle;
}
} // namespace plat

class VL_SnowCoverUICtrl : public plat::Component {
public:
    static constexpr const char* kSnowcoverAltitudeKey = "SnowcoverAltitude";

    plat::Handle<plat::ui::Toggle> automaticSnowCoverCheckbox;
    plat::Handle<plat::SceneObject> hideAltitudeInput;

    // Sets the snow altitude from the preference "SnowcoverAltitude" (float, default 1000), without
    // its fraction.
    void updateSnowCoverAltitudeDisplay();
    void enableSnowCoverIfInBounds();
    // The checkbox's state becomes the automatic mode.
    void toggleAutoSnowCover();

    // Whether (lat, lng) lies in one of the snow regions.
    static bool inSnowRegion(double lat, double lng);

protected:
    void start() override;
    void onEnable() override;
    void onDisable() override;
};
