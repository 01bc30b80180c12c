// The preview on the "Map" scene drawn into a headless GL target over a generated mountain area: the
// terrain around the track stays, the terrain beyond the clip sphere gives way to the background, and
// closing the preview brings the whole map back. Leaves the pictures for a look.
#include "app/VLK_MapLoadingMonitor.h"
#include "app/scenes/MapScene.h"
#include "engine/camera/KaltoEarthCamera.h"
#include "engine/geo/VL_Location.h"
#include "engine/requests/RequestStack.h"
#include "platform/core/SceneObject.h"
#include "platform/core/ThreadPool.h"
#include "platform/device/PhotoGallery.h"
#include "platform/device/ShareSheet.h"
#include "platform/image/ImageCodec.h"
#include "platform/net/HostSettings.h"
#include "platform/net/WebClient.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture.h"
#include "platform/storage/Preferences.h"
#include "tests/support/ResultMatchers.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/TempDataFolder.h"
#include "tests/support/net/LoopbackHttpServer.h"
#include "tests/support/render/HeadlessGl.h"
#include "tools/sample-area/SampleArea.h"
#include "tracks/VL_TrackPreviewCtrl.h"
#include "tracks/VL_TrackPreviewService.h"
#include "tracks/VL_UserTrack.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using namespace vallora::sample;

constexpr int kWidth = 640, kHeight = 480;
// Background and map are told apart by colour alone, so this has to be a colour the generated
// terrain does not come near.
const plat::Color kBackground{1.f, 0.f, 1.f, 1.f};
// West, south, east and north in degrees. The track runs from 45.86, 6.90 to 45.88, 6.92 and so
// lies well inside, with relief left on all sides for the clip to cut away.
const GeoBox kRelief{6.70, 45.72, 7.10, 46.00};
constexpr double kLat = 45.86, kLng = 6.90;

// Gives the part of the picture, from 0 to 1, whose pixels match the background within 2/255. At
// 640 by 480 there are 307200 pixels, so 153600 matches give 0.5; the cast keeps the division from
// being done in whole numbers.
double backgroundShare(const plat::Image& img) {
    int bg = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (vtest::near(vtest::pixelAt(img, x, y), kBackground, 2.f / 255.f)) ++bg;
    return static_cast<double>(bg) / (img.width * img.height);
}

TEST(TrackPreviewMapRender, TheTracksSurroundingsStayAndTheRestGivesWay) {
    VTEST_HEADLESS_GL(target, kWidth, kHeight);
    vtest::TempDataFolder folder;
    AreaOptions o = defaultOptions(folder.path());
    o.imageSize = 64;
    o.reliefBox = kRelief;
    // Coarse imagery, zoom 0 to 3, has no box and covers everything, while zoom 4 to 11 is made
    // for the relief box only, which keeps the number of generated tiles small.
    o.imagery = {Tier{0, 3, std::nullopt}, Tier{4, 11, o.reliefBox}};
    // Elevation down to the zoom the preview's view reaches, around the track only.
    o.terrain = {Tier{8, 13, GeoBox{6.85, 45.82, 6.98, 45.92}}};
    ASSERT_TRUE(generateSampleArea(o).ok());
    vtest::LoopbackHttpServer server(vtest::LoopbackHttpServer::Options{{}, {}, 100000, 32, 100});
    // A copy, not a reference: the shared settings are overwritten just below and put back from it
    // at the end, for the tests that follow in the same process.
    const plat::HostSettings saved = plat::HostSettings::shared();
    // Every host role points at the loopback server, so no request of the scene goes to an outside
    // host.
    for (int i = 0; i < static_cast<int>(plat::HostRole::Count); ++i)
        plat::HostSettings::shared().setHost(static_cast<plat::HostRole>(i), server.baseUrl());
    plat::Preferences::resetForTests();
    RequestStack::clear();
    plat::RenderSettings::reset();
    // Without a skybox, whatever no terrain covers keeps the camera's background colour, which is
    // what the shares are counted by.
    plat::RenderSettings::setSkybox(nullptr);
    {
        // The harness lives in an inner block, so the scene is gone before the shared state below
        // is reset and before the server and the data folder go.
        vtest::SceneHarness h;
        vallora::registerMapScene();
        // The screen takes the target's size before the scene loads, so the scene is set up from
        // the start for the picture that is read back.
        h.world().screen().width = kWidth;
        h.world().screen().height = kHeight;
        h.world().loadScene(vallora::kMapScene);
        h.step(2);
        h.world().findObject("SkyboxCamera")->getComponent<plat::Camera>()->setBackgroundColor(kBackground);
        auto* camera = h.world().findObjectOfType<KaltoEarthCamera>();
        ASSERT_NE(camera, nullptr);
        camera->setCoords(VL_Location(static_cast<float>(kLat), static_cast<float>(kLng), 0.f));
        camera->setZoom(9000.f);
        camera->setCameraXRotation(-65.f);

        // Drives the loading by hand: each pass runs a frame, lets the worker threads finish and
        // gives the network up to 5 ms. The limit of 120 seconds turns a stalled load into a
        // failed check instead of a hanging test.
        auto loadAll = [&] {
            bool loaded = false;
            VLK_MapLoadingMonitor::Instance()->callbackOnFinishLoading([&] { loaded = true; });
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
            while (!loaded && std::chrono::steady_clock::now() < end) {
                h.step();
                plat::ThreadPool::shared().waitIdle();
                plat::WebClient::shared().waitForCompletion(std::chrono::milliseconds(5));
            }
            return loaded;
        };
        // Two frames are run after attaching, so the pixels read belong to the present state of
        // the scene. The checks are of the EXPECT kind because the ASSERT kind cannot be used in a
        // lambda that returns a value.
        auto shoot = [&](const char* name) {
            target->attach(h.world());
            h.step(2);
            plat::Image shot;
            EXPECT_TRUE(target->readPixels(shot));
            EXPECT_THAT(target->saveScreenshot(fs::path(VALLORA_RENDER_SHOT_DIR) / name), vtest::IsOk());
            target->detach();
            return shot;
        };

        // A walk of about 3 km north-east, climbing.
        auto points = std::make_shared<VL_LocationList>();
        const plat::DateTime start(2024, 6, 1, 8, 0, 0, 0, plat::DateTimeKind::Utc);
        // Dividing by 59 makes the 60 points reach both ends: f is 0 for the first and exactly 1
        // for the last, 59 minutes later. Each point lies 2 above the relief at its own place, so
        // the track follows the ground instead of cutting through it.
        for (int i = 0; i < 60; ++i) {
            const float f = static_cast<float>(i) / 59.f;
            const float lat = static_cast<float>(kLat) + 0.02f * f,
                        lng = static_cast<float>(kLng) + 0.02f * f;
            points->push_back(std::make_shared<VL_Location>(lat, lng, reliefHeight(lat, lng, kRelief) + 2.f,
                                                            start.addSeconds(60.0 * i)));
        }
        auto track = std::make_shared<VL_UserTrack>(points);
        track->GUID = "map-render";
        auto* preview = VL_TrackPreviewService::Instance();
        preview->PreviewTrack(track, false, false, std::nullopt, false);
        ASSERT_TRUE(loadAll()) << "the map finished loading around the preview";
        const plat::Image clipped = shoot("track-preview.png");
        const double clippedShare = backgroundShare(clipped);
        // One pixel in the middle guards against an empty picture, which would pass the check on
        // the background's share with ease.
        EXPECT_FALSE(vtest::near(vtest::pixelAt(clipped, kWidth / 2, kHeight / 2), kBackground, 2.f / 255.f))
            << "the track's surroundings are drawn";
        EXPECT_GT(clippedShare, 0.5) << "the terrain beyond the sphere gives way";

        // The share panel shows the map picture read back from the GPU; the map picture and a gallery
        // picture are rendered and shared as JPEG files.
        auto* ctrl = VL_TrackPreviewCtrl::Instance();
        // The target stays attached through all of the sharing, since the pictures shared are
        // rendered and read back on the way.
        target->attach(h.world());
        ctrl->share();
        h.step(3);
        ASSERT_NE(ctrl->mapPicture(), nullptr) << "the map picture was read";
        EXPECT_GT(ctrl->mapPicture()->width(), 0);
        // The old sheet is dropped first, so files of an earlier share cannot end the wait. Up to
        // 40 steps of 0.05 give the action 2 seconds of scene time; if no sheet appears, the empty
        // result fails the size check of the caller.
        auto shareAndWait = [&](void (VL_TrackPreviewCtrl::*action)()) {
            ctrl->shareSheet.reset();
            (ctrl->*action)();
            for (int i = 0; i < 40 && !(ctrl->shareSheet && !ctrl->shareSheet->written().empty()); ++i)
                h.step(1, 0.05f);
            return ctrl->shareSheet ? ctrl->shareSheet->written() : std::vector<fs::path>{};
        };
        const std::vector<fs::path> mapShared = shareAndWait(&VL_TrackPreviewCtrl::ShareMapPreview);
        ASSERT_EQ(mapShared.size(), 1u);
        EXPECT_EQ(mapShared.front().extension(), ".jpg");
        // A JPEG file begins with the bytes FF D8. The buffer starts as zeros, so a missing or too
        // short file counts as no JPEG, and it is unsigned because 0xFF would not compare equal in
        // a signed char.
        const auto isJpeg = [](const fs::path& p) {
            std::ifstream in(p, std::ios::binary);
            unsigned char magic[2] = {};
            in.read(reinterpret_cast<char*>(magic), 2);
            return magic[0] == 0xFF && magic[1] == 0xD8;
        };
        EXPECT_TRUE(isJpeg(mapShared.front()));
        {
            // Kept as PNG for a look at the shared map picture.
            std::ifstream in(mapShared.front(), std::ios::binary);
            // The extra parentheses around the first iterator are needed: without them the line
            // would declare a function instead of filling a vector.
            std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                            std::istreambuf_iterator<char>());
            auto decoded = plat::decodeImage(bytes);
            ASSERT_TRUE(decoded.ok());
            auto png = plat::encodePng(*decoded);
            ASSERT_TRUE(png.ok());
            std::ofstream(fs::path(VALLORA_RENDER_SHOT_DIR) / "track-preview-shared.png", std::ios::binary)
                .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
        }
        const fs::path photo = folder.path() / "photo.png";
        {
            plat::Image img(8, 8, plat::PixelFormat::RGBA8);
            // Byte 1 of each group of four is green, so every pixel is 255, 200, 255 and opaque,
            // the values looked for in the shared picture below.
            for (std::size_t i = 0; i < img.pixels.size(); ++i)
                img.pixels[i] = (i % 4 == 1) ? 200 : 255;
            auto png = plat::encodePng(img);
            ASSERT_TRUE(png.ok());
            // The stream is a temporary and closes at the end of the statement, so the photo is
            // complete on disk before it is offered as the picked file.
            std::ofstream(photo, std::ios::binary)
                .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
        }
        plat::PhotoGallery::setPickedFile(photo.string());
        const std::vector<fs::path> photoShared = shareAndWait(&VL_TrackPreviewCtrl::SharePhoto);
        ASSERT_EQ(photoShared.size(), 1u);
        EXPECT_TRUE(isJpeg(photoShared.front()));
        {
            std::ifstream in(photoShared.front(), std::ios::binary);
            std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                            std::istreambuf_iterator<char>());
            auto decoded = plat::decodeImage(bytes);
            ASSERT_TRUE(decoded.ok());
            // Steps to the middle pixel at four bytes each: in a row 640 wide that is pixel 320,
            // byte 1280.
            const std::uint8_t* px = decoded->row(decoded->height / 2) + (decoded->width / 2) * 4;
            // The gallery picture fills the composition's middle (JPEG leaves a little noise).
            EXPECT_NEAR(px[0], 255, 8);
            EXPECT_NEAR(px[1], 200, 8);
            EXPECT_NEAR(px[2], 255, 8);
        }
        plat::PhotoGallery::setPickedFile("");
        EXPECT_TRUE(ctrl->StandardPanel->activeInHierarchy());
        target->detach();

        ctrl->quitPreview();
        // The tilt is set again to the value used before the preview, so the closing picture does
        // not depend on how the preview left the camera.
        camera->setCameraXRotation(-65.f);
        ASSERT_TRUE(loadAll());
        const plat::Image whole = shoot("track-preview-closed.png");
        // Measured against the clipped picture with a margin: if that one was 0.6 background, this
        // one has to be below 0.5.
        EXPECT_LT(backgroundShare(whole), clippedShare - 0.1) << "the whole map is back";
    }
    // Waiting requests are dropped before the worker threads are waited for, and only then are the
    // settings reset, so no leftover work runs into the fresh state.
    RequestStack::clear();
    plat::ThreadPool::shared().waitIdle();
    plat::Preferences::resetForTests();
    plat::RenderSettings::reset();
    // The clipping switch is a global shader value that outlives the scene; left on, it could cut
    // away terrain in a later render test.
    plat::Shader::setGlobalFloat("_VL_EnableCliping", 0.f);
    plat::HostSettings::shared() = saved;
}

} // namespace
