/*
 * Builds an OpenGL context on a shared EGL display, gives it a framebuffer made of renderbuffers,
 * and steps a world into it frame by frame. create() works in a fixed order: display, context,
 * making it current, framebuffer, then the backend, which takes the framebuffer's id and so comes
 * last. GL calls need the context current, so resize(), run() and the destructor make it current
 * before touching GL. When a step of create() fails, the half-built target is destroyed and frees
 * what it had so far.
 */
#include "platform/render/HeadlessTarget.h"

#include "platform/core/Log.h"
#include "platform/core/Shutdown.h"
#include "platform/core/World.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <cstring>
#include <mutex>

namespace plat {
namespace {

// How long a frame waits at most for the one before it; a driver that hangs longer than this has
// failed, and the run goes on rather than hanging too.
constexpr GLuint64 kFrameWaitNanoseconds = 10'000'000'000;

// One EGL display for the process, initialised on first use and kept: eglTerminate would end the
// contexts of every other user of the same display, and it unloads Mesa's driver, which leaves
// allocations of the driver behind that leak checkers cannot even name.
struct SharedDisplay {
    // Held while the display is looked up and opened, so two first users cannot both initialise
    // it.
    std::mutex m;
    EGLDisplay display = EGL_NO_DISPLAY;
};
SharedDisplay& shared() {
    static SharedDisplay s;
    return s;
}

// Matches whole names in a space-separated list: looking for "EGL_KHR_image" passes over
// "EGL_KHR_image_base", because the match is followed by '_' and not by a space or the end. A null
// list, which eglQueryString gives on failure, counts as empty.
bool hasExtension(const char* list, const char* name) {
    if (!list) return false;
    const std::size_t n = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)); p += n)
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    return false;
}

Result<EGLDisplay> openDisplay() {
    // Without a display this asks for the client extensions. An EGL that does not know that query
    // returns null, which then reads as lacking the platform extension.
    const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!hasExtension(client, "EGL_EXT_platform_base")) return plat::fail("EGL lacks EGL_EXT_platform_base");
    std::string why;
    EGLint major = 0, minor = 0;
    if (hasExtension(client, "EGL_MESA_platform_surfaceless")) {
        EGLDisplay d = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (d != EGL_NO_DISPLAY && eglInitialize(d, &major, &minor)) return d;
        why = "the surfaceless EGL platform did not initialise";
    }
    if (hasExtension(client, "EGL_EXT_platform_device") &&
        hasExtension(client, "EGL_EXT_device_enumeration")) {
        // Takes at most eight devices and keeps the first one that initialises, in the order EGL
        // lists them.
        EGLDeviceEXT devices[8];
        EGLint count = 0;
        if (eglQueryDevicesEXT(8, devices, &count))
            for (EGLint i = 0; i < count; ++i) {
                EGLDisplay d = eglGetPlatformDisplayEXT(EGL_PLATFORM_DEVICE_EXT, devices[i], nullptr);
                if (d != EGL_NO_DISPLAY && eglInitialize(d, &major, &minor)) return d;
            }
        // If the surfaceless platform was tried too, both reasons end up in the error, joined by
        // "; ".
        why += why.empty() ? "" : "; ";
        why += "no EGL device initialised";
    }
    if (why.empty()) why = "EGL offers neither the surfaceless nor the device platform";
    return plat::fail(std::move(why));
}

} // namespace

// Owns the context but only borrows the display from shared(), so the destructor leaves the
// display initialised for other targets.
struct HeadlessTarget::Egl {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    ~Egl() {
        if (display == EGL_NO_DISPLAY) return;
        if (context == EGL_NO_CONTEXT) return;
        // EGL puts off destroying a context that is still current, so it is released first.
        if (eglGetCurrentContext() == context)
            eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display, context);
    }
};

Result<std::unique_ptr<HeadlessTarget>> HeadlessTarget::create(int width, int height) {
    auto fail = [](std::string why) { return plat::fail(std::move(why)); };
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return fail("invalid size");

    // make_unique cannot reach the private constructor.
    std::unique_ptr<HeadlessTarget> t(new HeadlessTarget());
    t->egl_ = std::make_unique<Egl>();
    {
        SharedDisplay& s = shared();
        std::lock_guard lock(s.m);
        // A failed open leaves the shared display unset, so the next create() tries again.
        if (s.display == EGL_NO_DISPLAY) {
            auto opened = openDisplay();
            if (!opened) return std::move(opened).failure();
            s.display = *opened;
        }
        t->egl_->display = s.display;
    }
    EGLDisplay d = t->egl_->display;
    const char* ext = eglQueryString(d, EGL_EXTENSIONS);
    // The context is made current with no surface at all, which EGL allows only with this
    // extension.
    if (!hasExtension(ext, "EGL_KHR_surfaceless_context")) return fail("EGL lacks surfaceless contexts");
    if (!eglBindAPI(EGL_OPENGL_API)) return fail("EGL cannot bind the OpenGL API");

    const EGLint configAttribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                    EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configs = 0;
    if (!eglChooseConfig(d, configAttribs, &config, 1, &configs) || configs == 0) {
        // With no matching config, a context can still be made without one if the display supports
        // that.
        if (!hasExtension(ext, "EGL_KHR_no_config_context")) return fail("no EGL config for OpenGL");
        config = EGL_NO_CONFIG_KHR;
    }
    const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION,
                                     3,
                                     EGL_CONTEXT_MINOR_VERSION,
                                     3,
                                     EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                     EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                     EGL_NONE};
    t->egl_->context = eglCreateContext(d, config, EGL_NO_CONTEXT, contextAttribs);
    if (t->egl_->context == EGL_NO_CONTEXT) return fail("no OpenGL 3.3 core context on EGL");
    if (!eglMakeCurrent(d, EGL_NO_SURFACE, EGL_NO_SURFACE, t->egl_->context))
        return fail("cannot make the context current");
    if (Status usable = GlRenderBackend::currentContextUsable(); !usable) return std::move(usable).failure();
    if (const auto* r = glGetString(GL_RENDERER)) t->renderer_ = reinterpret_cast<const char*>(r);

    t->width_ = width;
    t->height_ = height;
    if (Status made = t->makeFramebuffer(); !made) return std::move(made).failure();
    t->backend_ = std::make_unique<GlRenderBackend>(t->fbo_);
    return t;
}

// The context must outlive the GL objects: the backend goes first, then the framebuffer and its
// renderbuffers, and egl_ destroys the context only after this body has run. A target whose
// creation failed before it had a context skips all of it.
HeadlessTarget::~HeadlessTarget() {
    if (egl_ && egl_->context != EGL_NO_CONTEXT) {
        makeCurrent();
        detach();
        backend_.reset();
        if (fbo_) glDeleteFramebuffers(1, &fbo_);
        if (color_) glDeleteRenderbuffers(1, &color_);
        if (depth_) glDeleteRenderbuffers(1, &depth_);
    }
}

void HeadlessTarget::makeCurrent() {
    if (eglGetCurrentContext() != egl_->context)
        eglMakeCurrent(egl_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, egl_->context);
}

// Serves both creation and resize. The GL names are generated once and only their storage is
// replaced, so the framebuffer id given to the backend stays valid after a resize.
Status HeadlessTarget::makeFramebuffer() {
    if (!fbo_) glGenFramebuffers(1, &fbo_);
    if (!color_) glGenRenderbuffers(1, &color_);
    if (!depth_) glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width_, height_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width_, height_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE)
        return plat::fail("the offscreen framebuffer is incomplete (" + std::to_string(status) + ")");
    // Fresh renderbuffer storage has undefined contents; clearing it makes a read before the first
    // frame give opaque black.
    glViewport(0, 0, width_, height_);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return {};
}

bool HeadlessTarget::resize(int width, int height) {
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return false;
    makeCurrent();
    width_ = width;
    height_ = height;
    if (Status made = makeFramebuffer(); !made) {
        logErrorF("Headless resize to {}x{} failed: {}", width, height, made.error().message);
        return false;
    }
    sizeChanged(width, height);
    return true;
}

int HeadlessTarget::run(World& world, const RunOptions& options) {
    makeCurrent();
    if (world_ != &world) attach(world);
    const float dt = options.fixedDeltaTime > 0.f ? options.fixedDeltaTime : 1.f / 60.f;
    // Nothing presents an offscreen frame, so without a limit the driver queues the draws of frame
    // after frame (Mesa's software rasteriser held gigabytes of them). As a window's buffer swap
    // paces a window, a frame handed to the driver waits for the one before it to be drawn: at
    // most one frame is queued while the next is built.
    GLsync previous = nullptr;
    // A frame count of 0 or less runs until the world is asked to quit.
    for (int frame = 0; options.frames <= 0 || frame < options.frames; ++frame) {
        // The signal becomes an ordinary quit request, which the next check sees before another
        // step is taken.
        if (quitSignalReceived()) world.quit();
        if (world.quitRequested()) break;
        world.step(dt);
        makeCurrent(); // a UI pass may have switched contexts
        // The fence follows all commands of this frame, so it signals once they are done. The
        // flush sends it to the driver now, because the later wait passes no flush flag and could
        // otherwise sit out its full ten seconds.
        GLsync drawn = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        glFlush();
        // The turn of frame 2 waits for the fence of frame 1, so frame 2 may still be drawing
        // while frame 3 is built. The first turn has nothing to wait for.
        if (previous) {
            glClientWaitSync(previous, 0, kFrameWaitNanoseconds);
            glDeleteSync(previous);
        }
        previous = drawn;
    }
    // The last fence is dropped without a wait; glFinish below lets the remaining draws complete
    // before returning.
    if (previous) glDeleteSync(previous);
    // Only a failed screenshot gives 1; a quit before the frame limit still gives 0.
    int code = 0;
    if (!options.screenshot.empty() && !saveScreenshot(options.screenshot).ok()) code = 1;
    glFinish();
    return code;
}

} // namespace plat
