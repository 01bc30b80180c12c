#pragma once
// Small shared helpers: the geographic box in view of the main camera and a URL-safe Base64 text.
#include "platform/math/MathTypes.h"

#include <string>
#include <string_view>

class KaltoGeneralUtils {
public:
    // The box seen between the viewport's bottom-left and top-right corners on the loaded terrain:
    // (minimum longitude, minimum latitude, maximum longitude, maximum latitude) in degrees, or
    // (0, 0, 0, 0) when either corner misses the terrain (a view above the horizon). Main thread.
    static plat::Vector4 getViewBounds();
    // Latitude and longitude of the terrain under a viewport point (0..1) of the main camera; false
    // (coords untouched) when the ray misses. Main thread.
    static bool getLatLngAtViewPortPoint(const plat::Vector2& viewPortPoint, plat::Vector2& coords);
    // Standard Base64 (with "+", "/" and "=" padding) of the UTF-8 text, form-escaped for URLs so
    // that "+", "/" and "=" become %2B, %2F and %3D. Pure; safe from any thread.
    static std::string Base64Encode(std::string_view plainText);
};
