#pragma once
// The location info panel of the search view.
#include "platform/core/Component.h"

#include <string>

class VL_LocationInfoCtrl : public plat::Component {
public:
    // Degrees, minutes and seconds: D + "°" + M + "'" + S + "'' " + hemisphere letter, computed in
    // single precision; seconds rounded half to even and not carried (they can read 60). NaN and
    // infinity read "-".
    static std::string Location2DMSString(float value, bool isLat);
};
