#pragma once
namespace plat {
// How the device is held. Auto: as the surface's shape says (landscape when at least as wide as
// high), which is all a desktop window knows.
enum class ScreenOrientation { Auto, Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

// The drawing surface of the world, in pixels; the window or a test sets it.
struct Screen {
    int width = 1280;
    int height = 720;
    float dpi = 96.f;
    ScreenOrientation orientation = ScreenOrientation::Auto;

    // The orientation with Auto resolved from the size.
    ScreenOrientation currentOrientation() const {
        if (orientation != ScreenOrientation::Auto) return orientation;
        return width >= height ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait;
    }
    bool isLandscape() const {
        const ScreenOrientation o = currentOrientation();
        return o == ScreenOrientation::LandscapeLeft || o == ScreenOrientation::LandscapeRight;
    }
};
} // namespace plat
