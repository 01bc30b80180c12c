// WebRequest and WebClient through the real libcurl path against the loopback server.
#include "platform/net/WebClient.h"
#include "platform/core/Core.h"
#include "platform/core/Shutdown.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/TempDataFolder.h"
#include "tests/support/TestFifo.h"
#include "tests/support/net/LoopbackHttpServer.h"
#include "tests/support/net/Pump.h"
#include "tests/support/net/TestCertificates.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

using namespace std::chrono_literals;
using plat::WebRequest;
using Result = plat::WebRequest::Result;
using vtest::HttpFault;
using vtest::HttpReply;
using vtest::HttpRequestRecord;

namespace {

class WebClientTest : public ::testing::Test {
protected:
    void SetUp() override { client->attachTo(h.world()); }

    // Sends and steps frames until the request is done (bounded).
    std::shared_ptr<WebRequest> run(std::shared_ptr<WebRequest> r) {
        client->send(r);
        EXPECT_TRUE(vtest::pumpUntil(h, *client, [&] { return r->isDone(); })) << r->url();
        return r;
    }

    vtest::SceneHarness h;
    vtest::LoopbackHttpServer server;
    // Declared after the server: goes first, so its kept-alive connections close before the stop.
    std::unique_ptr<plat::WebClient> client = std::make_unique<plat::WebClient>();
};

HttpReply echo(const HttpRequestRecord& r) {
    HttpReply a;
    a.body = r.method + " " + r.path + " " + r.body;
    a.contentType = "application/json";
    a.headers = {{"X-Echo", r.method}};
    return a;
}

std::string pattern(std::size_t n) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>((i * 31 + i / 997) & 0xff);
    return s;
}

} // namespace

TEST_F(WebClientTest, EachMethodSendsItsBodyAndHeadersOnTheWire) {
    for (const char* m : {"GET", "POST", "PUT", "DELETE"})
        server.route(m, "/echo", echo);

    struct Case {
        WebRequest::Method method;
        const char* wireMethod;
        std::optional<std::string> body;
        std::string contentType;     // given by the caller
        std::string wireContentType; // seen by the server
    };
    const Case cases[] = {
        {WebRequest::Method::Get, "GET", std::nullopt, "", ""},
        {WebRequest::Method::Post, "POST", R"({"user":{"email":"a@b.c"}})", "application/json",
         "application/json"},
        {WebRequest::Method::Put, "PUT", R"({"data":[]})", "application/json", "application/json"},
        {WebRequest::Method::Put, "PUT", "raw bytes", "", "application/octet-stream"},
        {WebRequest::Method::Delete, "DELETE", std::nullopt, "", ""},
        {WebRequest::Method::Delete, "DELETE", "gone", "text/plain", "text/plain"},
    };
    for (const auto& c : cases) {
        auto r = WebRequest::create(c.method, server.url("/echo?lang=fr&q=a%20b"));
        ASSERT_TRUE(r->setHeader("email", "pilot@example.org"));
        ASSERT_TRUE(r->setHeader("user-token", "T0K3N"));
        if (c.body) r->setBody(*c.body, c.contentType);
        run(r);
        SCOPED_TRACE(c.wireMethod);
        EXPECT_EQ(r->result(), Result::Success);
        EXPECT_EQ(r->statusCode(), 200);
        EXPECT_EQ(r->body(), std::string(c.wireMethod) + " /echo " + c.body.value_or(""));
        EXPECT_EQ(r->responseHeader("x-echo").value_or(""), c.wireMethod);
        EXPECT_EQ(r->responseHeader("CONTENT-TYPE").value_or(""), "application/json");

        auto rec = server.requests().back();
        EXPECT_EQ(rec.method, c.wireMethod);
        EXPECT_EQ(rec.param("q"), "a b");
        EXPECT_EQ(rec.param("lang"), "fr");
        EXPECT_EQ(rec.body, c.body.value_or(""));
        EXPECT_EQ(rec.header("email"), "pilot@example.org");
        EXPECT_EQ(rec.header("user-token"), "T0K3N");
        EXPECT_EQ(rec.header("Content-Type"), c.wireContentType);
        EXPECT_FALSE(rec.hasHeader("Expect")); // no 100-continue round trip
    }
    EXPECT_EQ(server.requestCount(), std::size(cases));
}

TEST_F(WebClientTest, FormsGoOutUrlEncodedOrMultipartWithTheirOwnContentType) {
    server.route("POST", "/form", echo);
    server.route("PUT", "/form", echo);

    auto enc = WebRequest::create(WebRequest::Method::Post, server.url("/form"));
    enc->setHeader("Content-Type", "application/json"); // replaced by the form's type
    enc->setUrlEncodedForm({{"name", "Saint-Gervais Les Bains"}, {"a&b", "1=2"}, {"utf8", "\xc3\xa9"}});
    run(enc);
    auto rec = server.requests().back();
    EXPECT_EQ(rec.header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(rec.body, "name=Saint-Gervais%20Les%20Bains&a%26b=1%3D2&utf8=%C3%A9");

    auto mp = WebRequest::create(WebRequest::Method::Put, server.url("/form"));
    mp->setHeader("Content-Type", "text/plain");
    const std::string jpeg = std::string("\xff\xd8\xff\xe0", 4) + std::string(300, '\0') + "\xff\xd9";
    mp->setMultipartForm(
        {{"user[firstname]", "Élodie", "", ""}, {"", jpeg, "user[avatar]", "application/octet-stream"}});
    run(mp);
    EXPECT_EQ(mp->result(), Result::Success) << mp->statusCode() << " " << mp->error() << " " << mp->body();
    rec = server.requests().back();
    const std::string type = rec.header("Content-Type");
    ASSERT_EQ(type.rfind("multipart/form-data; boundary=", 0), 0u) << type;
    const std::string boundary = type.substr(type.find('=') + 1);
    EXPECT_EQ(rec.body.rfind("--" + boundary + "\r\n", 0), 0u);
    EXPECT_NE(rec.body.find("Content-Disposition: form-data; name=\"user[firstname]\"\r\n\r\nÉlodie\r\n"),
              std::string::npos);
    // The file section carries no name parameter, only the file name, and its bytes unchanged.
    EXPECT_NE(rec.body.find("Content-Disposition: form-data; filename=\"user[avatar]\"\r\n"
                            "Content-Type: application/octet-stream\r\n\r\n" +
                            jpeg + "\r\n--" + boundary + "--"),
              std::string::npos);
}

TEST_F(WebClientTest, StatusAnswersKeepTheirBodyAndHeaders) {
    struct Case {
        int status;
        std::string body;
        Result result;
        std::string error;
    };
    const Case cases[] = {
        {200, "{\"ok\":true}", Result::Success, ""},
        {204, "", Result::Success, ""},
        {404, "{\"error\":\"no such track\"}", Result::ProtocolError, "HTTP/1.1 404 Not Found"},
        {500, "boom", Result::ProtocolError, "HTTP/1.1 500 Internal Server Error"},
    };
    for (const auto& c : cases) {
        HttpReply a;
        a.status = c.status;
        a.body = c.body;
        a.contentType = "application/json";
        a.headers = {{"X-Request-Id", std::to_string(c.status)}};
        const std::string path = "/status/" + std::to_string(c.status);
        server.route("GET", path, a);
        auto r = run(WebRequest::get(server.url(path)));
        SCOPED_TRACE(c.status);
        EXPECT_EQ(r->statusCode(), c.status);
        EXPECT_EQ(r->result(), c.result);
        EXPECT_EQ(r->isSuccess(), c.result == Result::Success);
        EXPECT_EQ(r->error(), c.error);
        EXPECT_EQ(r->body(), c.body);
        EXPECT_EQ(r->responseHeader("x-request-id").value_or(""), std::to_string(c.status));
        EXPECT_FALSE(r->timedOut());
        EXPECT_FALSE(r->aborted());
    }
}

TEST_F(WebClientTest, RedirectsAreFollowedAndOnlyTheLastAnswerCounts) {
    HttpReply moved;
    moved.status = 302;
    moved.headers = {{"Location", "/final"}, {"X-Hop", "first"}};
    server.route("GET", "/old", moved);
    server.route("GET", "/final", HttpReply{200, "here", "text/plain", {{"X-Hop", "last"}}});
    auto r = run(WebRequest::get(server.url("/old")));
    EXPECT_EQ(r->result(), Result::Success);
    EXPECT_EQ(r->statusCode(), 200);
    EXPECT_EQ(r->body(), "here");
    EXPECT_EQ(r->responseHeader("X-Hop").value_or(""), "last");
    EXPECT_EQ(server.requestCount(), 2u);
}

TEST_F(WebClientTest, FaultsBecomeErrorValues) {
    const std::string body(10000, 'b');
    server.route("GET", "/reset", HttpReply{200, body, "image/png", {}});
    server.setFault("GET", "/reset", HttpFault{.resetConnection = true});
    server.route("GET", "/truncated", HttpReply{200, body, "image/png", {}});
    server.setFault("GET", "/truncated", HttpFault{.truncateBody = true});
    server.route("GET", "/empty", HttpReply{200, body, "image/png", {}});
    server.setFault("GET", "/empty", HttpFault{.emptyBody = true});
    server.route("GET", "/wrongtype", HttpReply{200, "<html>", "application/json", {}});
    server.setFault("GET", "/wrongtype", HttpFault{.status = 203, .contentType = "text/html"});

    auto reset = run(WebRequest::get(server.url("/reset")));
    EXPECT_EQ(reset->result(), Result::ConnectionError);
    EXPECT_EQ(reset->statusCode(), 0);
    EXPECT_NE(reset->error().find("reset"), std::string::npos) << reset->error();

    auto truncated = run(WebRequest::get(server.url("/truncated")));
    EXPECT_EQ(truncated->result(), Result::ConnectionError);
    EXPECT_EQ(truncated->statusCode(), 200); // the headers came
    EXPECT_EQ(truncated->body(), body.substr(0, body.size() / 2));
    EXPECT_FALSE(truncated->error().empty());

    auto empty = run(WebRequest::get(server.url("/empty")));
    EXPECT_EQ(empty->result(), Result::Success);
    EXPECT_TRUE(empty->body().empty());
    EXPECT_EQ(empty->responseHeader("Content-Type").value_or(""), "image/png");

    auto wrong = run(WebRequest::get(server.url("/wrongtype")));
    EXPECT_EQ(wrong->result(), Result::Success);
    EXPECT_EQ(wrong->statusCode(), 203);
    EXPECT_EQ(wrong->responseHeader("content-type").value_or(""), "text/html");
    EXPECT_EQ(wrong->body(), "<html>");
}

TEST_F(WebClientTest, ServerSlowerThanTheBackstopTimesOut) {
    server.route("GET", "/slow", HttpReply{200, "late", "text/plain", {}});
    server.setFault("GET", "/slow", HttpFault{.delay = 5s}); // cut short when the server stops
    auto r = WebRequest::get(server.url("/slow"));
    r->setTimeout(0.3);
    run(r);
    EXPECT_EQ(r->result(), Result::ConnectionError);
    EXPECT_TRUE(r->timedOut());
    EXPECT_EQ(r->statusCode(), 0);
    EXPECT_TRUE(r->body().empty());
    EXPECT_FALSE(r->error().empty());
}

TEST_F(WebClientTest, AbortStopsARunningDownloadAndAnswersOnce) {
    HttpReply slow;
    slow.streamBytes = 5u << 20;
    slow.chunkInterval = 20ms; // about 6 s for the whole body: the abort comes long before
    slow.contentType = "application/zip";
    server.route("GET", "/package.zip", slow);

    int calls = 0;
    auto r = WebRequest::get(server.url("/package.zip"));
    r->onComplete([&](WebRequest& done) {
        ++calls;
        EXPECT_TRUE(plat::isMainThread());
        EXPECT_EQ(done.result(), Result::Aborted);
    });
    client->send(r);
    ASSERT_TRUE(server.waitForStartedStreams(1, 5s));
    h.step(3);
    EXPECT_FALSE(r->isDone());
    r->abort();
    EXPECT_FALSE(r->isDone()); // the outcome comes with the next poll, never inside abort()
    ASSERT_TRUE(vtest::pumpUntil(h, *client, [&] { return r->isDone(); }));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(r->aborted());
    EXPECT_EQ(r->result(), Result::Aborted);
    EXPECT_EQ(r->statusCode(), 0);
    EXPECT_TRUE(r->body().empty());
    // The transfer really stopped: the server saw its client go away.
    EXPECT_TRUE(server.waitForAbandonedStreams(1, 5s));
    h.step(5);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(client->inFlight(), 0u);
}

TEST_F(WebClientTest, AbortBeforeOrRightAfterSendingAnswersAbortedOnce) {
    server.route("POST", "/tracks.json", HttpReply{201, "{}", "application/json", {}});

    // Aborted before sending: it never goes out.
    auto never = WebRequest::post(server.url("/tracks.json"), "{}", "application/json");
    int neverCalls = 0;
    never->onComplete([&](WebRequest&) { ++neverCalls; });
    never->abort();
    client->send(never);
    // Aborted while still queued for the network thread.
    auto queued = WebRequest::post(server.url("/tracks.json"), "{}", "application/json");
    int queuedCalls = 0;
    queued->onComplete([&](WebRequest&) { ++queuedCalls; });
    client->send(queued);
    queued->abort();

    // A request sent afterwards shows that the earlier ones have had their chance to go out.
    auto after = run(WebRequest::post(server.url("/tracks.json"), "{}", "application/json"));
    ASSERT_TRUE(vtest::pumpUntil(h, *client, [&] { return never->isDone() && queued->isDone(); }));
    h.step(2);
    EXPECT_EQ(after->statusCode(), 201);
    EXPECT_EQ(neverCalls, 1);
    EXPECT_EQ(queuedCalls, 1);
    EXPECT_EQ(never->result(), Result::Aborted);
    EXPECT_EQ(queued->result(), Result::Aborted);
    EXPECT_EQ(queued->statusCode(), 0);
    // The one aborted before sending never reached the server; the other one may have.
    EXPECT_LE(server.requestCount(), 2u);
}

TEST_F(WebClientTest, AtQuitRequestsInFlightEndAbortedWithTheirCallbacksBeforeTheWorldGoes) {
    server.route("GET", "/slow", HttpReply{200, "late", "text/plain", {}});
    server.setFault("GET", "/slow", HttpFault{.delay = 30s}); // longer than the test may wait
    struct Seen {
        int calls = 0;
        Result result = Result::None;
        bool duringCompletions = false;
    };
    std::map<std::string, Seen> seen;
    std::vector<std::shared_ptr<WebRequest>> requests;
    std::shared_ptr<WebRequest> retry;
    auto watch = [&](std::shared_ptr<WebRequest> r, const std::string& name) {
        r->onComplete([&, name](WebRequest& done) {
            Seen& s = seen[name];
            ++s.calls;
            s.result = done.result();
            s.duringCompletions = plat::Shutdown::reached(plat::ShutdownStage::LastCompletions) &&
                                  !plat::Shutdown::reached(plat::ShutdownStage::FlushFiles);
            // A callback that tries again while the program quits: nothing more goes out.
            if (name == "0" && !retry) {
                retry = WebRequest::get(server.url("/slow"));
                retry->onComplete([&](WebRequest& again) {
                    Seen& retried = seen["retry"];
                    ++retried.calls;
                    retried.result = again.result();
                    retried.duringCompletions = plat::Shutdown::reached(plat::ShutdownStage::LastCompletions);
                });
                client->send(retry);
            }
        });
        requests.push_back(r);
        client->send(r);
    };
    for (int i = 0; i < 5; ++i)
        watch(WebRequest::get(server.url("/slow")), std::to_string(i));
    ASSERT_TRUE(server.waitForRequests(5, 5s)); // all five wait in the server
    h.step();

    plat::Shutdown::run(h.world());
    ASSERT_EQ(seen.size(), 6u);
    for (const auto& [name, s] : seen) {
        EXPECT_EQ(s.calls, 1) << name;
        EXPECT_EQ(s.result, Result::Aborted) << name;
        EXPECT_TRUE(s.duringCompletions) << name;
    }
    EXPECT_EQ(client->inFlight(), 0u);
    EXPECT_EQ(server.requestCount(), 5u) << "the retry never went out";
    // Sent after the quit: refused the same way.
    auto late = WebRequest::get(server.url("/slow"));
    int lateCalls = 0;
    late->onComplete([&](WebRequest&) { ++lateCalls; });
    client->send(late);
    EXPECT_EQ(client->poll(), 1u);
    EXPECT_EQ(lateCalls, 1);
    EXPECT_EQ(late->result(), Result::Aborted);
    plat::Shutdown::resetForTests();
}

TEST(WebClientShutdown, AClientMayOutliveTheWorldItWasAttachedToOnceTheShutdownRan) {
    auto client = std::make_unique<plat::WebClient>();
    {
        vtest::SceneHarness h;
        client->attachTo(h.world());
        plat::Shutdown::run(h.world());
    }
    client.reset(); // would unhook itself from the world that is gone, without the shutdown's detach
    plat::Shutdown::resetForTests();
}

TEST_F(WebClientTest, FiveMegabyteBodiesArriveAndLeaveIntact) {
    const std::string big = pattern(5u << 20);
    server.route("GET", "/big.bin", HttpReply{200, big, "application/octet-stream", {}});
    server.route("PUT", "/upload", [](const HttpRequestRecord& r) {
        return HttpReply{200, std::to_string(r.body.size()), "text/plain", {}};
    });
    auto down = run(WebRequest::get(server.url("/big.bin")));
    EXPECT_EQ(down->result(), Result::Success);
    EXPECT_EQ(down->body().size(), big.size());
    EXPECT_TRUE(down->body() == big);

    auto up = run(WebRequest::put(server.url("/upload"), big, "application/octet-stream"));
    EXPECT_EQ(up->body(), std::to_string(big.size()));
    EXPECT_TRUE(server.requests().back().body == big);
}

TEST_F(WebClientTest, AnswerLargerThanTheCapFails) {
    server.route("GET", "/big", HttpReply{200, std::string(5000, 'z'), "text/plain", {}});
    auto r = WebRequest::get(server.url("/big"));
    r->setMaxResponseBytes(1000);
    run(r);
    EXPECT_EQ(r->result(), Result::ConnectionError);
    EXPECT_NE(r->error().find("larger than 1000"), std::string::npos) << r->error();
}

TEST_F(WebClientTest, TwentyConcurrentRequestsEachCompleteOnceOnTheMainThread) {
    constexpr int kCount = 20;
    // Every handler holds its answer until all twenty are in progress at once, then they race.
    server.route("GET", "/tiles/*", [this](const HttpRequestRecord& r) {
        server.waitForPeakConcurrent(kCount, 5s);
        return HttpReply{200, "tile " + r.path, "image/png", {}};
    });
    const auto mainThread = std::this_thread::get_id();
    std::map<std::uint64_t, int> calls;
    std::vector<std::uint64_t> order;
    std::vector<std::shared_ptr<WebRequest>> reqs;
    for (int i = 0; i < kCount; ++i) {
        auto r = WebRequest::get(server.url("/tiles/12/" + std::to_string(2100 + i) + "/1460.png"));
        r->onComplete([&, i](WebRequest& done) {
            EXPECT_EQ(std::this_thread::get_id(), mainThread);
            EXPECT_TRUE(h.world().inFrame());
            EXPECT_EQ(done.body(), "tile /tiles/12/" + std::to_string(2100 + i) + "/1460.png");
            ++calls[done.id()];
            order.push_back(done.id());
        });
        reqs.push_back(client->send(r));
    }
    ASSERT_TRUE(vtest::pumpUntil(h, *client, [&] { return order.size() == kCount; }));
    h.step(3);
    EXPECT_EQ(server.peakConcurrent(), kCount);
    EXPECT_EQ(calls.size(), std::size_t(kCount));
    for (const auto& r : reqs) {
        EXPECT_EQ(calls[r->id()], 1);
        EXPECT_EQ(r->result(), Result::Success);
    }
    EXPECT_EQ(client->inFlight(), 0u);
    EXPECT_FALSE(server.limitExceeded());
}

TEST_F(WebClientTest, OutcomesChangeOnlyInsideTheFramePoll) {
    server.route("GET", "/ping", HttpReply{200, "pong", "text/plain", {}});
    auto r = client->send(WebRequest::get(server.url("/ping")));
    ASSERT_TRUE(client->waitForCompletion(5s)); // arrived on the network side...
    EXPECT_FALSE(r->isDone());                  // ...but the main thread has not polled yet
    EXPECT_EQ(r->state(), WebRequest::State::Sent);
    h.step();
    EXPECT_TRUE(r->isDone());
    EXPECT_EQ(r->body(), "pong");
}

namespace {
struct Downloader : plat::Component {
    plat::WebClient* client = nullptr;
    std::string url;
    std::string got;
    std::int64_t resumedFrame = -1;
    void start() override {
        startRoutine([](Downloader* self) -> plat::Routine {
            auto r = self->client->send(plat::WebRequest::get(self->url));
            co_await plat::untilDone(r);
            self->got = r->body();
            self->resumedFrame = plat::world().time().frameCount;
        }(this));
    }
};
} // namespace

TEST_F(WebClientTest, ARoutineAwaitsARequest) {
    server.route("GET", "/data.json", HttpReply{200, "[1,2]", "application/json", {}});
    auto* d = plat::SceneObject::create("downloader")->addComponent<Downloader>();
    d->client = client.get();
    d->url = server.url("/data.json");
    ASSERT_TRUE(vtest::pumpUntil(h, *client, [&] { return d->resumedFrame >= 0; }));
    EXPECT_EQ(d->got, "[1,2]");
}

TEST_F(WebClientTest, FileUrlsAreReadDirectlyWithSpacesInTheirPath) {
    vtest::TempDataFolder data;
    const auto dir = data.path() / "downloaded" / "Saint-Gervais Les Bains 74" / "terrain" / "10" / "533";
    std::filesystem::create_directories(dir);
    const std::string tif = pattern(4096);
    std::ofstream(dir / "366.tif", std::ios::binary) << tif;
    const auto odd = data.path() / "downloaded" / "Area 100%" / "a#b.png";
    std::filesystem::create_directories(odd.parent_path());
    std::ofstream(odd, std::ios::binary) << "png";

    auto raw = run(WebRequest::get("file://" + (dir / "366.tif").string()));
    EXPECT_EQ(raw->result(), Result::Success);
    EXPECT_EQ(raw->statusCode(), 200);
    EXPECT_TRUE(raw->body() == tif);
    EXPECT_FALSE(raw->responseHeader("Content-Type")); // never taken for a cacheable image

    std::string encoded = "file://" + (dir / "366.tif").string();
    for (std::size_t p; (p = encoded.find(' ')) != std::string::npos;)
        encoded.replace(p, 1, "%20");
    EXPECT_TRUE(run(WebRequest::get(encoded))->body() == tif);

    EXPECT_EQ(run(WebRequest::get("file://" + odd.string()))->body(), "png");

    auto missing = run(WebRequest::get("file://" + (dir / "367.tif").string()));
    EXPECT_EQ(missing->result(), Result::ConnectionError);
    EXPECT_EQ(missing->statusCode(), 0);
    EXPECT_FALSE(missing->error().empty());

    vtest::TestFifo fifo(dir / "368.tif");
    {
        vtest::TestFifo::Guard guard(fifo, 5s); // a reader that waits on it is let go
        auto pipe = run(WebRequest::get("file://" + fifo.path().string()));
        EXPECT_FALSE(guard.fired()) << "the file reader waited on a pipe";
        EXPECT_EQ(pipe->result(), Result::ConnectionError);
        EXPECT_NE(pipe->error().find("pipe"), std::string::npos) << pipe->error();
    }

    auto post = run(WebRequest::post("file://" + (dir / "366.tif").string(), "x", "text/plain"));
    EXPECT_EQ(post->result(), Result::ConnectionError);
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(WebClientTest, RequestsThatCannotGoOutFailWithoutReachingTheServer) {
    server.route("GET", "/ok", HttpReply{200, "ok", "text/plain", {}});
    auto injected = WebRequest::get(server.url("/ok"));
    EXPECT_FALSE(injected->setHeader("X-Note", "a\r\nX-Injected: yes"));
    EXPECT_FALSE(injected->setHeader("Bad Name", "v"));
    EXPECT_FALSE(injected->setHeader("X-Nul", std::string("a\0b", 3)));
    auto getWithBody = WebRequest::get(server.url("/ok"));
    getWithBody->setBody("x");
    auto ftp = WebRequest::get("ftp://127.0.0.1/x");
    for (auto& r : {injected, getWithBody, ftp}) {
        run(r);
        EXPECT_EQ(r->result(), Result::ConnectionError) << r->url();
        EXPECT_FALSE(r->error().empty());
    }
    EXPECT_NE(injected->error().find("header"), std::string::npos);
    auto ok = run(WebRequest::get(server.url("/ok")));
    EXPECT_EQ(ok->body(), "ok");
    ASSERT_EQ(server.requestCount(), 1u);
    EXPECT_FALSE(server.requests()[0].hasHeader("X-Injected"));
}

TEST_F(WebClientTest, ConnectionRefusedIsAConnectionError) {
    int port = 0;
    {
        vtest::LoopbackHttpServer gone;
        port = gone.port();
    }
    auto r = run(WebRequest::get("http://127.0.0.1:" + std::to_string(port) + "/x"));
    EXPECT_EQ(r->result(), Result::ConnectionError);
    EXPECT_EQ(r->statusCode(), 0);
    EXPECT_FALSE(r->error().empty());
}

TEST_F(WebClientTest, LoggedUrlsHideTheirSecrets) {
    vtest::LogCapture log;
    plat::setLogLevel(plat::LogLevel::Debug);
    int port = 0;
    {
        vtest::LoopbackHttpServer gone;
        port = gone.port();
    }
    run(WebRequest::get("http://127.0.0.1:" + std::to_string(port) +
                        "/v4/streets/1/2/3.jpg?access_token=pk.SECRET123&lang=fr"));
    auto bad = WebRequest::get(server.url("/x?key=SECRETKEY9"));
    bad->setHeader("user-token", "b4dv4lue\nX: y");
    plat::setLogLevel(plat::LogLevel::Info);
    ASSERT_FALSE(log.lines().empty());
    for (const auto& l : log.lines()) {
        EXPECT_EQ(l.find("SECRET"), std::string::npos) << l;
        EXPECT_EQ(l.find("b4dv4lue"), std::string::npos) << l;
    }
    EXPECT_TRUE(log.contains("access_token=***&lang=fr"));
}

// ---------------------------------------------------------------------------------------------

class WebClientTlsTest : public ::testing::Test {
protected:
    vtest::TempDataFolder folder;
    vtest::TestCertificates good =
        vtest::TestCertificates::create(folder.path(), "good", {"localhost"}, {"127.0.0.1"});
    vtest::TestCertificates otherName =
        vtest::TestCertificates::create(folder.path(), "other", {"other.test"}, {});
    vtest::SceneHarness h;
};

TEST_F(WebClientTlsTest, CertificateAndHostNameAreChecked) {
    vtest::LoopbackHttpServer goodServer({.certFile = good.certFile, .keyFile = good.keyFile});
    // Its certificate names "other.test" while the client connects to 127.0.0.1.
    vtest::LoopbackHttpServer wrongName({.certFile = otherName.certFile, .keyFile = otherName.keyFile});
    goodServer.route("GET", "/secure", HttpReply{200, "trusted", "text/plain", {}});
    wrongName.route("GET", "/secure", HttpReply{200, "trusted", "text/plain", {}});

    auto fetch = [&](plat::WebClient& c, std::shared_ptr<WebRequest> r) {
        c.send(r);
        EXPECT_TRUE(vtest::pumpUntil(h, c, [&] { return r->isDone(); }));
        return r;
    };
    {
        plat::WebClient trustsGood({.caFile = good.caFile});
        trustsGood.attachTo(h.world());
        auto ok = fetch(trustsGood, WebRequest::get(goodServer.url("/secure")));
        EXPECT_EQ(ok->result(), Result::Success) << ok->error();
        EXPECT_EQ(ok->body(), "trusted");
        auto unknownCa = fetch(trustsGood, WebRequest::get(wrongName.url("/secure")));
        EXPECT_EQ(unknownCa->result(), Result::ConnectionError);
        EXPECT_NE(unknownCa->error().find("certificate"), std::string::npos) << unknownCa->error();
    }
    {
        plat::WebClient trustsOther({.caFile = otherName.caFile});
        trustsOther.attachTo(h.world());
        auto mismatch = fetch(trustsOther, WebRequest::get(wrongName.url("/secure")));
        EXPECT_EQ(mismatch->result(), Result::ConnectionError);
        EXPECT_EQ(mismatch->statusCode(), 0);
        EXPECT_NE(mismatch->error().find("127.0.0.1"), std::string::npos) << mismatch->error();
    }
    {
        plat::WebClient systemOnly;
        systemOnly.attachTo(h.world());
        auto untrusted = fetch(systemOnly, WebRequest::get(goodServer.url("/secure")));
        EXPECT_EQ(untrusted->result(), Result::ConnectionError);
        EXPECT_NE(untrusted->error().find("certificate"), std::string::npos) << untrusted->error();
        // A CA file given to one request trusts it for that request.
        auto perRequest = WebRequest::get(goodServer.url("/secure"));
        perRequest->setCaFile(good.caFile.string());
        EXPECT_EQ(fetch(systemOnly, perRequest)->result(), Result::Success) << perRequest->error();
    }
    EXPECT_EQ(goodServer.requestCount(), 2u); // the two trusted fetches only
    EXPECT_EQ(wrongName.requestCount(), 0u);
}

TEST_F(WebClientTlsTest, ACaFileThatIsAPipeFallsBackToTheSystemStoreWithOneLogLine) {
    vtest::LoopbackHttpServer goodServer({.certFile = good.certFile, .keyFile = good.keyFile});
    goodServer.route("GET", "/secure", HttpReply{200, "trusted", "text/plain", {}});
    vtest::TestFifo fifo(folder.path() / "extra-ca.pem");
    vtest::LogCapture log;
    {
        plat::WebClient client({.caFile = fifo.path().string()});
        client.attachTo(h.world());
        for (int i = 0; i < 3; ++i) {
            auto r = WebRequest::get(goodServer.url("/secure"));
            if (i == 2) r->setCaFile(fifo.path().string()); // given to one request: the same
            client.send(r);
            // libcurl opening the pipe itself waited for ever; let it go so the test can end.
            const bool done = vtest::pumpUntil(
                h, client, [&] { return r->isDone(); }, 5s);
            EXPECT_TRUE(done) << "the transfer waited on the pipe";
            while (!vtest::pumpUntil(
                h, client, [&] { return r->isDone(); }, 100ms))
                fifo.release();
            // Only the system store was trusted, which does not know the test CA.
            EXPECT_EQ(r->result(), Result::ConnectionError);
            EXPECT_NE(r->error().find("certificate"), std::string::npos) << r->error();
        }
    }
    std::size_t said = 0;
    for (const auto& l : log.lines())
        said += l.find("Trusted certificates not used") != std::string::npos &&
                l.find("extra-ca.pem") != std::string::npos && l.find("pipe") != std::string::npos;
    EXPECT_EQ(said, 1u);
    EXPECT_EQ(goodServer.requestCount(), 0u);
}
