#pragma once
// A numeric setting input of the settings screens. For now its value only (defaultValue, the current
// value); the labels, the steps, the stored preference and the change event come with the settings
// screen. Main thread only.
#include "platform/core/Component.h"

class VL_CustomSettingsInput : public plat::Component {
public:
    float defaultValue = 0;
};
