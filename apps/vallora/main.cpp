// The program: parses the flags, sets up the data folder and the world, and runs the first scene in a
// window or headless.
#include "app/scenes/MapScene.h"
#include "apps/vallora/CommandLine.h"

#include "platform/core/Core.h"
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
} // namespace

int main(int argc, char** argv) {
    const vallora::ParseResult args = vallora::parseCommandLine(argc, argv);
    if (!args.error.empty()) {
        std::fprintf(stderr, "vallora: %s\n%s", args.error.c_str(), vallora::usageText());
        return 2;
    }
    const vallora::CommandLine& cl = args.line;
    if (cl.help) {
        std::fputs(vallora::usageText(), stdout);
        return 0;
    }
    if (!cl.dataDir.empty()) plat::setDataFolder(cl.dataDir);

    plat::World world;
    plat::Preferences::attachTo(world);
    vallora::registerMapScene();
    world.loadScene(vallora::kMapScene);

    plat::RunOptions run;
    run.frames = cl.frames;
    // Until a loading monitor exists, "loaded" is a fixed number of frames.
    if (cl.untilLoaded && run.frames == 0) run.frames = kDefaultHeadlessFrames;
    run.screenshot = cl.screenshot;

    std::unique_ptr<plat::RenderTarget> target;
    std::string why;
    if (!cl.headless) {
        target = plat::AppWindow::create({cl.width, cl.height, "Vallora"}, &why);
        if (!target) plat::logErrorF("No window ({}); use --headless to render offscreen", why);
    } else {
        if (run.frames == 0) run.frames = kDefaultHeadlessFrames;
        target = plat::HeadlessTarget::create(cl.width, cl.height, &why);
        if (!target) plat::logErrorF("No headless OpenGL: {}", why);
    }
    if (!target) return 1;
    target->attach(world);
    int code = 0;
    {
        // The UI pass draws after the scene; it goes before the target is detached.
        plat::ImGuiUiRenderer ui(world);
        plat::EventSystem::current(world).setWorldCamera(plat::mainCameraProjection(world));
        code = target->run(world, run);
    }
    if (code == 0 && !run.screenshot.empty())
        plat::logInfoF("Screenshot written to {}", run.screenshot.string());
    if (!world.quitRequested()) world.quit();
    target->detach();
    plat::Preferences::detach();
    return code;
}
