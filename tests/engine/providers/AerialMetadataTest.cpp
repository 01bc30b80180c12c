// The aerial-imagery provider asks the service for its current imagery address when it starts.
#include "engine/providers/Bing.h"
#include "engine/providers/IGNImageryProvider.h"
#include "engine/tiles/GoogleTile.h"
#include "platform/core/SceneObject.h"
#include "platform/net/Redact.h"
#include "platform/net/WebClient.h"
#include "tests/engine/providers/ProviderFixture.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/TempDataFolder.h"
#include "tests/support/net/LoopbackHttpServer.h"
#include "tests/support/net/Pump.h"
#include "tests/support/net/TestCertificates.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Two adjacent raw strings that the compiler joins into one JSON reply. It holds both an image
// address and a subdomain list, which the provider needs together before it accepts an answer. The
// {subdomain} and {quadkey} marks stay in the stored address and are filled in for each tile.
const char* kMetadata = R"({"resourceSets":[{"resources":[{"imageUrl":"http://{subdomain}.tiles.test/tiles/)"
                        R"(a{quadkey}.jpeg?g=1","imageUrlSubdomains":["t0","t1"]}]}]})";

// Members are destroyed in reverse order, so the scene goes first and the saved host settings come
// back last. The client and server are locals of each test and die before the scene does, which is
// why each test detaches its client before it returns.
struct AerialMetadata : ::testing::Test {
    vtest::ProviderSettings settings;
    vtest::TempDataFolder folder;
    vtest::SceneHarness h;

    // A provider started against `client`, with an inactive object to enable.
    Bing* startProvider(plat::WebClient& client, plat::SceneObject*& enable) {
        // The object starts inactive so that its activation can be used as the sign that an answer
        // was accepted.
        enable = plat::SceneObject::create("Enable");
        enable->setActive(false);
        auto* bing = plat::SceneObject::create("Aerial")->addComponent<Bing>();
        // Both fields are set before the first step, because the metadata request goes out when
        // the provider starts.
        bing->webClient = &client;
        bing->enableTile = enable;
        return bing;
    }
};

TEST_F(AerialMetadata, OverHttpsTheKeyGoesOutAndTheAddressIsTaken) {
    // The certificate has to name the host used in the server's address, and the client below is
    // given the matching CA file. Without that the TLS handshake would fail and the object would
    // stay inactive.
    auto certs = vtest::TestCertificates::create(folder.path(), "aerial", {"localhost"}, {"127.0.0.1"});
    vtest::LoopbackHttpServer server(vtest::LoopbackHttpServer::Options{.certFile = certs.certFile.string(),
                                                                        .keyFile = certs.keyFile.string()});
    server.route("GET", "/REST/v1/Imagery/Metadata/Aerial",
                 vtest::HttpReply{200, kMetadata, "application/json", {}});
    // Replaces the fixture's aerial host, and must come before the provider starts so the request
    // reaches the loopback server.
    plat::HostSettings::shared().setHost(plat::HostRole::AerialRest, server.baseUrl());
    plat::WebClient client(plat::WebClient::Options{certs.caFile.string()});
    client.attachTo(h.world());
    plat::SceneObject* enable = nullptr;
    Bing* bing = startProvider(client, enable);
    ASSERT_TRUE(vtest::pumpUntil(h, client, [&] { return enable->activeSelf(); }));
    // Asserted rather than expected, since the next line reads the first request by index.
    ASSERT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(server.requests()[0].param("key"), "AERIALKEY");
    // The t0 host and g=1 come from the reply; the built-in address would have given the fixture's
    // tile host. Tile 3, 5 at zoom 4 has quadkey 0213.
    EXPECT_EQ(bing->getTileImageUrl(GoogleTile(3, 5, 4)), "http://t0.tiles.test/tiles/a0213.jpeg?g=1");
    client.detach();
}

TEST_F(AerialMetadata, OverPlainHttpTheKeyStaysHome) {
    vtest::LoopbackHttpServer server;
    server.route("GET", "/REST/v1/Imagery/Metadata/Aerial",
                 vtest::HttpReply{200, kMetadata, "application/json", {}});
    plat::HostSettings::shared().setHost(plat::HostRole::AerialRest, server.baseUrl());
    plat::WebClient client;
    client.attachTo(h.world());
    plat::SceneObject* enable = nullptr;
    startProvider(client, enable);
    // The request count rises before the reply is back, so the wait also needs nothing in flight.
    ASSERT_TRUE(
        vtest::pumpUntil(h, client, [&] { return server.requestCount() == 1 && client.inFlight() == 0; }));
    EXPECT_EQ(server.requests()[0].param("key"), "");
    // Searches the raw query as well, so the key cannot slip through under another parameter name.
    EXPECT_EQ(server.requests()[0].query.find("AERIALKEY"), std::string::npos);
    client.detach();
}

TEST_F(AerialMetadata, AFailedOrIncompleteAnswerKeepsTheDefault) {
    vtest::LoopbackHttpServer server;
    server.route("GET", "/REST/v1/Imagery/Metadata/Aerial",
                 vtest::HttpReply{500, "{}", "application/json", {}});
    plat::HostSettings::shared().setHost(plat::HostRole::AerialRest, server.baseUrl());
    plat::WebClient client;
    client.attachTo(h.world());
    plat::SceneObject* enable = nullptr;
    Bing* failed = startProvider(client, enable);
    // Read before any pumping, so it is the value from before the request. The second provider
    // below is compared with it too, as both begin with the same default.
    const std::string before = failed->imagerySubServerUrl;
    ASSERT_TRUE(
        vtest::pumpUntil(h, client, [&] { return server.requestCount() == 1 && client.inFlight() == 0; }));
    // Gives the scene two more steps to act on the finished reply, so a late activation would
    // still be caught.
    h.step(2);
    EXPECT_FALSE(enable->activeSelf());
    EXPECT_EQ(failed->imagerySubServerUrl, before);

    server.route("GET", "/REST/v1/Imagery/Metadata/Aerial",
                 vtest::HttpReply{200, R"({"resourceSets":[{"resources":[{}]}]})", "application/json", {}});
    plat::SceneObject* enable2 = nullptr;
    Bing* incomplete = startProvider(client, enable2);
    // The server counts across both providers, so the second request brings the total to 2.
    ASSERT_TRUE(
        vtest::pumpUntil(h, client, [&] { return server.requestCount() == 2 && client.inFlight() == 0; }));
    h.step(2);
    EXPECT_FALSE(enable2->activeSelf());
    EXPECT_EQ(incomplete->imagerySubServerUrl, before);
    client.detach();
}

TEST(FrenchWmtsKey, IsKeptOutOfTheLog) {
    vtest::ProviderSettings settings;
    vtest::SceneHarness h;
    auto* ign = plat::SceneObject::create("IGN")->addComponent<IGNImageryProvider>();
    ign->apiKey = "scene-set-wmts-key";
    h.step();
    const std::string url = ign->getTileDataUrl(GoogleTile(3, 5, 4));
    // Here the key is a path segment, not a query parameter. This check shows that the key was in
    // the URL to begin with; otherwise the redaction check below would pass with nothing to hide.
    ASSERT_NE(url.find("/scene-set-wmts-key/"), std::string::npos);
    EXPECT_EQ(plat::redactSecrets(url).find("scene-set-wmts-key"), std::string::npos);
}

} // namespace
