// Pictures from the web through the main host's image proxy: deferred until on screen, from the
// save store without a request, non-images ignored, the newest load winning.
#include "app/VL_LazyLoadedImage.h"
#include "app/VL_SaveStore.h"
#include "engine/geo/KaltoGeneralUtils.h"
#include "platform/image/ImageCodec.h"
#include "platform/ui/AspectRatioFitter.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "services/ValloraUrls.h"
#include "tests/services/WebLinkFixture.h"

namespace {

using vtest::HttpReply;

// A single opaque colour, written four bytes per pixel. The red value serves as the picture's
// mark: the tests recognise which picture is shown by reading it back.
plat::Image picture(int w, int h, std::uint8_t red) {
    plat::Image img(w, h, plat::PixelFormat::RGBA8);
    for (std::size_t i = 0; i < img.pixels.size(); i += 4) {
        img.pixels[i] = red;
        img.pixels[i + 1] = 20;
        img.pixels[i + 2] = 30;
        img.pixels[i + 3] = 255;
    }
    return img;
}

// PNG is lossless, so a red value served this way can be compared exactly after the download.
HttpReply png(int w, int h, std::uint8_t red) {
    auto bytes = plat::encodePng(picture(w, h, red));
    return HttpReply{200, std::string(bytes->begin(), bytes->end()), "image/png", {}};
}

// The three pointers are set by makeRow and belong to the scene. A test has to call makeRow before
// it uses lazy, moves rect or calls shownRed. Network progress comes from pump and settle, while
// frame advances the layout and the world by one step.
struct LazyImage : vtest::WebLinkFixture {
    VL_LazyLoadedImage* lazy = nullptr;
    plat::RectTransform* rect = nullptr;
    plat::SceneObject* spinner = nullptr;

    // A list row's picture on a screen canvas, 100 px square, its lower left corner at (x, y).
    void makeRow(float x, float y) {
        auto* canvasObj = plat::SceneObject::create("List");
        canvasObj->addComponent<plat::Canvas>()->setRenderMode(plat::RenderMode::ScreenSpaceOverlay);
        auto* row = plat::SceneObject::create("Row", canvasObj);
        auto* image = row->addComponent<plat::ui::Image>();
        row->addComponent<plat::ui::AspectRatioFitter>();
        rect = &image->rectTransform();
        // With anchors and pivot all at the lower left, the anchored position is the row's own
        // corner in the canvas. At y = -300 the 100 px row spans -300 to -200 and lies wholly
        // below the screen.
        rect->setAnchors({0, 0}, {0, 0});
        rect->setPivot({0, 0});
        rect->setSize({100, 100});
        rect->setAnchoredPosition({x, y});
        spinner = plat::SceneObject::create("Spinner", canvasObj);
        lazy = row->addComponent<VL_LazyLoadedImage>();
        // The image and the spinner are handed over before frame() steps the world for the first
        // time.
        lazy->image = image;
        lazy->spinnerUI = spinner;
        frame();
    }
    void frame() {
        // Canvases are brought up to date before the step, so that a position the test has just
        // set is already laid out when the component looks at its corners.
        plat::Canvas::forceUpdateCanvases(h().world());
        h().world().step(0.f);
    }
    std::size_t proxyRequests() { return requestsTo(vtest::WebLinkRoutes::kImageProxyPath).size(); }
    std::uint8_t shownRed() {
        // Gives 0 when nothing is shown. The pictures in these tests all have a red above 0, so
        // the two cannot be confused. One pixel is enough because the whole picture has one
        // colour.
        const plat::Image* shown = lazy->shownPicture();
        return shown ? shown->pixels[0] : 0;
    }
    bool settle() {
        return pump([&] { return client->inFlight() == 0; });
    }
};

TEST_F(LazyImage, ARowBelowTheScreenFetchesOnceACornerEntersIt) {
    const std::string url = "https://pictures.example/row-7.jpg";
    routes.addProxiedImage(url, png(64, 64, 200));
    makeRow(10, -300);
    EXPECT_TRUE(spinner->activeSelf()) << "shown at start";
    lazy->loadImage(url, true);
    // Several frames go by, so that a row that does not wait for visibility would have sent its
    // request by now.
    for (int i = 0; i < 5; ++i)
        frame();
    EXPECT_EQ(proxyRequests(), 0u);
    EXPECT_FALSE(lazy->IsVisibleOnScreen());
    // The row is 100 px high, so with its lower edge at -99 its top edge lies at 1, just inside
    // the screen.
    rect->setAnchoredPosition({10, -99}); // the top corners one pixel in
    frame();
    EXPECT_TRUE(lazy->IsVisibleOnScreen());
    ASSERT_TRUE(pump([&] { return lazy->shownPicture() != nullptr; }));
    // The row stays visible for more frames, which must not start a second fetch.
    for (int i = 0; i < 5; ++i)
        frame();
    ASSERT_EQ(proxyRequests(), 1u) << "fetched once";
    const auto sent = requestsTo(vtest::WebLinkRoutes::kImageProxyPath).front();
    // What follows the first 12 characters of the proxy path is the picture's address in base64.
    EXPECT_EQ(vtest::WebLinkRoutes::base64Decode(sent.path.substr(12)), url);
    EXPECT_FALSE(sent.hasHeader("user-token")) << "a plain GET";
    EXPECT_EQ(shownRed(), 200);
    EXPECT_FALSE(spinner->activeSelf());
    EXPECT_EQ(lazy->imageUrl, url);
}

TEST_F(LazyImage, AStoredPictureShowsAFrameLaterWithoutARequest) {
    const std::string url = "https://pictures.example/guide-3.jpg";
    // The address is the key and "images" the group. The loader must find the picture under the
    // same pair.
    ASSERT_TRUE(VL_SaveStore::Save(url, "images", picture(40, 20, 90)));
    makeRow(10, 10);
    lazy->loadImage(url, false);
    // Even a stored picture is not there when loadImage returns. The spinner bridges the time
    // until the next frame.
    EXPECT_EQ(lazy->shownPicture(), nullptr);
    EXPECT_TRUE(spinner->activeSelf());
    frame();
    ASSERT_NE(lazy->shownPicture(), nullptr);
    EXPECT_EQ(lazy->shownPicture()->width, 40);
    // JPEG is lossy, so the red may come back anywhere from 87 to 93.
    EXPECT_NEAR(shownRed(), 90, 3) << "kept as JPEG";
    EXPECT_FALSE(spinner->activeSelf());
    // The fitter takes its ratio from the picture: 40 / 20 = 2.
    EXPECT_FLOAT_EQ(lazy->image->sceneObject().getComponent<plat::ui::AspectRatioFitter>()->aspectRatio(),
                    2.f);
    // Waits for the client to be idle before counting, so that a request sent beside the stored
    // picture would be noticed.
    ASSERT_TRUE(settle());
    EXPECT_EQ(proxyRequests(), 0u);
}

TEST_F(LazyImage, AnswersThatAreNoPictureKeepThePreviousOne) {
    const std::string good = "https://pictures.example/ok.png";
    routes.addProxiedImage(good, png(1024, 512, 150));
    // Four ways to get no picture: a page with status 200, bytes that do not decode despite their
    // image type, a server error, and further down an address the routes do not know.
    routes.addProxiedImage("https://pictures.example/page",
                           HttpReply{200, "<html>Error</html>", "text/html", {}});
    routes.addProxiedImage("https://pictures.example/broken", HttpReply{200, "not a png", "image/png", {}});
    routes.addProxiedImage("https://pictures.example/gone", HttpReply{500, "oops", "image/png", {}});
    makeRow(10, 10);
    lazy->loadImage(good, false);
    ASSERT_TRUE(pump([&] { return lazy->shownPicture() != nullptr; }));
    EXPECT_FLOAT_EQ(lazy->image->sceneObject().getComponent<plat::ui::AspectRatioFitter>()->aspectRatio(),
                    2.f)
        << "1024 x 512";
    for (const char* bad : {"https://pictures.example/page", "https://pictures.example/broken",
                            "https://pictures.example/gone", "https://pictures.example/unknown"}) {
        SCOPED_TRACE(bad);
        // A new capture for each address keeps the lines of earlier loads out of the check.
        vtest::LogCapture log;
        const std::size_t before = proxyRequests();
        lazy->loadImage(bad, false);
        EXPECT_TRUE(spinner->activeSelf());
        // The count must rise first. Just after loadImage the client could still be idle, and
        // waiting for that alone might end before the request was sent.
        ASSERT_TRUE(pump([&] { return proxyRequests() > before && client->inFlight() == 0; }));
        frame();
        EXPECT_EQ(shownRed(), 150) << "the picture stays";
        EXPECT_FALSE(spinner->activeSelf()) << "the spinner goes";
        // The page answer is left out of the log check. The other three must name their address in
        // the error line.
        if (std::string(bad).find("page") == std::string::npos) {
            EXPECT_TRUE(log.contains(std::string("error loading image : ") + bad));
        }
    }
}

TEST_F(LazyImage, TheLastLoadAskedForWinsWhateverTheOrderOfAnswers) {
    const std::string first = "https://pictures.example/first.png",
                      second = "https://pictures.example/second.png";
    // The first answer is held back 300 ms while the second comes at once, so they arrive in the
    // reverse order of the loads.
    routes.addProxiedImage(first, png(32, 32, 10), std::chrono::milliseconds(300));
    routes.addProxiedImage(second, png(32, 32, 20));
    makeRow(10, 10);
    lazy->loadImage(first, false);
    lazy->loadImage(second, false);
    // Both requests do go out: a newer load does not keep the older one from being sent, it only
    // makes its answer count for nothing.
    ASSERT_TRUE(pump([&] { return proxyRequests() == 2u && client->inFlight() == 0; }));
    // Gives the late answer several frames in which it could wrongly replace the picture.
    for (int i = 0; i < 3; ++i)
        frame();
    EXPECT_EQ(lazy->imageUrl, second);
    EXPECT_EQ(shownRed(), 20) << "the first answer came last and is dropped";
    EXPECT_FALSE(spinner->activeSelf());

    // SaveImage keeps what is shown; DeleteImage forgets it.
    EXPECT_TRUE(lazy->SaveImage());
    // The picture is stored under the address of the load that won.
    EXPECT_TRUE(VL_SaveStore::KeyExists(second, "images"));
    lazy->DeleteImage();
    EXPECT_FALSE(VL_SaveStore::KeyExists(second, "images"));
}

TEST_F(LazyImage, LoadsStopWithTheirObject) {
    const std::string url = "https://pictures.example/slow.png";
    routes.addProxiedImage(url, png(8, 8, 60), std::chrono::milliseconds(200));
    makeRow(10, 10);
    lazy->loadImage(url, false);
    // Switched off before any frame has run. The request is still sent and answered, but the
    // answer must not reach the image, not even after more frames.
    lazy->sceneObject().setActive(false);
    ASSERT_TRUE(pump([&] { return proxyRequests() == 1u && client->inFlight() == 0; }));
    for (int i = 0; i < 3; ++i)
        frame();
    EXPECT_EQ(lazy->shownPicture(), nullptr);
}

} // namespace
