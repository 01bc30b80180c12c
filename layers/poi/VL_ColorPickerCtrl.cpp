/*
 * Shows one swatch as chosen and passes the choice on: both setColor forms end in the text form,
 * which clears the marks, sets the matching one, stores the colour and then tells the listeners.
 */
#include "layers/poi/VL_ColorPickerCtrl.h"

#include "layers/poi/UserPOI.h"
#include "platform/core/SceneObject.h"

void VL_ColorPickerCtrl::unselectAllColors() {
    for (std::size_t i = 0; i < sceneObject().childCount(); ++i) {
        plat::SceneObject* swatch = sceneObject().child(i);
        if (swatch && swatch->childCount() > 0) swatch->child(0)->setActive(false);
    }
}

void VL_ColorPickerCtrl::setColor(const std::string& colorText) {
    unselectAllColors();
    for (std::size_t i = 0; i < sceneObject().childCount(); ++i) {
        plat::SceneObject* swatch = sceneObject().child(i);
        if (swatch && swatch->name() == colorText && swatch->childCount() > 0)
            swatch->child(0)->setActive(true);
    }
    // Stored before the event, so a listener reads the new choice; this happens even when no
    // swatch bears the name.
    selectedColorHex = colorText;
    selectedColor = parseHtmlColor(colorText).value_or(plat::Color{0, 0, 0, 0});
    onColorChanged.invoke(colorText);
}

void VL_ColorPickerCtrl::setColor(float r, float g, float b, float a) {
    setColor(htmlColorRGB(plat::Color{r, g, b, a}));
}
