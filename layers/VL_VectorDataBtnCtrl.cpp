/*
 * Flips the overlay chosen by vectorData in the shared service and colours the image from that
 * service's state, so buttons for the same overlay agree.
 */
#include "layers/VL_VectorDataBtnCtrl.h"

#include "platform/ui/Image.h"

void VL_VectorDataBtnCtrl::toggleSkiroutes() {
    if (VL_VectorDataService* s = VL_VectorDataService::Instance())
        s->enableSkiroutes(!s->skiroutesEnabled());
}

void VL_VectorDataBtnCtrl::togglePeakNames() {
    if (VL_VectorDataService* s = VL_VectorDataService::Instance())
        s->enablePeakNames(!s->peakNamesEnabled());
}

void VL_VectorDataBtnCtrl::toggleVectorData() {
    // Anything other than PeakNames is treated as ski routes, here and in update.
    if (vectorData == VectorData::PeakNames)
        togglePeakNames();
    else
        toggleSkiroutes();
}

void VL_VectorDataBtnCtrl::update() {
    VL_VectorDataService* s = VL_VectorDataService::Instance();
    // Without a service the image keeps its last colour.
    if (!image || !s) return;
    const bool on = vectorData == VectorData::PeakNames ? s->peakNamesEnabled() : s->skiroutesEnabled();
    image->setColor(on ? activeColor : inactiveColor);
}
