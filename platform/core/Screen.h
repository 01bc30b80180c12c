#pragma once
namespace plat {
// The drawing surface of the world, in pixels; the window or a test sets it.
struct Screen {
    int width = 1280;
    int height = 720;
    float dpi = 96.f;
};
} // namespace plat
