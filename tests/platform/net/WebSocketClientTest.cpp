// WebSocketClient against the loopback websocket server, plain and TLS.
#include "platform/net/WebSocketClient.h"
#include "platform/core/Core.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/TempDataFolder.h"
#include "tests/support/TestFifo.h"
#include "tests/support/net/LoopbackWebSocketServer.h"
#include "tests/support/net/Pump.h"
#include "tests/support/net/TestCertificates.h"

#include <gtest/gtest.h>

#include <thread>
#include <tuple>

using namespace std::chrono_literals;
using plat::WebSocketClient;
using State = plat::WebSocketClient::State;

namespace {

// What the handlers saw, in order, with the thread and frame state they ran in.
struct Recorder {
    // One entry for each handler call: "open", "message <text>", "error" or "close <code>", with
    // the close reason after the code if there is one. Tests compare the whole list, so the order
    // of calls is checked too. The text of an error is left out here and is read through
    // lastError() instead.
    std::vector<std::string> events;
    // Both flags are only ever raised, so one handler call on the wrong thread or outside a frame
    // stays visible to the end of the test, even after events is cleared.
    bool offMainThread = false;
    bool outsideFrame = false;

    // Each handler holds a copy of note, which keeps a pointer to this recorder and a reference to
    // the world. Both must still exist whenever the client calls a handler.
    void attach(WebSocketClient& c, plat::World& w) {
        auto note = [this, &w](std::string e) {
            if (!plat::isMainThread()) offMainThread = true;
            if (!w.inFrame()) outsideFrame = true;
            events.push_back(std::move(e));
        };
        c.onOpen = [note] { note("open"); };
        c.onMessage = [note](const std::string& m) { note("message " + m); };
        c.onError = [note](const std::string&) { note("error"); };
        c.onClose = [note](int code, const std::string& reason) {
            // An empty reason adds no trailing space, so a plain close reads "close 1000" and one
            // with a reason reads "close 4001 going away for maintenance".
            note("close " + std::to_string(code) + (reason.empty() ? "" : " " + reason));
        };
    }
    // Matches a whole entry, not a prefix: has("message") does not find "message queued".
    bool has(const std::string& e) const {
        return std::find(events.begin(), events.end(), e) != events.end();
    }
};

// The identifier is itself JSON carried inside a JSON string, hence the escaped quotes. The reply
// function compares the full text, so any change in spacing or escaping ends the confirmation.
const std::string kSubscribe = R"({"command":"subscribe","identifier":"{\"channel\":\"LiveChannel\"}"})";
const std::string kConfirm =
    R"({"identifier":"{\"channel\":\"LiveChannel\"}","type":"confirm_subscription"})";

class WebSocketClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Exactly kSubscribe is answered, with one kConfirm; any other text gives an empty list of
        // replies.
        server.setReply([](const std::string& m) {
            return m == kSubscribe ? std::vector<std::string>{kConfirm} : std::vector<std::string>{};
        });
        rec.attach(client, h.world());
        client.attachTo(h.world());
    }

    // Handlers run from the world's frames, so a test can't just sleep until something happens; it
    // has to keep the harness going until done() holds. A false result means the condition was not
    // reached, which is why callers assert on it.
    bool pump(const std::function<bool()>& done) { return vtest::pumpUntil(h, client, done); }

    // Members are destroyed in reverse order, so the client goes before the server it talks to and
    // the world it is attached to.
    vtest::SceneHarness h;
    vtest::LoopbackWebSocketServer server;
    WebSocketClient client;
    Recorder rec;
};

} // namespace

TEST_F(WebSocketClientTest, RoundTripWithMessagesDispatchedOnTheMainThread) {
    // True means only that the attempt has begun. The state is still Connecting on the next line,
    // and the outcome arrives through later frames.
    ASSERT_TRUE(client.connect(server.url("/cable?lang=fr")));
    EXPECT_EQ(client.state(), State::Connecting);
    EXPECT_FALSE(client.send("too early")); // not open yet: nothing is sent
    ASSERT_TRUE(pump([&] { return client.state() == State::Open; })) << client.lastError();
    ASSERT_TRUE(server.waitForSessions(1, 5s)); // the server side finishes its accept on its own thread
    // The query string is part of the request target and has to reach the server unchanged.
    EXPECT_EQ(server.targets(), std::vector<std::string>{"/cable?lang=fr"});

    ASSERT_TRUE(client.send(kSubscribe));
    ASSERT_TRUE(pump([&] { return rec.has("message " + kConfirm); }));
    server.push(R"({"message":{"lat":45.84,"lng":6.21}})");
    server.push(R"({"message":{"lat":45.85,"lng":6.22}})");
    // Four entries: the open, the confirmation and the two pushed messages.
    ASSERT_TRUE(pump([&] { return rec.events.size() >= 4; }));

    // Arrivals wait in the queue until the frame's poll runs.
    server.push("queued");
    // Returns once an event has arrived but runs no handler, so the count is still 4 afterwards
    // and one step makes it 5. Without this wait the count of 4 would prove nothing, as the
    // message might still be on its way, and the step could find an empty queue.
    ASSERT_TRUE(client.waitForEvent(5s));
    EXPECT_EQ(rec.events.size(), 4u);
    h.step();
    ASSERT_EQ(rec.events.size(), 5u);

    client.close();
    // close() only starts the closing; Closed and the "close 1000" entry come once later frames
    // have run.
    EXPECT_EQ(client.state(), State::Closing);
    ASSERT_TRUE(pump([&] { return client.state() == State::Closed; }));
    const std::vector<std::string> expected = {
        "open",
        "message " + kConfirm,
        R"(message {"message":{"lat":45.84,"lng":6.21}})",
        R"(message {"message":{"lat":45.85,"lng":6.22}})",
        "message queued",
        "close 1000",
    };
    EXPECT_EQ(rec.events, expected);
    EXPECT_FALSE(rec.offMainThread);
    EXPECT_FALSE(rec.outsideFrame);
    EXPECT_EQ(client.closeCode(), 1000);
    EXPECT_TRUE(client.lastError().empty());
    // The text refused while connecting was dropped, not kept back for later: the server saw the
    // subscription alone.
    EXPECT_EQ(server.received(), std::vector<std::string>{kSubscribe});
    EXPECT_TRUE(server.waitForSessions(0, 5s));
}

TEST_F(WebSocketClientTest, ServerGoneIsAnErrorAndAnAbnormalClose) {
    ASSERT_TRUE(client.connect(server.url("/cable")));
    ASSERT_TRUE(pump([&] { return client.state() == State::Open; }));
    server.dropAll();
    ASSERT_TRUE(pump([&] { return client.state() == State::Closed; }));
    // The error comes before the close. 1006 is the code the WebSocket standard reserves for a
    // connection that ended without a close frame, so it is made up locally and never sent by a
    // peer.
    EXPECT_EQ(rec.events, (std::vector<std::string>{"open", "error", "close 1006"}));
    EXPECT_EQ(client.closeCode(), WebSocketClient::kAbnormalClosure);
    EXPECT_FALSE(client.lastError().empty());
    EXPECT_FALSE(client.send("after"));

    // The same client connects again once closed.
    rec.events.clear();
    ASSERT_TRUE(client.connect(server.url("/cable")));
    ASSERT_TRUE(pump([&] { return client.state() == State::Open; }));
    // The text left by the dropped connection must be gone by the time the new one is open.
    EXPECT_TRUE(client.lastError().empty());
    // The client can be open before the server has finished its accept; closing all sessions too
    // early could find none to close.
    ASSERT_TRUE(server.waitForSessions(1, 5s));
    server.closeAll(4001, "going away for maintenance");
    ASSERT_TRUE(pump([&] { return client.state() == State::Closed; }));
    // A close sent by the server with its own code is an orderly end: code and reason are passed
    // on, there is no "error" entry and lastError() stays empty.
    EXPECT_EQ(rec.events, (std::vector<std::string>{"open", "close 4001 going away for maintenance"}));
    EXPECT_TRUE(client.lastError().empty());
    // A running total, so the session dropped earlier still counts beside the second one.
    EXPECT_EQ(server.acceptedSessions(), 2u);
}

TEST_F(WebSocketClientTest, RefusedConnectionAndBadUrlsAreValues) {
    int port = 0;
    {
        // This server lives only long enough to be given a port. After the scope ends nothing
        // listens there, so connecting to it is refused.
        vtest::LoopbackWebSocketServer gone;
        port = gone.port();
    }
    // A refusal is found out later and arrives as events, so connect() still returns true. A
    // malformed URL, as in the list below, makes connect() itself return false.
    ASSERT_TRUE(client.connect("ws://127.0.0.1:" + std::to_string(port) + "/cable"));
    ASSERT_TRUE(pump([&] { return client.state() == State::Closed; }));
    EXPECT_EQ(rec.events, (std::vector<std::string>{"error", "close 1006"}));
    EXPECT_NE(client.lastError().find("connect"), std::string::npos) << client.lastError();

    // In order: a scheme that is not ws or wss, no host, a port that is not a number, an IPv6
    // bracket left open, and a space in the host.
    for (const char* bad :
         {"http://127.0.0.1/cable", "ws://", "ws://host:port/x", "wss://[::1/x", "ws://a b/"}) {
        EXPECT_FALSE(client.connect(bad)) << bad;
        EXPECT_FALSE(client.lastError().empty());
        EXPECT_EQ(client.state(), State::Closed);
    }
}

TEST_F(WebSocketClientTest, CloseWhileConnectingEndsQuietly) {
    ASSERT_TRUE(client.connect(server.url("/cable")));
    // Called with no frame in between, so even if the connection is made meanwhile, "open" must
    // not be reported. The code is 1000 and not 1006, because the caller asked for the end.
    client.close();
    ASSERT_TRUE(pump([&] { return client.state() == State::Closed; }));
    EXPECT_FALSE(rec.has("open"));
    EXPECT_FALSE(rec.has("error"));
    EXPECT_EQ(rec.events.back(), "close 1000");
}

TEST(WebSocketClientTlsTest, CertificateAndHostNameAreChecked) {
    vtest::TempDataFolder folder;
    auto good = vtest::TestCertificates::create(folder.path(), "ws-good", {"localhost"}, {"127.0.0.1"});
    // Names only other.test and no address, so it cannot match the loopback host even for a client
    // that trusts its CA.
    auto other = vtest::TestCertificates::create(folder.path(), "ws-other", {"other.test"}, {});
    vtest::LoopbackWebSocketServer secure({.certFile = good.certFile, .keyFile = good.keyFile});
    vtest::LoopbackWebSocketServer wrongName({.certFile = other.certFile, .keyFile = other.keyFile});
    secure.setReply([](const std::string& m) { return std::vector<std::string>{"echo " + m}; });
    vtest::SceneHarness h;

    // Runs one client from connect to its end and returns its events and last error. Without talk
    // it stops as soon as the connection is open or closed, and the client is destroyed without a
    // close.
    auto session = [&](const std::string& caFile, const std::string& url, bool talk) {
        WebSocketClient c({.caFile = caFile});
        Recorder r;
        r.attach(c, h.world());
        c.attachTo(h.world());
        EXPECT_TRUE(c.connect(url));
        EXPECT_TRUE(
            vtest::pumpUntil(h, c, [&] { return c.state() == State::Open || c.state() == State::Closed; }));
        if (talk && c.state() == State::Open) {
            c.send("hello");
            EXPECT_TRUE(vtest::pumpUntil(h, c, [&] { return r.has("message echo hello"); }));
            c.close();
            EXPECT_TRUE(vtest::pumpUntil(h, c, [&] { return c.state() == State::Closed; }));
        }
        return std::make_pair(r.events, c.lastError());
    };

    auto [trusted, noError] = session(good.caFile, secure.url("/cable"), true);
    EXPECT_EQ(trusted, (std::vector<std::string>{"open", "message echo hello", "close 1000"})) << noError;
    // "localhost" is named in the certificate as well.
    auto [byName, noError2] =
        session(good.caFile, "wss://localhost:" + std::to_string(secure.port()) + "/cable", false);
    EXPECT_EQ(byName.front(), "open") << noError2;

    auto [untrusted, whyUntrusted] = session("", secure.url("/cable"), true);
    EXPECT_EQ(untrusted, (std::vector<std::string>{"error", "close 1006"}));
    // No extra CA file is given, so nothing vouches for the test certificate.
    EXPECT_NE(whyUntrusted.find("certificate verify failed"), std::string::npos) << whyUntrusted;

    auto [mismatch, whyMismatch] = session(other.caFile, wrongName.url("/cable"), true);
    // The CA is trusted this time, which leaves the name as the reason for the failure. OpenSSL
    // words both cases as a failed verification, so the message alone does not tell them apart.
    EXPECT_EQ(mismatch, (std::vector<std::string>{"error", "close 1006"}));
    EXPECT_NE(whyMismatch.find("certificate verify failed"), std::string::npos) << whyMismatch;

    // An extra CA file that is a pipe: OpenSSL would wait on it for ever; only the system store is
    // trusted instead, and the log says why, once.
    {
        vtest::TestFifo fifo(folder.path() / "ws-extra-ca.pem");
        vtest::LogCapture log;
        std::vector<std::string> events[2];
        std::string why;
        bool waited = false;
        for (auto& e : events) {
            // Each round has its own guard; waited gathers both, so a stall in either one fails
            // the test.
            vtest::TestFifo::Guard guard(fifo, 5s);
            std::tie(e, why) = session(fifo.path().string(), secure.url("/cable"), false);
            waited = waited || guard.fired();
        }
        EXPECT_FALSE(waited) << "connecting waited on the pipe";
        EXPECT_EQ(events[0], (std::vector<std::string>{"error", "close 1006"}));
        EXPECT_NE(why.find("certificate verify failed"), std::string::npos) << why;
        std::size_t said = 0;
        for (const auto& l : log.lines())
            said += l.find("Trusted certificates not used") != std::string::npos &&
                    l.find("ws-extra-ca.pem") != std::string::npos;
        // Two sessions used the same file, yet only one line may name it.
        EXPECT_EQ(said, 1u);
    }

    // Only the first session sent anything: the others either did not talk or never opened.
    EXPECT_EQ(secure.received(), std::vector<std::string>{"hello"});
    EXPECT_TRUE(secure.waitForHandshakeErrors(1, 5s));
    EXPECT_TRUE(wrongName.waitForHandshakeErrors(1, 5s));
    // A connection that fails its TLS handshake does not count as an accepted session.
    EXPECT_EQ(wrongName.acceptedSessions(), 0u);
}
