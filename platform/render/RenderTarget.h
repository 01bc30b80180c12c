#pragma once
// Where frames go (a window or an offscreen framebuffer) and the frame loop the program runs on it.
#include "platform/core/Result.h"
#include "platform/image/Image.h"

#include <filesystem>
#include <string>

namespace plat {

class RenderBackend;
class World;

struct RunOptions {
    int frames = 0;                   // stop after this many frames; 0 runs until the world quits
    std::filesystem::path screenshot; // PNG written after the last frame, when set
    float fixedDeltaTime = 0.f;       // > 0: every frame advances by this much instead of real time
};

class RenderTarget {
public:
    virtual ~RenderTarget() = default;

    virtual void makeCurrent() = 0;
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual RenderBackend& backend() = 0;

    // Draws `world`'s cameras into this target from its next frame on and sets its screen size.
    // Detach before the world goes (the destructor detaches too).
    void attach(World& world);
    void detach();
    World* attachedWorld() const { return world_; }

    // The last frame, top row first, opaque RGBA8 (UI pass included).
    bool readPixels(Image& out);
    // Writes the last frame as PNG; a failure is also logged.
    Status saveScreenshot(const std::filesystem::path& file);

    // Runs frames until options.frames are done, the world quits, the window closes or a quit signal
    // came (see installQuitSignalHandlers); returns the process exit code (0, or 1 when the
    // screenshot could not be written). The caller then takes Shutdown::run before the world goes.
    virtual int run(World& world, const RunOptions& options) = 0;

protected:
    void sizeChanged(int width, int height);
    World* world_ = nullptr;
};

} // namespace plat
