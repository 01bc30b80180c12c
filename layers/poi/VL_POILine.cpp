/*
 * Holds a row's category and on/off state; toggling changes only the row, and the map follows at
 * the next query, which VL_POIService builds from the enabled rows.
 */
#include "layers/poi/VL_POILine.h"

#include "app/VL_switchLanguage.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

void VL_POILine::Init(const VL_POIdata& record) {
    data = record;
    if (label)
        label->setText(VL_switchLanguage::getCurrentLanguage() == "FR" ? data.frenchLabel
                                                                       : data.englishLabel);
    if (img) img->setSprite(data.icon);
}

void VL_POILine::toggle() {
    enabled = !enabled;
    if (backgroundImg) backgroundImg->setColor(enabled ? enabledColor : disabledColor);
}
