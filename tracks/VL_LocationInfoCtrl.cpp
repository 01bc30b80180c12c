#include "tracks/VL_LocationInfoCtrl.h"

#include "platform/text/NumberText.h"

#include <cmath>

std::string VL_LocationInfoCtrl::Location2DMSString(float value, bool isLat) {
    // NaN and infinity have no degrees (a stored "lat": null reads as NaN).
    if (!std::isfinite(value)) return "-";
    const float a = std::fabs(value);
    const float d = std::trunc(a);
    const float r = (a - d) * 60.f;
    const float m = std::trunc(r);
    const float s = std::nearbyint((r - m) * 60.f); // the default rounding mode: halves to even
    const char* hemisphere = isLat ? (value < 0 ? "S" : "N") : (value < 0 ? "W" : "E");
    // Whole degrees can exceed any integer type (up to 3.4e38); written from the float, exactly.
    // Minutes and seconds are below 61.
    return plat::fixedText(d, 0) + "\u00B0" + plat::intText(static_cast<std::int64_t>(m)) + "'" +
           plat::intText(static_cast<std::int64_t>(s)) + "'' " + hemisphere;
}
