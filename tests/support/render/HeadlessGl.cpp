/*
 * Creates the off-screen GL target for render tests, decides whether its absence is an error, and
 * reads and compares pixels.
 */
#include "tests/support/render/HeadlessGl.h"

#include <cstdio>
#include <cstdlib>

namespace vtest {

plat::Result<std::unique_ptr<plat::HeadlessTarget>> makeHeadlessGl(int width, int height) {
    return plat::HeadlessTarget::create(width, height);
}

bool headlessGlRequired() {
    // A variable that is empty, "0" or "false" counts as not set.
    for (const char* v : {"CI", "VALLORA_REQUIRE_GL"})
        if (const char* s = std::getenv(v); s && *s && std::string(s) != "0" && std::string(s) != "false")
            return true;
    return false;
}

plat::Color pixelAt(const plat::Image& img, int x, int y) {
    // Outside the picture the channels are -1, which near() can't match to a real colour at its
    // default tolerance.
    if (x < 0 || y < 0 || x >= img.width || y >= img.height) return {-1, -1, -1, -1};
    // Row 0 is the top, so y is flipped: in a picture 4 high, y = 0 reads row 3.
    const std::uint32_t p = img.rgbaAt(x, img.height - 1 - y);
    auto channel = [p](int shift) { return static_cast<float>((p >> shift) & 0xFF) / 255.f; };
    return {channel(24), channel(16), channel(8), channel(0)};
}

bool near(const plat::Color& a, const plat::Color& b, float tol) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

std::string describe(const plat::Color& c) {
    char buf[80];
    std::snprintf(buf, sizeof buf, "(%.3f, %.3f, %.3f, %.3f)", c.r, c.g, c.b, c.a);
    return buf;
}

} // namespace vtest
