/*
 * Checks the request factory against the fake backend and the image service against real encoded
 * pictures. The factory tests follow one rhythm: a send call queues the request, the next frame()
 * starts it, the test answers the exchange it finds by URL, and another frame() delivers the
 * response to the callback. Nothing can be looked up in the backend before that first frame. The
 * image service tests need no transport and build a scene of their own.
 */
#include "app/SorvinLoadingMessageDisplay.h"
#include "app/ValloraLoadingMessage.h"
#include "app/scenes/LoadingMessageTemplates.h"
#include "engine/net/VL_ByteArrayToImageService.h"
#include "engine/net/VL_HttpRequestFactory.h"
#include "tests/engine/net/TransportFixture.h"

#include <gtest/gtest.h>

#include <webp/encode.h>

using namespace vtest;

namespace {

// Adds the loading message templates to the transport fixture, whose own SetUp has to run first.
struct FactoryTest : TransportFixture {
    void SetUp() override {
        TransportFixture::SetUp();
        registerLoadingMessageTemplates();
    }
    // A missing entry, a null one and an inactive object all count as hidden, so the tests do not
    // depend on whether the overlay is destroyed or just switched off.
    bool spinnerShown() {
        auto& overlays = SorvinLoadingMessageDisplay::Instance()->loadingMessages;
        auto it = overlays.find(SorvinLoadingMessageDisplay::kSpinnerFullScreen);
        return it != overlays.end() && it->second && it->second->sceneObject().activeSelf();
    }
};

// Built from the iterators, so zero bytes are kept and the length is that of the whole pixel
// buffer.
std::string texturePixelsOf(const plat::Texture& t) {
    return std::string(t.pixels().begin(), t.pixels().end());
}

// Red grows with x and green with y in steps of 20, so a pixel's colour tells its position. The
// values fit a byte up to index 12 (240); 13 would wrap round to 4.
plat::Image picture(int w, int h) {
    plat::Image img(w, h, plat::PixelFormat::RGBA8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = img.row(y) + 4 * x;
            p[0] = static_cast<std::uint8_t>(x * 20), p[1] = static_cast<std::uint8_t>(y * 20), p[2] = 90,
            p[3] = 255;
        }
    return img;
}

} // namespace

TEST_F(FactoryTest, EachEntryPointSendsItsMethodAndBody) {
    int answered = 0;
    auto count = [&](const http::VL_HTTPResponse&) { ++answered; };
    auto get = VL_HttpRequestFactory::sendGetRequest("https://api.example/get", count);
    VL_HttpRequestFactory::sendPostRequest("https://api.example/post", "{\"name\":\"Piz \xc3\xa9\"}", count);
    VL_HttpRequestFactory::sendPutRequest("https://api.example/put", "", count);
    // Passes both a text and a form: the form has to win, and the text must not appear as a body.
    VL_HttpRequestFactory::sendPostRequest(
        "https://api.example/form", "ignored", count, false, 10, nullptr,
        std::vector<http::MultipartFormSection>{{"file", "abc", "t.igc", ""}});
    auto del =
        VL_HttpRequestFactory::sendDeleteRequest("https://api.example/del", count, false, 10, nullptr,
                                                 std::vector<http::MultipartFormSection>{{"f", "v", "", ""}});
    // Read from the returned request before any frame has run, so these fields must be set by the
    // send call itself.
    EXPECT_EQ(get->RequestMethod, "GET");
    EXPECT_EQ(get->TimeoutLength, 10.f);
    ASSERT_TRUE(del->FormData) << "the form is kept on the request";
    // One frame has to start all five requests; none waits for another to finish.
    frame();
    ASSERT_EQ(backend->exchanges.size(), 5u);
    EXPECT_EQ(backend->find("https://api.example/get")->sent.method, "GET");
    auto post = backend->find("https://api.example/post");
    EXPECT_EQ(post->sent.method, "POST");
    const std::string json = "{\"name\":\"Piz \xc3\xa9\"}";
    EXPECT_EQ(post->sent.body, http::Bytes(json.begin(), json.end()));
    EXPECT_EQ(post->header("Content-Type"), "application/json");
    auto put = backend->find("https://api.example/put");
    EXPECT_EQ(put->sent.method, "PUT");
    // The body is optional: here it must be present with zero bytes, unlike the DELETE below,
    // which must have none.
    EXPECT_EQ(put->sent.body, http::Bytes{}) << "an empty text sends an empty body";
    auto form = backend->find("https://api.example/form");
    ASSERT_TRUE(form->sent.form);
    EXPECT_FALSE(form->sent.body);
    auto d = backend->find("https://api.example/del");
    EXPECT_EQ(d->sent.method, "DELETE");
    // The form stays on the request object but does not reach the exchange, neither as a body nor
    // as a form.
    EXPECT_FALSE(d->sent.body);
    EXPECT_FALSE(d->sent.form);
    // The empty content type makes the fake add no header, so the callbacks must also come for a
    // response with neither body nor type.
    for (auto& e : backend->exchanges)
        e->answer(204, "", "");
    frame();
    EXPECT_EQ(answered, 5);
}

TEST_F(FactoryTest, TheSpinnerIsHiddenBeforeTheCallerSeesTheAnswer) {
    // Collects one entry per call, so the comparison with a single false catches a callback that
    // never ran, ran twice, or ran while the spinner was still up.
    std::vector<bool> shownAtCallback;
    VL_HttpRequestFactory::sendGetRequest(
        "https://api.example/me",
        [&](const http::VL_HTTPResponse& r) {
            EXPECT_EQ(r.StatusCode(), 500);
            shownAtCallback.push_back(spinnerShown());
        },
        true);
    EXPECT_TRUE(spinnerShown()) << "shown as soon as the request is made";
    // Only starts the exchange; the spinner has to stay until there is an answer.
    frame();
    EXPECT_TRUE(spinnerShown());
    backend->find("https://api.example/me")->answer(500, "{\"error\":\"down\"}", "application/json");
    frame();
    EXPECT_EQ(shownAtCallback, std::vector<bool>{false});
    EXPECT_FALSE(spinnerShown());
}

TEST_F(FactoryTest, OverlappingSpinnerRequestsShareOneOverlay) {
    VL_HttpRequestFactory::sendGetRequest(
        "https://api.example/a", [](const http::VL_HTTPResponse&) {}, true);
    VL_HttpRequestFactory::sendGetRequest(
        "https://api.example/b", [](const http::VL_HTTPResponse&) {}, true);
    frame();
    // Only the first request is answered. The second is still running when the spinner is checked,
    // so the overlay is not counted per request.
    backend->find("https://api.example/a")->answer(200, "{}", "application/json");
    frame();
    EXPECT_FALSE(spinnerShown()) << "the first answer hides the shared spinner";
}

TEST_F(FactoryTest, WithoutTheTemplateTheRequestStillWorks) {
    vtest::LogCapture logs;
    // A fresh scene whose resources lack the template: no overlay, the answer still comes.
    plat::registerTemplate(SorvinLoadingMessageDisplay::kSpinnerFullScreen, [](plat::SceneObject&) {});
    bool called = false;
    VL_HttpRequestFactory::sendGetRequest(
        "https://api.example/x", [&](const http::VL_HTTPResponse&) { called = true; }, true);
    frame();
    backend->find("https://api.example/x")->answer(200, "{}", "application/json");
    frame();
    EXPECT_TRUE(called);
    // Replaces the empty spinner template registered above with the usual one.
    registerLoadingMessageTemplates();
}

TEST_F(FactoryTest, TheDefaultTimeoutIsTenSeconds) {
    // Unset until the callback runs, so EXPECT_FALSE below means "not answered yet", while the
    // last comparison needs both an answer and a true flag.
    std::optional<bool> timedOut;
    VL_HttpRequestFactory::sendGetRequest("https://api.example/slow",
                                          [&](const http::VL_HTTPResponse& r) { timedOut = r.TimedOut(); });
    frame();
    // Exactly at the limit the request must still be pending; a hundredth of a second later it
    // must have ended.
    t = 10.f;
    frame();
    EXPECT_FALSE(timedOut);
    t = 10.01f;
    frame();
    EXPECT_EQ(timedOut, true);
}

TEST_F(FactoryTest, TheCallersHeaderTableIsTheRequestsOwn) {
    auto headers =
        std::make_shared<http::HeaderTable>(http::HeaderTable{{"decode-as-texture", "true"}, {"email", "e"}});
    auto r = VL_HttpRequestFactory::sendGetRequest(
        "https://img.example/p.png", [](const http::VL_HTTPResponse&) {}, false, 10, headers);
    // Compares the pointers: the request must hold the caller's table itself, not a copy with
    // equal content.
    EXPECT_EQ(r->Headers, headers);
    // Starting the request takes the marker out of the table and turns it into the decodeAsTexture
    // flag of the exchange.
    frame();
    EXPECT_FALSE(headers->contains("decode-as-texture"));
    EXPECT_TRUE(backend->find("https://img.example/p.png")->sent.decodeAsTexture);
    backend->exchanges.back()->answer(200, png(2, 2, 1, 1, 1), "image/png");
    frame();
}

TEST(ByteArrayToImageServiceTest, TheFormatIsChosenOnceOnFirstUse) {
    using F = plat::TextureFormat;
    // The three flags are the answers to the support questions, in the order they are asked. Each
    // supported format replaces the one before it, so the last yes wins: with iOS and WebGL
    // supported but not Android, both are logged and the WebGL format RGBA8 is chosen. The
    // fallback is used only after three times no.
    struct Case {
        bool ios, webgl, android;
        std::vector<std::string> logLines;
        F chosen;
    };
    // Formats told apart: iOS R32F, WebGL RGBA8, Android R32F, fallback RGBA8; support is by platform.
    const Case cases[] = {
        {true,
         true,
         true,
         {"compressionmode IOS", "compressionmode webgl", "compressionmode android"},
         F::R32F},
        {true, true, false, {"compressionmode IOS", "compressionmode webgl"}, F::RGBA8},
        {true, false, false, {"compressionmode IOS"}, F::R32F},
        {false, false, true, {"compressionmode android"}, F::R32F},
        {false, false, false, {"compressionmode default"}, F::RGBA8},
    };
    for (const auto& c : cases) {
        // A new scene for each case, so that the service starts without a format and has to choose
        // again.
        vtest::SceneHarness h;
        vtest::LogCapture logs;
        auto* s = VL_ByteArrayToImageService::Instance();
        // Two formats serve four roles, so the chosen format alone cannot tell iOS from Android or
        // WebGL from the fallback; the log lines can.
        s->compressionModeIOS = F::R32F;
        s->compressionModeWebGL = F::RGBA8;
        s->compressionModeAndroid = F::R32F;
        s->fallBackCompressionMode = F::RGBA8;
        int asked = 0;
        // Which format stands for which platform is told by the order of the questions.
        s->isFormatSupported = [&](F) {
            // The lambda refers to this iteration's counter and case, so it must not be called
            // after the iteration ends.
            ++asked;
            return asked == 1 ? c.ios : asked == 2 ? c.webgl : c.android;
        };
        auto t = s->byteData2Texture2D(8, std::vector<std::uint8_t>{1, 2, 3});
        EXPECT_EQ(s->compatibleFormat, c.chosen);
        EXPECT_EQ(t->format(), c.chosen) << "a blank texture for undecodable bytes, in the chosen format";
        // Keeps only the lines about the choice, so other messages, such as one about the
        // undecodable bytes, do not disturb the comparison.
        std::vector<std::string> choice;
        for (const auto& l : logs.lines())
            if (l.rfind("compressionmode", 0) == 0) choice.push_back(l);
        EXPECT_EQ(choice, c.logLines);
        // A second picture must reuse the stored format; asking again would raise the counter
        // above 3.
        s->byteData2Texture2D(8, std::vector<std::uint8_t>{1});
        EXPECT_EQ(asked, 3) << "chosen once";
    }
}

TEST(ByteArrayToImageServiceTest, DecodesPngJpegAndWebp) {
    vtest::SceneHarness h;
    auto* s = VL_ByteArrayToImageService::Instance();
    s->imageFilterMode = plat::FilterMode::Point;
    const plat::Image src = picture(12, 6);
    auto png = plat::encodePng(src);
    auto jpeg = plat::encodeJpeg(src, 95);
    std::uint8_t* webpOut = nullptr;
    const std::size_t webpSize =
        WebPEncodeLosslessRGBA(src.pixels.data(), src.width, src.height, src.width * 4, &webpOut);
    // The encoder allocates its output, so the bytes are copied into the vector before WebPFree
    // releases them.
    std::vector<std::uint8_t> webp(webpOut, webpOut + webpSize);
    WebPFree(webpOut);
    for (const auto& bytes : {*png, *jpeg, webp}) {
        // The 128 only matters for bytes that cannot be decoded; a real picture keeps its 12 by 6.
        auto t = s->byteData2Texture2D(128, bytes);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->width(), 12) << "the picture's own size";
        EXPECT_EQ(t->height(), 6);
        EXPECT_EQ(t->wrapMode(), plat::WrapMode::Clamp);
        EXPECT_EQ(t->filterMode(), plat::FilterMode::Point);
        // Texture rows run bottom-up: the picture's top-left pixel is at (0, 5).
        const plat::Color c = t->getPixel(11, 5);
        // Column 11 has red 11 * 20 = 220, and blue is 90 everywhere. The tolerance of 0.06 is
        // about 15 steps of 255, less than the 20 between neighbouring columns.
        EXPECT_NEAR(c.r, 220 / 255.f, 0.06f); // JPEG is lossy at the edges
        EXPECT_NEAR(c.b, 90 / 255.f, 0.06f);
    }
    // Zero bytes match none of the picture formats, so here the size argument does decide: 16 by
    // 16.
    auto blank = s->byteData2Texture2D(16, std::vector<std::uint8_t>(64, 0));
    EXPECT_EQ(blank->width(), 16);
    EXPECT_EQ(blank->height(), 16);
    // Four bytes for each of the 256 pixels, 1024 in all, each zero: the blank texture must be
    // cleared, not left with arbitrary memory.
    EXPECT_EQ(texturePixelsOf(*blank), std::string(16 * 16 * 4, '\0'));
}
