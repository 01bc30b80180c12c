#pragma once
// A slope-aspect button: shows its aspect's name, lights its background while the terrain shading
// highlights that aspect, and toggles it. Main thread only.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

#include <string>

namespace plat::ui {
class Graphic;
class Text;
} // namespace plat::ui

class VL_OrientationBtnCtrl : public plat::Component {
public:
    std::string orientation;
    plat::Handle<plat::ui::Graphic> background;
    plat::Handle<plat::ui::Text> text;

    void toggle();

protected:
    void start() override;
    void update() override;
};
