#include "app/VL_OrientationBtnCtrl.h"

#include "app/VL_OrientationUIDisplayCtrl.h"
#include "layers/VL_SlopeVisualisationService.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

void VL_OrientationBtnCtrl::start() {
    if (auto* t = text.get()) t->setText(orientation);
}

void VL_OrientationBtnCtrl::update() {
    auto* bg = background.get();
    auto* slopes = VL_SlopeVisualisationService::Instance();
    if (bg && slopes) bg->setEnabled(slopes->isOrientEnabled(orientation));
}

void VL_OrientationBtnCtrl::toggle() {
    if (auto* slopes = VL_SlopeVisualisationService::Instance()) slopes->toggleOrient(orientation);
}

void VL_OrientationUIDisplayCtrl::displayOnlyOrientations(const std::vector<std::string>& names) {
    for (auto& go : orientationsGO)
        if (auto* o = go.get()) o->setActive(false);
    for (const std::string& name : names)
        for (std::size_t i = 0; i < orientations.size() && i < orientationsGO.size(); ++i)
            if (orientations[i] == name) {
                if (auto* o = orientationsGO[i].get()) o->setActive(true);
                break;
            }
}
