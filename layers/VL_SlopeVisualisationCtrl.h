#pragma once
// The map button of slope shading: its image tells whether the shading is on, and a press switches
// it (with the slope legend). Starts with slopes and the terrain grid off. Main thread only.
#include "platform/core/Component.h"

#include <memory>

namespace plat {
struct Sprite;
namespace ui {
class Image;
}
} // namespace plat

class VL_SlopeVisualisationCtrl : public plat::Component {
public:
    // Set by the scene.
    plat::ui::Image* btnIcon = nullptr;
    std::shared_ptr<plat::Sprite> disabledSprite;
    std::shared_ptr<plat::Sprite> enabledSprite;

    void switchSlopeDisplay();

protected:
    void start() override;
};
