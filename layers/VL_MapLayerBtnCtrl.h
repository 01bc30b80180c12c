#pragma once
// One button of the base-map chooser: the name and thumbnail of one imagery layer, a mark while it
// is the one drawn, and a press that switches to it (taking effect the next frame). A providerID
// outside the chooser's list hides the button. Main thread only.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

#include <cstdint>

namespace plat {
class SceneObject;
namespace ui {
class Image;
class Text;
} // namespace ui
} // namespace plat

class VL_MapLayerBtnCtrl : public plat::Component {
public:
    // Set by the scene.
    std::int32_t providerID = 0; // index in the chooser's (filtered) list
    plat::Handle<plat::SceneObject> select;
    plat::ui::Image* mapImage = nullptr;
    plat::ui::Text* label = nullptr; // the button's text
    bool switchOnClick = true;

    void toggle(int providerIndex);

protected:
    void start() override;
    // After the frame's routines, so the mark moves in the frame the chooser switches.
    void lateUpdate() override;
};
