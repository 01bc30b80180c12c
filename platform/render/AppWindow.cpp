/*
 * Opens a GLFW window with its GL context and turns window events into world input. The callbacks
 * find their AppWindow through the window's user pointer and run inside GLFW's event calls, on the
 * same thread as the frame loop. Pointer events go to the gesture mapper, which exists only during
 * run(), while keys and text go straight to the world's input. run() hands the loop a host that
 * forwards each stage to the window, and the destructor releases GL objects while the context
 * still exists.
 */
#include "platform/render/AppWindow.h"

#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/FrameLoop.h"

#include <epoxy/gl.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <algorithm>

namespace plat {
namespace {

// Letters, digits and function keys map by offset, so Key must list each of these runs
// contiguously and in GLFW's order: GLFW_KEY_C is two past GLFW_KEY_A and becomes Key::A + 2. Keys
// without a mapping give Key::None, which the key callback drops.
Key keyFor(int k) {
    if (k >= GLFW_KEY_A && k <= GLFW_KEY_Z)
        return static_cast<Key>(static_cast<int>(Key::A) + (k - GLFW_KEY_A));
    if (k >= GLFW_KEY_0 && k <= GLFW_KEY_9)
        return static_cast<Key>(static_cast<int>(Key::Alpha0) + (k - GLFW_KEY_0));
    if (k >= GLFW_KEY_F1 && k <= GLFW_KEY_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (k - GLFW_KEY_F1));
    switch (k) {
    case GLFW_KEY_SPACE:
        return Key::Space;
    case GLFW_KEY_ENTER:
    case GLFW_KEY_KP_ENTER:
        return Key::Return;
    case GLFW_KEY_ESCAPE:
        return Key::Escape;
    case GLFW_KEY_BACKSPACE:
        return Key::Backspace;
    case GLFW_KEY_TAB:
        return Key::Tab;
    case GLFW_KEY_DELETE:
        return Key::Delete;
    case GLFW_KEY_INSERT:
        return Key::Insert;
    case GLFW_KEY_HOME:
        return Key::Home;
    case GLFW_KEY_END:
        return Key::End;
    case GLFW_KEY_PAGE_UP:
        return Key::PageUp;
    case GLFW_KEY_PAGE_DOWN:
        return Key::PageDown;
    case GLFW_KEY_LEFT:
        return Key::LeftArrow;
    case GLFW_KEY_RIGHT:
        return Key::RightArrow;
    case GLFW_KEY_UP:
        return Key::UpArrow;
    case GLFW_KEY_DOWN:
        return Key::DownArrow;
    case GLFW_KEY_LEFT_SHIFT:
        return Key::LeftShift;
    case GLFW_KEY_RIGHT_SHIFT:
        return Key::RightShift;
    case GLFW_KEY_LEFT_CONTROL:
        return Key::LeftControl;
    case GLFW_KEY_RIGHT_CONTROL:
        return Key::RightControl;
    case GLFW_KEY_LEFT_ALT:
        return Key::LeftAlt;
    case GLFW_KEY_RIGHT_ALT:
        return Key::RightAlt;
    // GLFW names physical keys, so the equals key gives Plus with or without Shift.
    case GLFW_KEY_EQUAL:
    case GLFW_KEY_KP_ADD:
        return Key::Plus;
    case GLFW_KEY_MINUS:
    case GLFW_KEY_KP_SUBTRACT:
        return Key::Minus;
    default:
        return Key::None;
    }
}

// Appends one code point as one to four UTF-8 bytes, the lead byte's top bits telling the length:
// U+00E9 becomes C3 A9. Surrogates and values above 0x10FFFF append nothing, so the text stays
// well-formed.
void appendUtf8(std::string& out, unsigned int cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        if (cp >= 0xD800 && cp <= 0xDFFF) return;
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp <= 0x10FFFF) {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string gGlfwError;
// GLFW's text lasts only until the callback returns, so it is copied here for create() to quote.
void glfwError(int, const char* text) {
    gGlfwError = text ? text : "unknown GLFW error";
}

} // namespace

struct AppWindowCallbacks {
    static AppWindow* of(GLFWwindow* w) { return static_cast<AppWindow*>(glfwGetWindowUserPointer(w)); }

    // Window coordinates (top-left origin) to framebuffer pixels from the bottom-left corner.
    static Vector2 toScreen(GLFWwindow* w, double x, double y) {
        int ww = 1, wh = 1, fw = 1, fh = 1;
        glfwGetWindowSize(w, &ww, &wh);
        glfwGetFramebufferSize(w, &fw, &fh);
        // The two sizes differ on high-density displays: with an 800x600 window and a 1600x1200
        // framebuffer, cursor (100, 50) becomes (200, 1100). A zero window size falls back to a
        // scale of 1.
        const double sx = ww > 0 ? double(fw) / ww : 1.0, sy = wh > 0 ? double(fh) / wh : 1.0;
        return {static_cast<float>(x * sx), static_cast<float>(fh - y * sy)};
    }
    static void cursor(GLFWwindow* w, double x, double y) {
        if (auto* a = of(w); a && a->gestures_) a->gestures_->mouseMoved(toScreen(w, x, y));
    }
    static void button(GLFWwindow* w, int b, int action, int) {
        // GLFW numbers left 0, right 1, middle 2, as the input does.
        if (auto* a = of(w); a && a->gestures_ && b >= 0 && b < 3)
            a->gestures_->mouseButton(b, action == GLFW_PRESS);
    }
    static void scroll(GLFWwindow* w, double dx, double dy) {
        if (auto* a = of(w); a && a->gestures_)
            a->gestures_->scrolled({static_cast<float>(dx), static_cast<float>(dy)});
    }
    static void key(GLFWwindow* w, int k, int, int action, int) {
        auto* a = of(w);
        // GLFW repeats a held key; only presses and releases are passed on, so repeats are
        // dropped.
        if (!a || !a->world_ || action == GLFW_REPEAT) return;
        if (Key mapped = keyFor(k); mapped != Key::None)
            a->world_->input().setKey(mapped, action == GLFW_PRESS);
    }
    // Text arrives here with keyboard layout and modifiers already applied, apart from the key
    // events.
    static void character(GLFWwindow* w, unsigned int cp) {
        auto* a = of(w);
        if (!a || !a->world_) return;
        std::string s;
        appendUtf8(s, cp);
        a->world_->input().addText(s);
    }
    static void framebuffer(GLFWwindow* w, int width, int height) {
        auto* a = of(w);
        if (!a) return;
        // A minimised window may report 0x0; at least 1 a side keeps size ratios finite.
        a->fbWidth_ = std::max(width, 1);
        a->fbHeight_ = std::max(height, 1);
        a->sizeChanged(a->fbWidth_, a->fbHeight_);
    }
    static void iconify(GLFWwindow* w, int iconified) {
        auto* a = of(w);
        if (!a || !a->world_) return;
        // Let go of held pointers before pausing, so no press stays stuck across the pause.
        if (iconified && a->gestures_) a->gestures_->releaseAll();
        a->world_->setPaused(iconified != 0);
    }
    static void focus(GLFWwindow* w, int focused) {
        if (auto* a = of(w); a && !focused && a->gestures_) a->gestures_->releaseAll();
    }
};

Result<std::unique_ptr<AppWindow>> AppWindow::create(const WindowOptions& options) {
    auto fail = [](std::string why) { return plat::fail(std::move(why)); };
    // Installed before glfwInit so that a failed initialisation leaves its reason in gGlfwError.
    glfwSetErrorCallback(glfwError);
    if (!glfwInit()) return fail("no window system: " + gGlfwError);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    std::unique_ptr<AppWindow> a(new AppWindow());
    a->window_ = glfwCreateWindow(std::max(options.width, 64), std::max(options.height, 64),
                                  options.title.c_str(), nullptr, nullptr);
    if (!a->window_) {
        // window_ is null here, so the destructor returns early and GLFW must be shut down by
        // hand. Later failures leave that to the destructor.
        glfwTerminate();
        return fail("no OpenGL 3.3 core window: " + gGlfwError);
    }
    // The callbacks read this pointer. It stays valid when the unique_ptr is moved, as the object
    // itself stays in place.
    glfwSetWindowUserPointer(a->window_, a.get());
    glfwMakeContextCurrent(a->window_);
    glfwSwapInterval(1);
    if (Status usable = GlRenderBackend::currentContextUsable(); !usable) return std::move(usable).failure();
    // The size callback reports only changes, so the first size is asked for.
    glfwGetFramebufferSize(a->window_, &a->fbWidth_, &a->fbHeight_);
    a->backend_ = std::make_unique<GlRenderBackend>(0);
    glfwSetCursorPosCallback(a->window_, AppWindowCallbacks::cursor);
    glfwSetMouseButtonCallback(a->window_, AppWindowCallbacks::button);
    glfwSetScrollCallback(a->window_, AppWindowCallbacks::scroll);
    glfwSetKeyCallback(a->window_, AppWindowCallbacks::key);
    glfwSetCharCallback(a->window_, AppWindowCallbacks::character);
    glfwSetFramebufferSizeCallback(a->window_, AppWindowCallbacks::framebuffer);
    glfwSetWindowIconifyCallback(a->window_, AppWindowCallbacks::iconify);
    glfwSetWindowFocusCallback(a->window_, AppWindowCallbacks::focus);
    return a;
}

// Order matters: GL objects can only be deleted with their context current, so the backend goes
// before the window, and GLFW shuts down last.
AppWindow::~AppWindow() {
    if (!window_) return;
    makeCurrent();
    detach();
    backend_.reset();
    glfwDestroyWindow(window_);
    glfwTerminate();
}

void AppWindow::makeCurrent() {
    if (glfwGetCurrentContext() != window_) glfwMakeContextCurrent(window_);
}

void AppWindow::bindInput(World& world) {
    gestures_ = std::make_unique<PointerGestureMapper>(world.input());
    world.input().setTouchSupported(false);
}

int AppWindow::run(World& world, const RunOptions& options) {
    makeCurrent();
    if (world_ != &world) attach(world);
    bindInput(world);
    struct Host final : FrameLoopHost {
        AppWindow& w;
        explicit Host(AppWindow& window) : w(window) {}
        bool pollEvents() override {
            glfwPollEvents();
            return !glfwWindowShouldClose(w.window_);
        }
        void beginFrame() override { w.gestures_->beginFrame(); }
        // Stepping may leave another context current; the screenshot read that can follow needs
        // this one.
        void frameDrawn() override { w.makeCurrent(); }
        void present() override { glfwSwapBuffers(w.window_); }
        bool saveScreenshot(const std::filesystem::path& file) override {
            return w.saveScreenshot(file).ok();
        }
        void paused() override { glfwWaitEventsTimeout(0.25); } // iconified: no need to spin
    } host(*this);
    const int code = runFrameLoop(world, options, host, clock());
    // The mapper was built on this world's input. Dropping it makes later pointer callbacks do
    // nothing, since they check for null.
    gestures_.reset();
    return code;
}

} // namespace plat
