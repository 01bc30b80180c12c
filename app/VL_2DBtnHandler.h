#pragma once
// The 2D/3D switch of the globe view: its icon offers 2D while the view is tilted and 3D while it
// is flat; a press locks the view flat, or unlocks it and tilts it to -55 degrees, at the same
// place on the next frame. Main thread only.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

#include <memory>

namespace plat {
class SceneObject;
struct Sprite;
namespace ui {
class Image;
}
} // namespace plat

class VL_2DBtnHandler : public plat::Component {
public:
    static constexpr float kTiltedThreshold = -0.5f;
    static constexpr float kTiltAngle = -55.f;

    plat::Handle<plat::SceneObject> Button2D;
    plat::Handle<plat::ui::Image> btnImage;
    std::shared_ptr<plat::Sprite> Icon2D, Icon3D;
    float lat = 0, lng = 0, targetAlt = 0;

    void ToggleViewMode();

protected:
    void update() override;
};
