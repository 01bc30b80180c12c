// The older request builder against a loopback server: headers as given, the body request's content
// type, one callback per request with the caller's values whatever the outcome, the platform
// request's own timeout in real seconds, and the self-hiding spinner.
#include "app/SorvinLoadingMessageDisplay.h"
#include "app/ValloraLoadingMessage.h"
#include "app/scenes/LoadingMessageTemplates.h"
#include "engine/core/KaltoSingleton.h"
#include "platform/core/SceneObject.h"
#include "platform/net/WebClient.h"
#include "platform/net/WebRequest.h"
#include "services/SorvinHttpRequestBuilder.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/net/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <any>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace vtest {
namespace {

HttpReply reply(int status, std::string body) {
    HttpReply r;
    r.status = status;
    r.body = std::move(body);
    return r;
}

// One HTTP exchange on a bare socket, keeping the request's header block as it came on the wire
// (the loopback server's record sorts headers by name).
class RawOnceServer {
public:
    // The port is left at 0 so the system picks a free one, and getsockname reads it back for
    // url(). If any of these calls fails, port_ stays 0 and no thread starts, so raw() returns an
    // empty string at once.
    RawOnceServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        // Listening starts before the constructor returns, so a client that connects before the
        // thread reaches accept waits in the backlog instead of being refused.
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), len) != 0 || ::listen(fd_, 1) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            return;
        port_ = ntohs(a.sin_port);
        // The thread appends to raw_ without a lock, so the text may be read from outside only
        // after a join, which raw() does.
        thread_ = std::thread([this] {
            const int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) return;
            char buf[4096];
            // A header block can arrive in several pieces, so reading goes on until the blank line
            // that ends it, or until the peer closes or an error comes. A body is not waited for,
            // which suits the GET sent here.
            while (raw_.find("\r\n\r\n") == std::string::npos) {
                const ssize_t n = ::recv(c, buf, sizeof buf, 0);
                if (n <= 0) break;
                raw_.append(buf, static_cast<std::size_t>(n));
            }
            // Content-Length matches the two bytes of "ok", and Connection: close tells the client
            // not to reuse a socket that is closed right after.
            const std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
            (void)::send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
            ::close(c);
        });
    }
    // On Linux the shutdown wakes a thread still blocked in accept, so the join can end even when
    // no client ever connected. The join itself is needed because destroying a joinable
    // std::thread terminates the program.
    ~RawOnceServer() {
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        if (thread_.joinable()) thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/raw"; }
    // Waits for the exchange to end.
    const std::string& raw() {
        // Blocks until a client has connected and been answered, so call it after a request is
        // known to have run. Once joined, the thread is no longer joinable, and later calls and
        // the destructor skip this step.
        if (thread_.joinable()) thread_.join();
        return raw_;
    }

private:
    int fd_ = -1;
    int port_ = 0;
    std::string raw_;
    std::thread thread_;
};

// What one request's callback reported. The start values mark a callback that did not run: status
// 0 is a real outcome, seen for resets and timeouts, so the status starts at -1.
struct Outcome {
    int calls = 0;
    long status = -1;
    plat::WebRequest::Result result = plat::WebRequest::Result::None;
    bool timedOut = false;
    std::string body;
    std::vector<std::any> data;
};

struct RequestBuilder : ::testing::Test {
    // Members are destroyed in reverse order: the harness goes first, then the client, then the
    // server it talked to.
    LoopbackHttpServer server;
    std::unique_ptr<plat::WebClient> client = std::make_unique<plat::WebClient>();
    SceneHarness harness;
    // Not owned here; the component belongs to the "Services" scene object.
    SorvinHttpRequestBuilder* builder = nullptr;

    void SetUp() override {
        registerLoadingMessageTemplates();
        // The client is a static of the builder class and outlasts any one builder, so TearDown
        // sets it back to null before the fixture destroys the client.
        SorvinHttpRequestBuilder::setWebClient(client.get());
        // Polled in the frame's input phase, as the program's client is.
        client->attachTo(harness.world());
        plat::SceneObject* services = plat::SceneObject::create("Services");
        placeService<SorvinLoadingMessageDisplay>(*services);
        builder = placeService<SorvinHttpRequestBuilder>(*services);
        harness.world().step(0.f);
        server.route("GET", "/ok", reply(200, "fine"));
        server.route("GET", "/missing", reply(404, "nothing here"));
        // The route has a normal answer, but the fault set next resets the connection, so a test
        // that sees "never" as a body has missed the fault.
        server.route("GET", "/reset", reply(200, "never"));
        server.setFault("GET", "/reset", HttpFault{.resetConnection = true});
        server.route("GET", "/slow", reply(200, "late"));
        // Three seconds lies between the two timeouts used on this route, 1 and 1000. Read as
        // seconds, the first expires and the second does not; read as milliseconds, both would
        // expire.
        server.setFault("GET", "/slow", HttpFault{.delay = std::chrono::milliseconds(3000)});
        server.route("POST", "/echo", reply(200, "posted"));
    }
    void TearDown() override {
        client->detach();
        SorvinHttpRequestBuilder::setWebClient(nullptr);
    }

    // The callback keeps a reference to o, so the Outcome must outlive the request and must not
    // move. Counting calls instead of setting a flag lets a test notice a second one.
    SorvinHttpRequestBuilder::DoneCallback record(Outcome& o) {
        return [&o](plat::WebRequest& r, const SorvinHttpRequestBuilder::AdditionalData& d) {
            ++o.calls;
            o.status = r.statusCode();
            o.result = r.result();
            o.timedOut = r.timedOut();
            o.body = r.body();
            o.data = d;
        };
    }
    // Steps the world, then tests the condition, then the deadline, so a condition met in the last
    // frame still counts as success. Steps pass zero game time; the timeout is measured on the
    // steady clock.
    template <typename Pred>
    bool pump(Pred done, std::chrono::milliseconds timeout = std::chrono::seconds(15)) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            harness.world().step(0.f);
            if (done()) return true;
            if (std::chrono::steady_clock::now() >= end) return false;
            // Sleeps for at most 10 ms or until a request completes, which keeps the loop from
            // spinning. The completion is then handled in the next step.
            client->waitForCompletion(std::chrono::milliseconds(10));
        }
    }
    // Header names of the first recorded request whose path matches exactly, or an empty list if
    // there is none.
    std::vector<std::string> headerNames(const std::string& path) {
        for (const auto& r : server.requests())
            if (r.path == path) {
                std::vector<std::string> out;
                for (const auto& [n, v] : r.headers)
                    out.push_back(n);
                return out;
            }
        return {};
    }
};

TEST_F(RequestBuilder, HeadersGoOutInTheTablesOrderAndAnEmptyTableAddsNone) {
    // The order handed to the client (the loopback server's record keeps headers sorted by name).
    auto request = plat::WebRequest::get(server.url("/ok"));
    // The names are deliberately out of alphabetical order: had they been sorted, the result would
    // be X-Alpha, X-Mike, X-Zulu.
    const SorvinHttpRequestBuilder::Headers table{{"X-Zulu", "1"}, {"X-Alpha", "2"}, {"X-Mike", "3"}};
    SorvinHttpRequestBuilder::addHeaderValues(*request, table);
    std::vector<std::string> names;
    for (const auto& h : request->headers())
        names.push_back(h.name);
    EXPECT_EQ(names, (std::vector<std::string>{"X-Zulu", "X-Alpha", "X-Mike"}));
    // The name matches regardless of case, so the count stays at three. The replaced header moves
    // to the end: after this call the values read 1, 3, 4.
    SorvinHttpRequestBuilder::addHeaderValues(*request, {{"x-alpha", "4"}}); // set again: replaced
    ASSERT_EQ(request->headers().size(), 3u);
    EXPECT_EQ(request->headers().back().value, "4");

    server.route("GET", "/plain", reply(200, "a"));
    server.route("GET", "/with", reply(200, "b"));
    Outcome a, b;
    builder->getRequest(server.url("/plain"), {}, record(a), false,
                        SorvinHttpRequestBuilder::STANDARD_TIMEOUT, {});
    builder->getRequest(server.url("/with"), table, record(b), false,
                        SorvinHttpRequestBuilder::STANDARD_TIMEOUT, {});
    ASSERT_TRUE(pump([&] { return a.calls && b.calls; }));
    const auto plain = headerNames("/plain");
    auto with = headerNames("/with");
    for (const char* n : {"X-Zulu", "X-Alpha", "X-Mike"})
        EXPECT_NE(std::find(with.begin(), with.end(), n), with.end()) << n;
    // With the table's own headers removed, the two lists must be equal element by element. The
    // comparison can rely on order because the server's record is sorted by name.
    std::erase_if(with, [](const std::string& n) { return n.starts_with("X-"); });
    EXPECT_EQ(plain, with); // nothing but what the client always sends

    // On the wire, in the table's order.
    RawOnceServer rawServer;
    Outcome c;
    builder->getRequest(rawServer.url(), table, record(c), false, SorvinHttpRequestBuilder::STANDARD_TIMEOUT,
                        {});
    ASSERT_TRUE(pump([&] { return c.calls == 1; }));
    EXPECT_EQ(c.status, 200);
    // Reached only after the callback ran with status 200, so the exchange has taken place and the
    // join inside raw() will end.
    const std::string& wire = rawServer.raw();
    // The line breaks on both sides make each search match a whole header line, not part of a
    // longer name or value.
    const auto zulu = wire.find("\r\nX-Zulu: 1\r\n"), alpha = wire.find("\r\nX-Alpha: 2\r\n"),
               mike = wire.find("\r\nX-Mike: 3\r\n");
    ASSERT_NE(zulu, std::string::npos) << wire;
    ASSERT_NE(alpha, std::string::npos) << wire;
    ASSERT_NE(mike, std::string::npos) << wire;
    EXPECT_LT(zulu, alpha);
    EXPECT_LT(alpha, mike);
}

TEST_F(RequestBuilder, ACallerHeaderReplacesTheBodyRequestsContentType) {
    Outcome json, text;
    builder->httpRequest(server.url("/echo"), R"({"a":"é"})", "POST", {}, record(json), false,
                         SorvinHttpRequestBuilder::SHORT_TIMEOUT, {});
    ASSERT_TRUE(pump([&] { return json.calls == 1; }));
    // Sent after the first request has finished, since both go to /echo and are told apart below
    // by their order of arrival.
    builder->httpRequest(server.url("/echo"), "{}", "POST", {{"content-type", "text/plain"}}, record(text),
                         false, SorvinHttpRequestBuilder::SHORT_TIMEOUT, {});
    ASSERT_TRUE(pump([&] { return text.calls == 1; }));
    const auto posts = server.requests();
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[0].body, R"({"a":"é"})");
    EXPECT_EQ(posts[0].header("Content-Type"), "application/json");
    EXPECT_EQ(posts[1].header("Content-Type"), "text/plain");
    // Looking up the header shows one value, so the entries are counted as well, in either
    // spelling, to show that the default type was replaced and not sent beside the caller's.
    EXPECT_EQ(
        std::count_if(posts[1].headers.begin(), posts[1].headers.end(),
                      [](const auto& h) { return h.first == "Content-Type" || h.first == "content-type"; }),
        1);
}

TEST_F(RequestBuilder, TheCallbackRunsOnceWithItsValuesWhateverTheOutcome) {
    // One request and what its callback must report. A status of 0 means no HTTP answer came; the
    // reset and the timeout then share ConnectionError, and timedOut tells them apart.
    struct Case {
        const char* path;
        int timeout;
        long status;
        plat::WebRequest::Result result;
        bool timedOut;
    };
    using R = plat::WebRequest::Result;
    // All at once, so the two three-second answers overlap.
    const Case cases[] = {
        {"/ok", SorvinHttpRequestBuilder::STANDARD_TIMEOUT, 200, R::Success, false},
        {"/missing", SorvinHttpRequestBuilder::STANDARD_TIMEOUT, 404, R::ProtocolError, false},
        {"/reset", SorvinHttpRequestBuilder::STANDARD_TIMEOUT, 0, R::ConnectionError, false},
        {"/slow", 1, 0, R::ConnectionError, true},
        {"/slow", 1000, 200, R::Success, false},
    };
    // Sized up front and not resized afterwards, because each callback holds a reference to its
    // element.
    std::vector<Outcome> outcomes(std::size(cases));
    // Each request carries its index and path as its own data. The casts fix the stored types:
    // any_cast needs the exact type, so a size_t or a const char* stored here would make the casts
    // below throw.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        builder->getRequest(server.url(cases[i].path), {}, record(outcomes[i]), false, cases[i].timeout,
                            {std::any(static_cast<int>(i)), std::any(std::string(cases[i].path))});
    ASSERT_TRUE(
        pump([&] { return std::all_of(outcomes.begin(), outcomes.end(), [](auto& o) { return o.calls; }); }));
    for (int i = 0; i < 10; ++i) // no second call comes later
        harness.world().step(0.f);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(std::string(cases[i].path) + " " + std::to_string(cases[i].timeout));
        const Outcome& o = outcomes[i];
        EXPECT_EQ(o.calls, 1);
        EXPECT_EQ(o.status, cases[i].status);
        EXPECT_EQ(o.result, cases[i].result);
        EXPECT_EQ(o.timedOut, cases[i].timedOut);
        ASSERT_EQ(o.data.size(), 2u);
        EXPECT_EQ(std::any_cast<int>(o.data[0]), static_cast<int>(i));
        EXPECT_EQ(std::any_cast<std::string>(o.data[1]), cases[i].path);
    }
    // The fifth case is /slow with a timeout of 1000, which waits out the three seconds and gets
    // the real body.
    EXPECT_EQ(outcomes[4].body, "late");
}

TEST_F(RequestBuilder, TheSpinnerShowsWhileTheRequestRunsAndHidesAfter) {
    // The delay keeps the request running while the test looks at the spinner straight after the
    // call; an instant answer could leave too little time.
    server.setFault("GET", "/ok", HttpFault{.delay = std::chrono::milliseconds(300)});
    Outcome o;
    // Starts as true so that the final check fails if the callback does not set it.
    bool shownAtCallback = true;
    builder->getRequest(server.url("/ok"), {},
                        [&](plat::WebRequest& r, const SorvinHttpRequestBuilder::AdditionalData& d) {
                            record(o)(r, d);
                            auto* spinner =
                                SorvinLoadingMessageDisplay::Instance()
                                    ->loadingMessages[SorvinLoadingMessageDisplay::kSpinnerFullScreen]
                                    .get();
                            // Read inside the callback, so a false here shows that the spinner is
                            // hidden before the caller's code runs, not merely by the next frame.
                            shownAtCallback = spinner && spinner->sceneObject().activeSelf();
                        },
                        true, SorvinHttpRequestBuilder::FAST_TIMEOUT, {});
    auto* spinner = SorvinLoadingMessageDisplay::Instance()
                        ->loadingMessages[SorvinLoadingMessageDisplay::kSpinnerFullScreen]
                        .get();
    ASSERT_NE(spinner, nullptr);
    // No frame has run since the call, so the spinner must be shown by getRequest itself.
    EXPECT_TRUE(spinner->sceneObject().activeSelf());
    ASSERT_TRUE(pump([&] { return o.calls == 1; }));
    harness.world().step(0.f);
    EXPECT_FALSE(spinner->sceneObject().activeSelf());
    EXPECT_FALSE(shownAtCallback);
}

TEST_F(RequestBuilder, TheRoutineFormStartsOnlyWhenItsHostRunsIt) {
    Outcome o;
    // Creating the routine sends nothing. Three frames pass with no request at the server, and the
    // work begins once the routine is moved into startRoutine.
    plat::Routine routine = builder->getRequestRoutine(server.url("/ok"), {}, record(o), false,
                                                       SorvinHttpRequestBuilder::STANDARD_TIMEOUT, {});
    for (int i = 0; i < 3; ++i)
        harness.world().step(0.f);
    EXPECT_EQ(server.requestCount(), 0u);
    builder->startRoutine(std::move(routine));
    ASSERT_TRUE(pump([&] { return o.calls == 1; }));
    EXPECT_EQ(o.status, 200);
}

} // namespace
} // namespace vtest
