#pragma once
// A button that flips one vector overlay and shows whether it is on by its image's colour, read
// every frame. Main thread only.
#include "layers/VL_VectorDataService.h"
#include "platform/core/Component.h"
#include "platform/math/MathTypes.h"

namespace plat::ui {
class Image;
}

class VL_VectorDataBtnCtrl : public plat::Component {
public:
    plat::ui::Image* image = nullptr;
    plat::Color activeColor{1, 1, 1, 1}; // set on the scene object
    plat::Color inactiveColor{1, 1, 1, 1};
    VectorData vectorData = VectorData::Skiroutes;

    void toggleSkiroutes();
    void togglePeakNames();
    void toggleVectorData();

protected:
    void update() override;
};
