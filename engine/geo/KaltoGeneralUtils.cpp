/*
 * Turns text into form-escaped Base64, and viewport points into latitude and longitude by casting
 * rays at the terrain. The view box comes from two such casts at opposite corners and needs both
 * to hit. Each cast needs a main camera and a configuration, and fails without them.
 */
#include "engine/geo/KaltoGeneralUtils.h"

#include "engine/core/KaltoGeneralConfiguration.h"
#include "engine/geo/KaltoCoordinatesConverter.h"
#include "engine/tiles/KaltoTerrainRayCast.h"
#include "platform/render/Camera.h"

#include <algorithm>
#include <cstdint>

namespace {

std::string base64(std::string_view bytes) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Integer division rounds up to whole groups of four: 4 bytes reserve 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // The cast to uint8_t stops bytes of 128 and above from sign-extending over the other
        // bits.
        const std::uint32_t v = (std::uint32_t(std::uint8_t(bytes[i])) << 16) |
                                (std::uint32_t(std::uint8_t(bytes[i + 1])) << 8) | std::uint8_t(bytes[i + 2]);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        // One byte left over gives two characters and two pads, two bytes give three and one: "M"
        // becomes "TQ==", "Ma" becomes "TWE=".
        std::uint32_t v = std::uint32_t(std::uint8_t(bytes[i])) << 16;
        if (rest == 2) v |= std::uint32_t(std::uint8_t(bytes[i + 1])) << 8;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// Form encoding: letters, digits and "-_.*" stay, a blank becomes "+", the rest percent escapes.
std::string formEscape(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    for (char ch : text) {
        // Must be unsigned: a negative char would index kHex out of range below.
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '_' || c == '.' || c == '*') {
            out += ch;
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

} // namespace

std::string KaltoGeneralUtils::Base64Encode(std::string_view plainText) {
    // The order matters, since the escaping covers the Base64 signs: "M" ends as "TQ%3D%3D".
    return formEscape(base64(plainText));
}

bool KaltoGeneralUtils::getLatLngAtViewPortPoint(const plat::Vector2& viewPortPoint, plat::Vector2& coords) {
    const plat::Camera* camera = plat::Camera::main();
    KaltoGeneralConfiguration* config = KaltoGeneralConfiguration::Instance();
    if (!camera || !config) return false;
    Vector3d hit;
    if (!KaltoTerrainRayCast::RayCastTerrainFromViewportPoint(10000000.f, viewPortPoint, hit, camera,
                                                              config->globePosition))
        return false;
    // The converter expects a point relative to the globe centre, hence the subtraction. In
    // coords, x is the latitude and y the longitude.
    coords = KaltoCoordinatesConverter::cartesian2GeodeticLatLng(hit - config->globePosition);
    return true;
}

plat::Vector4 KaltoGeneralUtils::getViewBounds() {
    plat::Vector2 bottomLeft, topRight;
    if (!getLatLngAtViewPortPoint(plat::Vector2(0.f, 0.f), bottomLeft) ||
        !getLatLngAtViewPortPoint(plat::Vector2(1.f, 1.f), topRight))
        return plat::Vector4(0.f);
    // With the camera turned, the bottom-left corner can lie north or east of the top-right one,
    // so the extremes are sorted here. Corners at (46, 7) and (45, 8) give (7, 45, 8, 46).
    return plat::Vector4(std::min(bottomLeft.y, topRight.y), std::min(bottomLeft.x, topRight.x),
                         std::max(bottomLeft.y, topRight.y), std::max(bottomLeft.x, topRight.x));
}
