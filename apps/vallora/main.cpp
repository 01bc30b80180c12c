// The program: parses the flags, sets up the data folder and the world, and runs the first scene in a
// window or headless.
#include "app/VLK_MapLoadingMonitor.h"
#include "app/scenes/LoginScene.h"
#include "app/scenes/MapScene.h"
#include "app/scenes/OpenedFiles.h"
#include "app/scenes/TutorialScenes.h"
#include "apps/vallora/CommandLine.h"

#include "platform/core/Core.h"
#include "platform/core/Shutdown.h"
#include "platform/device/LinkActivation.h"
#include "platform/device/ShareSheet.h"
#include "platform/render/AppWindow.h"
#include "platform/render/HeadlessTarget.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/ImGuiUiRenderer.h"
#include "platform/ui/UiCameraProjection.h"

#include <cstdio>

namespace {
// Frames of a headless run without --frames (it has no window to close).
constexpr int kDefaultHeadlessFrames = 3;
// Frames --until-loaded waits at most without --frames (ten minutes at 60 frames a second).
constexpr int kUntilLoadedFrameCap = 36000;
} // namespace

int main(int argc, char** argv) {
    const auto args = vallora::parseCommandLine(argc, argv);
    if (!args) {
        std::fprintf(stderr, "vallora: %s\n%s", args.error().message.c_str(), vallora::usageText());
        return 2;
    }
    const vallora::CommandLineOptions& cl = *args;
    if (cl.help) {
        std::fputs(vallora::usageText(), stdout);
        return 0;
    }
    if (!cl.dataDir.empty()) plat::setDataFolder(cl.dataDir);
    // Before anything writes: saves that a crash or a kill cut short left temporary files.
    plat::removeInterruptedSaves();

    // Ctrl-C and a session's end quit like closing the window.
    plat::installQuitSignalHandlers();

    plat::World world;
    // Every way out from here on takes the program's shutdown before the world goes; the normal end
    // below takes it while the render target is still attached.
    plat::ShutdownOnExit quitPath(world);
    plat::Preferences::attachTo(world);
    vallora::registerMapScene();
    vallora::registerLoginScene();
    vallora::registerTutorialScenes();
    world.loadScene(vallora::kMapScene);
    // A link is handed to the app like the phone's link activation; anything else is a file.
    for (const std::string& item : cl.open) {
        if (item.find("://") != std::string::npos)
            plat::LinkActivationEvent::shared().raise(item);
        else
            vallora::openFileWithTheApp(item);
    }

    plat::RunOptions run;
    run.frames = cl.frames;
    run.screenshot = cl.screenshot;
    // The map-loading monitor ends the run once the globe has nothing left to stream.
    bool loaded = false;
    if (cl.untilLoaded) {
        if (run.frames == 0) run.frames = kUntilLoadedFrameCap;
        if (VLK_MapLoadingMonitor* monitor = VLK_MapLoadingMonitor::Instance())
            monitor->callbackOnFinishLoading([&] {
                loaded = true;
                plat::logInfoF("Map loaded after {} frames", world.time().frameCount);
                world.quit();
            });
    }

    std::unique_ptr<plat::RenderTarget> target;
    if (!cl.headless) {
        auto window = plat::AppWindow::create({cl.width, cl.height, "Vallora"});
        if (window)
            target = std::move(window).value();
        else
            plat::logErrorF("No window ({}); use --headless to render offscreen", window.error().message);
    } else {
        if (run.frames == 0) run.frames = kDefaultHeadlessFrames;
        auto headless = plat::HeadlessTarget::create(cl.width, cl.height);
        if (headless)
            target = std::move(headless).value();
        else
            plat::logErrorF("No headless OpenGL: {}", headless.error().message);
    }
    if (!target) return 1;
    target->attach(world);
    // Sharing takes its screenshot from the last frame drawn.
    plat::ShareSheet::setScreenCapture([t = target.get()](plat::Image& out) { return t->readPixels(out); });
    int code = 0;
    {
        // The UI pass draws after the scene; it goes before the target is detached.
        plat::ImGuiUiRenderer ui(world);
        plat::EventSystem::current(world).setWorldCamera(plat::mainCameraProjection(world));
        code = target->run(world, run);
    }
    if (cl.untilLoaded && !loaded && !world.quitRequested()) {
        plat::logErrorF(
            "The map was still loading after {} frames; --until-loaded gave up (raise --frames to "
            "wait longer)",
            run.frames);
        if (code == 0) code = 1;
    }
    if (code == 0 && !run.screenshot.empty())
        plat::logInfoF("Screenshot written to {}", run.screenshot.string());
    plat::Shutdown::run(world);
    plat::ShareSheet::setScreenCapture(nullptr);
    target->detach();
    plat::Preferences::detach();
    return code;
}
