#pragma once
// The row of colour swatches of the user-point editor. Each child is a swatch named by its colour
// text ("#RRGGBB", upper case) whose first child is its selection mark. Keeps its last choice
// between openings of the editor (red before any). Main thread only.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/math/MathTypes.h"

#include <string>

class VL_ColorPickerCtrl : public plat::Component {
public:
    plat::Event<const std::string&> onColorChanged;
    std::string selectedColorHex = "#F00";
    plat::Color selectedColor{1, 0, 0, 1};

    // Marks the swatch named by the text and takes the colour it reads as (transparent black when
    // it reads as none).
    void setColor(const std::string& colorText);
    void setColor(float r, float g, float b, float a);
    void unselectAllColors();
};
