#pragma once
// A GLFW window with an OpenGL 3.3 core context. It feeds the world's input (mouse with the y axis
// flipped to a bottom-left origin, keys, text, and the touch model of PointerGestureMapper), keeps the
// world's screen at the framebuffer size, pauses the world while iconified and quits it when closed.
// Main thread only; one window per process.
#include "platform/render/GlRenderBackend.h"
#include "platform/render/PointerGestureMapper.h"
#include "platform/render/RenderTarget.h"

#include <memory>
#include <string>

struct GLFWwindow;

namespace plat {

struct WindowOptions {
    int width = 1280;
    int height = 720;
    std::string title = "Vallora";
};

class AppWindow final : public RenderTarget {
public:
    // Fails, saying why, without a display or a suitable GL driver.
    static Result<std::unique_ptr<AppWindow>> create(const WindowOptions& options);
    ~AppWindow() override;

    void makeCurrent() override;
    int width() const override { return fbWidth_; }
    int height() const override { return fbHeight_; }
    GlRenderBackend& backend() override { return *backend_; }
    // For a UI renderer that needs the window (e.g. to read the clipboard).
    GLFWwindow* handle() const { return window_; }
    PointerGestureMapper* gestures() { return gestures_.get(); }

    // Frames advance by real time unless options.fixedDeltaTime is set, paced to the world's target
    // frame rate (see FrameLoop). Closing the window quits the world.
    int run(World& world, const RunOptions& options) override;

private:
    AppWindow() = default;
    void bindInput(World& world);

    GLFWwindow* window_ = nullptr;
    int fbWidth_ = 0, fbHeight_ = 0;
    std::unique_ptr<GlRenderBackend> backend_;
    std::unique_ptr<PointerGestureMapper> gestures_;

    friend struct AppWindowCallbacks;
};

} // namespace plat
