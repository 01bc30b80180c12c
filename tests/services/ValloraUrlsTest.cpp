// The endpoint table byte for byte, the host of each role from the settings, and the origin check
// that guards the account headers.
#include "services/ValloraUrls.h"
#include "platform/net/HostSettings.h"
#include "platform/storage/Preferences.h"
#include "tests/support/TempDataFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Host settings and preferences are shared by the whole process, so each test starts from known
// values and hands the old hosts back when it ends. The hosts set here all differ, so a getter
// that asked for the wrong role would show up as a wrong host in the comparison.
struct ValloraUrlsTest : ::testing::Test {
    vtest::TempDataFolder folder;
    // A copy, not a reference: it is taken while the fixture is constructed, before SetUp changes
    // the hosts, and TearDown assigns it back.
    plat::HostSettings saved = plat::HostSettings::shared();

    // The reset leaves no stored "username", so a test that expects a user in its paths has to
    // store one first. The asserts stop the setup at the first host that setHost refuses.
    void SetUp() override {
        plat::Preferences::resetForTests();
        auto& hosts = plat::HostSettings::shared();
        ASSERT_TRUE(hosts.setHost(plat::HostRole::Main, "https://main.example"));
        ASSERT_TRUE(hosts.setHost(plat::HostRole::Terrain, "https://terrain.example"));
        // The one host here with a port, which has to reach the finished address: the map download
        // cases below expect ":8443" before the path.
        ASSERT_TRUE(hosts.setHost(plat::HostRole::Download, "https://download.example:8443"));
        ASSERT_TRUE(hosts.setHost(plat::HostRole::FilesBucket, "https://bucket.example"));
        ASSERT_TRUE(hosts.setHost(plat::HostRole::Fitness, "https://fitness.example"));
    }
    void TearDown() override {
        plat::HostSettings::shared() = saved;
        plat::Preferences::resetForTests();
    }
};

// Whole strings are compared, so a lost slash, a changed suffix or a reordered query field fails
// the row it belongs to.
TEST_F(ValloraUrlsTest, EveryGetterGivesItsUrlByteForByte) {
    plat::Preferences::setString("username", "marie");
    // std::function lets one table hold both kinds of getter: those without arguments go in
    // directly, while those that need an id are wrapped in a lambda that supplies it, such as "42"
    // for a track.
    const std::pair<std::function<std::string()>, std::string> cases[] = {
        {ValloraUrls::getUsersExistsUrl, "https://main.example/api/userexists.json"},
        {ValloraUrls::getSignInUrl, "https://main.example/api/sign_in.json"},
        {ValloraUrls::getFacebookSignInUrl, "https://main.example/api/fblogin.json"},
        {ValloraUrls::getTokenValidationUrl, "https://main.example/api/validatetoken.json"},
        {ValloraUrls::getSignUpUrl, "https://main.example/users.json"},
        {ValloraUrls::getForgotPasswordUrl, "https://main.example/users/password/new"},
        {ValloraUrls::getUrlForUserTracks, "https://main.example/marie/tracks.json"},
        {[] { return ValloraUrls::getUrlForUserTrack("42"); }, "https://main.example/marie/tracks/42"},
        {[] { return ValloraUrls::getUserTrackByIDUrl("42"); },
         "https://main.example/marie/tracks/42.json?full=true"},
        {ValloraUrls::getTrackInsertUrl, "https://main.example/tracks.json"},
        {[] { return ValloraUrls::getTrackUpdateUrl("7"); }, "https://main.example/marie/tracks/7.json"},
        {ValloraUrls::getDirectionApiUrl, "https://terrain.example/terrainserver/directionV2/"},
        {ValloraUrls::getMapDownloadUrl, "https://download.example:8443/terrainserver/downloadmap"},
        {[] { return ValloraUrls::getMapDownloadReadyUrl("ab12"); },
         "https://download.example:8443/terrainserver/downloadready/ab12.zip"},
        {ValloraUrls::getLiveTrackingUrl, "https://main.example/live.json"},
        {ValloraUrls::getLivetrackingContestUrl, "https://main.example/live/contest.json"},
        {ValloraUrls::getUserLiveUrl, "https://main.example/marie/live"},
        {ValloraUrls::getStravaRedirectUrl,
         "https://main.example/stravaredirect/exchange_token&approval_prompt=force&scope=activity:read_all"},
        {ValloraUrls::getStravaRedirectPartialUrl, "https://main.example/stravaredirect/"},
        {ValloraUrls::getStravaOauthPartialUrl, "https://main.example/stravaoauth/"},
        {ValloraUrls::getStravaTokenRenewUrl, "https://main.example/stravarefreshtoken"},
        {[] { return ValloraUrls::getStravaActivitiesURL("981"); },
         "https://fitness.example/api/v3/athletes/981/activities"},
        {[] { return ValloraUrls::getStravaActivityUrl("55"); },
         "https://fitness.example/api/v3/activities/55"},
        {[] { return ValloraUrls::getStravaActivityStreamsUrl("55"); },
         "https://fitness.example/api/v3/activities/55/streams?resolution=high&keys=latlng,altitude,time"},
        {ValloraUrls::getTopoListUrl, "https://main.example/topo/list.json"},
        {ValloraUrls::getProfileEditUrl, "https://main.example/marie/edit.json"},
        {ValloraUrls::getProfileUrl, "https://main.example/marie"},
        {ValloraUrls::getProfileImageUrl, "https://main.example/marie/profileimg"},
        {ValloraUrls::getImageProxyUrl, "https://main.example/imageproxy/"},
        {ValloraUrls::getPOIServiceUrl, "https://main.example/marie/poi.json"},
        {ValloraUrls::getOSMPOIServiceUrl, "https://main.example/ops.json"},
        {ValloraUrls::getPGSimCompetitionsUrl, "https://bucket.example/vallora_sim_competitions.json"},
        {ValloraUrls::getAltitudeAtLocationUrl, "https://terrain.example/terrainserver/elevation"},
        {ValloraUrls::getPlaceAutocompleteUrl, "https://terrain.example/terrainserver/places_autocomplete"},
        {ValloraUrls::getPlaceDetailsUrl, "https://terrain.example/terrainserver/places_details"},
    };
    for (const auto& [getter, expected] : cases)
        EXPECT_EQ(getter(), expected);
    // The two fitness forms the peer expects: no "?" before the tail, none before "refreshtoken=".
    EXPECT_EQ(ValloraUrls::getStravaRedirectUrl().find('?'), std::string::npos);
    // The parameter is joined straight onto the address, so the word "refreshtoken" appears twice
    // in a row. Adding a separator to the getter would change what is sent.
    EXPECT_EQ(ValloraUrls::getStravaTokenRenewUrl() + "refreshtoken=abc",
              "https://main.example/stravarefreshtokenrefreshtoken=abc");
}

TEST_F(ValloraUrlsTest, UserNameEntersPathsAsStoredAndIsEmptyWithNoAccount) {
    EXPECT_EQ(ValloraUrls::getUrlForUserTracks(), "https://main.example//tracks.json");
    EXPECT_EQ(ValloraUrls::getProfileUrl(), "https://main.example/");
    // The space, slash, accent and question mark come out exactly as they went in, so the getter
    // neither escapes nor trims the name. Escaping it there would change the expected address.
    plat::Preferences::setString("username", "jo han/é?");
    EXPECT_EQ(ValloraUrls::getUserLiveUrl(), "https://main.example/jo han/é?/live");
}

// The hosts are changed after SetUp and the next calls already use them, so the getters look the
// host up on each call and keep no earlier copy.
TEST_F(ValloraUrlsTest, EachRoleTakesItsHostFromTheSettings) {
    auto& hosts = plat::HostSettings::shared();
    // A host given with its scheme keeps it, so "http" and the port both appear in the sign-in
    // address.
    ASSERT_TRUE(hosts.setHost(plat::HostRole::Main, "http://127.0.0.1:8123"));
    ASSERT_TRUE(hosts.setHost(plat::HostRole::Terrain, "terrain.other"));
    EXPECT_EQ(ValloraUrls::getSignInUrl(), "http://127.0.0.1:8123/api/sign_in.json");
    EXPECT_EQ(ValloraUrls::getPlaceDetailsUrl(), "https://terrain.other/terrainserver/places_details");
    // FilesBucket was not touched in this test, so it still has the value from SetUp: changing one
    // role leaves the others alone.
    EXPECT_EQ(ValloraUrls::getPGSimCompetitionsUrl(), "https://bucket.example/vallora_sim_competitions.json");
}

TEST_F(ValloraUrlsTest, OnlyTheMainHostsOriginOverHttpsCountsAsMainHost) {
    // The accepted rows show that letter case in the host doesn't matter and that the host may end
    // at a slash, at a question mark or at the end of the string. An empty address is refused.
    const std::pair<const char*, bool> cases[] = {
        {"https://main.example/api/sign_in.json", true},
        {"https://MAIN.example/x", true},
        {"https://main.example", true},
        {"https://main.example?x=1", true},
        {"http://main.example/api/sign_in.json", false},    // another scheme
        {"https://main.example.evil.org/x", false},         // a longer host
        {"https://main.example@evil.org/x", false},         // user info
        {"https://main.example:444/x", false},              // another port
        {"https://evil.org/https://main.example/x", false}, // the host only in the path
        {"", false},
    };
    // The address is added to the message because a failure inside the loop would otherwise not
    // tell which row it came from.
    for (const auto& [url, expected] : cases)
        EXPECT_EQ(ValloraUrls::isMainHostUrl(url), expected) << url;

    // From here the main host is a loopback address, the one case in this test where plain http
    // counts as the main host.
    auto& hosts = plat::HostSettings::shared();
    ASSERT_TRUE(hosts.setHost(plat::HostRole::Main, "http://127.0.0.1:8123"));
    EXPECT_TRUE(ValloraUrls::isMainHostUrl("http://127.0.0.1:8123/api/validatetoken.json"))
        << "loopback tests";
    // Loopback alone is not enough: 8124 is not the configured 8123, so another server on the same
    // machine is refused.
    EXPECT_FALSE(ValloraUrls::isMainHostUrl("http://127.0.0.1:8124/api/validatetoken.json"));
    // setHost accepts this host, and the address checked next matches it in scheme, host and port.
    // It is refused all the same, since http is allowed on loopback only.
    ASSERT_TRUE(hosts.setHost(plat::HostRole::Main, "http://main.example"));
    EXPECT_FALSE(ValloraUrls::isMainHostUrl("http://main.example/api/sign_in.json"))
        << "plain http off loopback";
}

} // namespace
