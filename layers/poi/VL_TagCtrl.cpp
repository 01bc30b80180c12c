/*
 * Keeps a chip's tag, object name and colours in step: changes of state go through setColors, and
 * setName writes the tag to the label and the object name, by which other classes find it.
 */
#include "layers/poi/VL_TagCtrl.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

void VL_TagCtrl::awake() {
    if (!tagName.empty()) setName(tagName);
    setColors();
}

void VL_TagCtrl::setName(const std::string& name) {
    tagName = name;
    if (label) label->setText(name);
    sceneObject().setName(name);
}

void VL_TagCtrl::setColors() {
    const plat::Color c = isEnabled ? enabledColor : disabledColor;
    if (image) image->setColor(c);
    if (label) label->setColor(c);
}

void VL_TagCtrl::toggleTag() {
    isEnabled = !isEnabled;
    setColors();
}

void VL_TagCtrl::setEnabled(bool enabled) {
    isEnabled = enabled;
    setColors();
}

VL_TagCtrl* tagChipOf(plat::SceneObject* child) {
    // A child marked for destruction can still be listed under its parent until the frame ends.
    if (!child || child->destroyPending()) return nullptr;
    return child->getComponent<VL_TagCtrl>();
}
