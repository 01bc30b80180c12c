// The transport and the request factory through the real libcurl client against the loopback server.
#include "app/VL_LogService.h"
#include "engine/jobs/SorvinBackgroundJobsCallbackCaller.h"
#include "engine/jobs/SorvinBackgroundJobsProcessor.h"
#include "engine/net/AnswerTexture.h"
#include "engine/net/VL_HTTPRequestProcessor.h"
#include "engine/net/VL_HTTPResponse.h"
#include "engine/net/VL_HttpRequestFactory.h"
#include "engine/net/VL_WebRequestBackend.h"
#include "platform/core/ThreadPool.h"
#include "platform/image/ImageCodec.h"
#include "platform/net/WebClient.h"
#include "platform/render/Texture.h"
#include "tests/support/HostileImages.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/TempDataFolder.h"
#include "tests/support/net/LoopbackHttpServer.h"
#include "tests/support/net/Pump.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace std::chrono_literals;
namespace http = VL_HTTPRequestUtils;
namespace fs = std::filesystem;
using vtest::HttpFault;
using vtest::HttpReply;
using vtest::HttpRequestRecord;

namespace {

// Two kinds of time meet in this fixture. Request timeouts run on `t`, which moves when a test
// assigns it, while sockets, server delays and the waits in `pump` run on wall time. The answers
// of all requests land in one vector in order of arrival, so a test either waits for one answer
// before it sends the next request, or finds an answer by its URL.
struct TransportLoopbackTest : ::testing::Test {
    vtest::TempDataFolder folder;
    vtest::SceneHarness h;
    plat::ThreadPool pool{2};
    vtest::LoopbackHttpServer server;
    // After the server: goes first, so that its kept-alive connections close before the stop.
    std::unique_ptr<plat::WebClient> client = std::make_unique<plat::WebClient>();
    float t = 0;
    http::VL_HTTPRequestProcessor* processor = nullptr;
    std::vector<http::VL_HTTPResponse> answers;

    void SetUp() override {
        auto* jobs = plat::SceneObject::create("Jobs");
        jobs->addComponent<SorvinBackgroundJobsProcessor>()->setThreadPool(&pool);
        jobs->addComponent<SorvinBackgroundJobsCallbackCaller>();
        processor = http::VL_HTTPRequestProcessor::Instance();
        processor->setBackend(std::make_shared<http::VL_WebRequestBackend>(*client));
        // Reads `t` anew at each call, so assigning `t` is enough to move the clock.
        processor->setClock([this] { return t; });
    }
    // The predicate never holds, so the pump uses up its 100 ms. Late callbacks, which write into
    // `answers` through `this`, get their chance while the fixture is still whole, and the pool is
    // drained before the members are destroyed.
    void TearDown() override {
        pump([] { return false; }, 100ms);
        pool.waitIdle();
    }
    auto collect() {
        return [this](const http::VL_HTTPResponse& r) { answers.push_back(r); };
    }
    // Frames until `done` holds (bounded), waiting on the network and the job pool in between.
    template <typename Pred>
    bool pump(Pred done, std::chrono::milliseconds timeout = 10s) {
        // The result tells whether `done` held before the wall-clock limit, which is why the tests
        // wrap the call in ASSERT_TRUE. The pool is drained after each network wait, so file work
        // begun in one frame is finished when the next one runs.
        return vtest::pumpFrames(
            h, done,
            [&](std::chrono::milliseconds d) {
                client->waitForCompletion(d);
                pool.waitIdle();
            },
            timeout);
    }
    static std::string png(int w, int hgt) {
        plat::Image img(w, hgt, plat::PixelFormat::RGBA8);
        // Fills all channels, alpha included, with one value: the tests look at the size and the
        // encoded bytes, not at colours.
        for (auto& b : img.pixels)
            b = 0x80;
        auto enc = plat::encodePng(img);
        return std::string(enc->begin(), enc->end());
    }
};

// Sends back the method and body as the server received them, so that the answer itself proves
// what went out. An empty body leaves just the method and a space.
HttpReply echo(const HttpRequestRecord& r) {
    return HttpReply{200, r.method + " " + r.body, "application/json", {}};
}

} // namespace

TEST_F(TransportLoopbackTest, JsonAndMultipartBodiesGoOutWithTheirContentType) {
    server.route("POST", "/api/tracks", echo);
    // The text/plain entry is there to be overruled: the JSON body goes out as application/json,
    // while `email` and `user-token` pass through unchanged.
    auto headers = std::make_shared<http::HeaderTable>(
        http::HeaderTable{{"email", "a@b.c"}, {"user-token", "t0k"}, {"Content-Type", "text/plain"}});
    VL_HttpRequestFactory::sendPostRequest(server.url("/api/tracks"), "{\"name\":\"Aiguille\"}", collect(),
                                           false, 10, headers);
    ASSERT_TRUE(pump([&] { return answers.size() == 1; }));
    EXPECT_TRUE(answers[0].IsSuccess());
    EXPECT_EQ(answers[0].DataAsText(), "POST {\"name\":\"Aiguille\"}");
    auto rec = server.requests().back();
    EXPECT_EQ(rec.header("Content-Type"), "application/json");
    EXPECT_EQ(rec.header("email"), "a@b.c");
    EXPECT_EQ(rec.header("user-token"), "t0k");

    // Given both a string body and form sections, the request sends the form alone; the search for
    // `ignored` in the received body must come up empty.
    VL_HttpRequestFactory::sendPutRequest(
        server.url("/api/tracks"), "ignored", collect(), false, 10, nullptr,
        std::vector<http::MultipartFormSection>{{"", "IGC-BYTES", "flight.igc", "application/octet-stream"}});
    // Adding the route after the send is early enough: a request starts in a later frame, and none
    // has run since.
    server.route("PUT", "/api/tracks", echo);
    ASSERT_TRUE(pump([&] { return answers.size() == 2; }));
    rec = server.requests().back();
    const std::string type = rec.header("Content-Type");
    // `rfind` with position 0 is a starts-with test. The boundary after the prefix is generated,
    // so its value is not compared.
    ASSERT_EQ(type.rfind("multipart/form-data; boundary=", 0), 0u) << type;
    EXPECT_NE(rec.body.find("filename=\"flight.igc\""), std::string::npos);
    EXPECT_NE(rec.body.find("IGC-BYTES"), std::string::npos);
    EXPECT_EQ(rec.body.find("ignored"), std::string::npos);

    server.route("DELETE", "/api/tracks/1", echo);
    // The form section has to be dropped here: the server must see an empty body although `FORM`
    // was passed in.
    VL_HttpRequestFactory::sendDeleteRequest(server.url("/api/tracks/1"), collect(), false, 10, nullptr,
                                             std::vector<http::MultipartFormSection>{{"f", "FORM", "", ""}});
    ASSERT_TRUE(pump([&] { return answers.size() == 3; }));
    EXPECT_EQ(server.requests().back().body, "") << "DELETE sends no body";
}

TEST_F(TransportLoopbackTest, ImagesAreDecodedCachedAndThenServedFromTheCache) {
    const std::string picture = png(5, 3);
    server.route("GET", "/tiles/7/66/45.png", HttpReply{200, picture, "image/png", {}});
    // Builds a new table for each request, because sending takes the marker out of the table it
    // was given. With a shared table the second GET would no longer ask for a texture.
    auto marked = [] {
        return std::make_shared<http::HeaderTable>(http::HeaderTable{{"decode-as-texture", "true"}});
    };
    const std::string url = server.url("/tiles/7/66/45.png");
    VL_HttpRequestFactory::sendGetRequest(url, collect(), false, 10, marked());
    ASSERT_TRUE(pump([&] { return answers.size() == 1; }));
    ASSERT_TRUE(answers[0].texture());
    EXPECT_EQ(answers[0].texture()->width(), 5);
    EXPECT_EQ(answers[0].DataAsText(), picture);
    EXPECT_FALSE(server.requests().back().hasHeader("decode-as-texture")) << "the marker never goes out";
    // The file is written on the job pool, so the answer may arrive before it exists. Without this
    // wait the second GET could go to the server as well, and the request count at the end would
    // be 2.
    ASSERT_TRUE(pump([&] { return fs::exists(processor->getCachePath(url)); }));

    VL_HttpRequestFactory::sendGetRequest(url, collect(), false, 10, marked());
    ASSERT_TRUE(pump([&] { return answers.size() == 2; }));
    EXPECT_TRUE(answers[1].LoadedFromCache());
    ASSERT_TRUE(answers[1].texture());
    EXPECT_EQ(answers[1].texture()->height(), 3);
    // A texture from the cache comes without its encoded bytes, unlike the first answer, whose
    // text equals the picture. A caller that needs the bytes cannot rely on `Data()` here.
    EXPECT_FALSE(answers[1].Data());
    EXPECT_EQ(server.requestCount(), 1u);
}

// The decode limit belongs to the request and not to the cached file. The same bytes are therefore
// asked for three times: as a general picture, as a tile from the network, and as a tile from the
// file which the first request left in the cache.
TEST_F(TransportLoopbackTest, MapTilesKeepTheirDecodeBudgetOnTheNetworkAndInTheCache) {
    // A real 1-bit picture of 2048 x 2048: a few kilobytes that decode to 16 MiB of RGBA.
    const vtest::ImageBytes oneBit = vtest::oneBitPng(2048, 2048);
    const std::string picture(oneBit.begin(), oneBit.end());
    server.route("GET", "/pictures/big.png", HttpReply{200, picture, "image/png", {}});
    server.route("GET", "/tiles/4/8/5.png", HttpReply{200, picture, "image/png", {}});
    auto send = [&](const std::string& url, bool mapTile) {
        auto headers = std::make_shared<http::HeaderTable>(http::HeaderTable{{"decode-as-texture", "true"}});
        // Creates the request without sending it, because the limits have to be in place before
        // `Send`.
        auto request = VL_HttpRequestFactory::createHttpRequestBasicObject(url, "GET", collect(), false, 10,
                                                                           headers, std::nullopt);
        if (mapTile) request->decodeLimits = http::kMapTileLimits;
        request->Send();
    };
    vtest::LogCapture log;

    // Another picture keeps the general limit, and is cached.
    const std::string pictureUrl = server.url("/pictures/big.png");
    send(pictureUrl, false);
    ASSERT_TRUE(pump([&] { return answers.size() == 1; }));
    ASSERT_TRUE(answers[0].texture());
    EXPECT_EQ(answers[0].texture()->width(), 2048);
    ASSERT_TRUE(pump([&] { return fs::exists(processor->getCachePath(pictureUrl)); }));
    EXPECT_TRUE(log.lines().empty());

    // The same bytes as a map tile: from the network, and from the cache, refused from the header.
    send(server.url("/tiles/4/8/5.png"), true);
    ASSERT_TRUE(pump([&] { return answers.size() == 2; }));
    // A refused decode is not a failed request: the answer still reports success and merely lacks
    // its texture. Callers have to test `texture()` as well as `IsSuccess()`.
    EXPECT_TRUE(answers[1].IsSuccess());
    EXPECT_FALSE(answers[1].texture());
    send(pictureUrl, true);
    ASSERT_TRUE(pump([&] { return answers.size() == 3; }));
    EXPECT_TRUE(answers[2].LoadedFromCache());
    EXPECT_FALSE(answers[2].texture());
    // Three answers but two requests: one for each path, and the last answer came from the cache.
    EXPECT_EQ(server.requestCount(), 2u);

    const std::vector<std::string> lines = log.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("/tiles/4/8/5.png"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("cached image"), std::string::npos) << lines[1];
    for (const std::string& line : lines)
        EXPECT_NE(line.find("beyond the limit"), std::string::npos) << line;
}

TEST_F(TransportLoopbackTest, ATimeoutOnTheSceneClockStopsTheExchange) {
    server.route("GET", "/slow", HttpReply{200, "late", "text/plain", {}});
    server.setFault("GET", "/slow", HttpFault{.delay = 2s}); // cut short when the server stops
    VL_HttpRequestFactory::sendGetRequest(server.url("/slow"), collect(), false, 1);
    // Starts the request at t = 0, the moment from which its timeout of 1 s is counted.
    h.step();
    // Makes sure the exchange is really under way. Otherwise the deadline could pass before the
    // server saw anything, and stopping a running exchange would go untested.
    ASSERT_TRUE(server.waitForRequests(1, 5s));
    t = 1.f;
    h.step();
    EXPECT_TRUE(answers.empty()) << "exactly the timeout is not yet a timeout";
    t = 1.1f; // the server is still sleeping: no wall time is spent waiting for the deadline
    h.step();
    // One frame is enough, with no network wait, because this answer comes from the clock and not
    // from the server.
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].TimedOut());
    EXPECT_EQ(answers[0].StatusCode(), 0);
    EXPECT_EQ(answers[0].Error(), "VL_HTTPRequest TimeOut");
    // The caller has its answer before the client has necessarily let go of the transfer, so this
    // pumps until nothing is in flight. The count is then checked again, since the stopped
    // transfer must not produce a second answer.
    EXPECT_TRUE(pump([&] { return client->inFlight() == 0; })) << "the exchange was stopped";
    EXPECT_EQ(answers.size(), 1u);
}

TEST_F(TransportLoopbackTest, AbortStopsARunningDownload) {
    HttpReply slow;
    // 4u << 20 is 4,194,304 bytes. Sent in chunks with 20 ms between them, the body is still
    // streaming when the abort comes.
    slow.streamBytes = 4u << 20;
    slow.chunkInterval = 20ms;
    slow.contentType = "application/zip";
    server.route("GET", "/area.zip", slow);
    // The timeout of 600 s plays no part, because `t` stays at 0 throughout the test.
    auto r = VL_HttpRequestFactory::sendGetRequest(server.url("/area.zip"), collect(), false, 600);
    h.step();
    // Waits until the body has begun, so that the abort hits a running download and not a request
    // still being set up.
    ASSERT_TRUE(server.waitForStartedStreams(1, 5s));
    r->Abort();
    h.step();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].Aborted());
    EXPECT_EQ(answers[0].Error(), "VL_HTTPRequest Aborted by User");
    // The server's side of the abort: it sees the stream dropped, which shows that the rest is not
    // quietly downloaded after the caller was answered.
    EXPECT_TRUE(server.waitForAbandonedStreams(1, 5s));
    EXPECT_TRUE(pump([&] { return client->inFlight() == 0; }));
    EXPECT_EQ(answers.size(), 1u);
}

TEST_F(TransportLoopbackTest, FailuresAreAnsweredAndLoggedWithSecretsHidden) {
    server.route("GET", "/reset", HttpReply{200, "x", "image/png", {}});
    server.setFault("GET", "/reset", HttpFault{.resetConnection = true});
    server.route("GET", "/tiles/missing.png", HttpReply{404, "no tile", "text/plain", {}});
    VL_HttpRequestFactory::sendGetRequest(server.url("/reset?access_token=SECRET1"), collect());
    VL_HttpRequestFactory::sendGetRequest(server.url("/tiles/missing.png?key=SECRET2"), collect());
    // A header that would split the request is refused before anything goes out.
    VL_HttpRequestFactory::sendGetRequest(
        server.url("/tiles/missing.png"), collect(), false, 10,
        std::make_shared<http::HeaderTable>(http::HeaderTable{{"email", "a\r\nX-Evil: 1"}}));
    ASSERT_TRUE(pump([&] { return answers.size() == 3; }));
    // The three failures may be answered in any order, so the common checks run over all of them.
    // The 404 counts as a failure too, although a complete reply with a body arrived.
    for (const auto& a : answers) {
        EXPECT_FALSE(a.IsSuccess()) << a.ToString();
        ASSERT_TRUE(a.Error());
        EXPECT_FALSE(a.Error()->empty());
    }
    // Finds an answer by part of its URL. The request with the refused header shares its path with
    // the 404 one, and the test for null `Headers` keeps it out.
    auto byPath = [&](std::string_view part) -> const http::VL_HTTPResponse& {
        for (const auto& a : answers)
            if (a.Request()->Url.find(part) != std::string::npos && a.Request()->Headers == nullptr) return a;
        return answers.front();
    };
    // Status 0 stands for no HTTP reply at all, whereas the 404 keeps both its code and its body.
    EXPECT_EQ(byPath("/reset").StatusCode(), 0);
    EXPECT_EQ(byPath("missing.png?key").StatusCode(), 404);
    EXPECT_EQ(byPath("missing.png?key").DataAsText(), "no tile");
    // libcurl may send the reset request a second time on a fresh connection, so count by path.
    std::size_t missingSeen = 0;
    for (const auto& r : server.requests()) {
        EXPECT_FALSE(r.hasHeader("email")) << "the request with the bad header never reached the server";
        if (r.path == "/tiles/missing.png") ++missingSeen;
    }
    // The one hit is the request with `?key=`; a count of 2 would mean that the refused request
    // went out after all.
    EXPECT_EQ(missingSeen, 1u) << "the request with the bad header never reached the server";

    const std::string logs = VL_LogService::Instance()->getLogs();
    // `SECRET` is the common start of both query values, so one search covers both requests.
    EXPECT_EQ(logs.find("SECRET"), std::string::npos) << logs;
    // A log entry reads status, error, URL. Only the parameter's value is masked: `key=SECRET2`
    // becomes `key=***`, and the path and parameter name stay readable for diagnosis.
    EXPECT_NE(logs.find("404 - " + *byPath("missing.png?key").Error() + " - " +
                        server.url("/tiles/missing.png?key=***")),
              std::string::npos)
        << logs;
    EXPECT_NE(logs.find("0 - " + *byPath("/reset").Error() + " - " + server.url("/reset?access_token=***")),
              std::string::npos)
        << logs;
}
