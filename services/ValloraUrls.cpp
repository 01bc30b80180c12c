/*
 * Joins a host from the settings, a fixed path and, for some endpoints, the stored user name or an
 * id into an absolute URL. Nothing is cached here: the host and the name are asked for again on
 * each call. Names and ids are inserted without escaping, so they must already fit in a path.
 * isMainHostUrl works the other way, testing a given URL against the main host's scheme and
 * authority.
 */
#include "services/ValloraUrls.h"

#include "platform/net/HostSettings.h"
#include "platform/storage/Preferences.h"
#include "platform/text/AsciiText.h"

namespace {

// The getters append paths that begin with "/", so a base must not end with one.
std::string base(plat::HostRole role) {
    return plat::HostSettings::shared().baseUrl(role);
}

// Drops the port before comparing: "localhost:8080" becomes "localhost" and "[::1]:8080" becomes
// "[::1]". The comparison is exact, so "LOCALHOST" does not count.
bool isLoopbackAuthority(std::string_view authority) {
    std::string_view host = authority;
    // An IPv6 address has colons of its own, so it is cut after the "]"; cutting at the last colon
    // would turn "[::1]" into "[:". Without a "]", npos + 1 wraps to 0 and the empty host matches
    // nothing.
    if (!host.empty() && host.front() == '[') {
        host = host.substr(0, host.find(']') + 1);
    } else if (auto colon = host.rfind(':'); colon != std::string_view::npos) {
        host = host.substr(0, colon);
    }
    return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
}

} // namespace

bool ValloraUrls::isMainHostUrl(std::string_view url) {
    const plat::HostAddress& main = plat::HostSettings::shared().host(plat::HostRole::Main);
    if (main.empty()) return false;
    if (main.scheme != "https" && !(main.scheme == "http" && isLoopbackAuthority(main.authority)))
        return false;
    const std::string origin = main.scheme + "://" + main.authority;
    if (!plat::startsWithIgnoreCase(url, origin)) return false;
    std::string_view rest = url.substr(origin.size());
    // A matching prefix is not enough: a next character such as "x" or "." continues into a longer
    // host name, and ":" starts a port. A URL that spells out ":443" therefore fails when the
    // setting leaves the port out.
    return rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#';
}

std::string ValloraUrls::mainHost() {
    return base(plat::HostRole::Main);
}
std::string ValloraUrls::terrainHost() {
    return base(plat::HostRole::Terrain);
}
std::string ValloraUrls::downloadHost() {
    return base(plat::HostRole::Download);
}
std::string ValloraUrls::filesBucketHost() {
    return base(plat::HostRole::FilesBucket);
}
std::string ValloraUrls::fitnessHost() {
    return base(plat::HostRole::Fitness);
}
// When this is empty, the paths built on it hold a double slash, as in "//tracks.json".
std::string ValloraUrls::userName() {
    return plat::Preferences::getString("username");
}

std::string ValloraUrls::getUsersExistsUrl() {
    return mainHost() + "/api/userexists.json";
}
std::string ValloraUrls::getSignInUrl() {
    return mainHost() + "/api/sign_in.json";
}
std::string ValloraUrls::getFacebookSignInUrl() {
    return mainHost() + "/api/fblogin.json";
}
std::string ValloraUrls::getTokenValidationUrl() {
    return mainHost() + "/api/validatetoken.json";
}
std::string ValloraUrls::getSignUpUrl() {
    return mainHost() + "/users.json";
}
std::string ValloraUrls::getForgotPasswordUrl() {
    return mainHost() + "/users/password/new";
}
std::string ValloraUrls::getUrlForUserTracks() {
    return mainHost() + "/" + userName() + "/tracks.json";
}
std::string ValloraUrls::getUrlForUserTrack(const std::string& trackID) {
    return mainHost() + "/" + userName() + "/tracks/" + trackID;
}
// For user "ann" and track "42" the path is "/ann/tracks/42.json?full=true". The query is already
// open, so further parameters join with "&".
std::string ValloraUrls::getUserTrackByIDUrl(const std::string& trackID) {
    return getUrlForUserTrack(trackID) + ".json?full=true";
}
std::string ValloraUrls::getTrackInsertUrl() {
    return mainHost() + "/tracks.json";
}
std::string ValloraUrls::getTrackUpdateUrl(const std::string& trackID) {
    return mainHost() + "/" + userName() + "/tracks/" + trackID + ".json";
}
std::string ValloraUrls::getDirectionApiUrl() {
    return terrainHost() + "/terrainserver/directionV2/";
}
std::string ValloraUrls::getMapDownloadUrl() {
    return downloadHost() + "/terrainserver/downloadmap";
}
// The id goes in front of ".zip", so it is passed without an extension.
std::string ValloraUrls::getMapDownloadReadyUrl(const std::string& downloadID) {
    return downloadHost() + "/terrainserver/downloadready/" + downloadID + ".zip";
}
std::string ValloraUrls::getLiveTrackingUrl() {
    return mainHost() + "/live.json";
}
std::string ValloraUrls::getLivetrackingContestUrl() {
    return mainHost() + "/live/contest.json";
}
std::string ValloraUrls::getUserLiveUrl() {
    return mainHost() + "/" + userName() + "/live";
}
std::string ValloraUrls::getStravaRedirectUrl() {
    // No "?" between the two: the tail becomes the redirect's last segment plus two more
    // parameters of the authorisation address, which is what the peer expects.
    return getStravaRedirectPartialUrl() + "exchange_token&approval_prompt=force&scope=activity:read_all";
}
// The closing "/" matters: getStravaRedirectUrl appends "exchange_token" straight after it.
std::string ValloraUrls::getStravaRedirectPartialUrl() {
    return mainHost() + "/stravaredirect/";
}
std::string ValloraUrls::getStravaOauthPartialUrl() {
    return mainHost() + "/stravaoauth/";
}
std::string ValloraUrls::getStravaTokenRenewUrl() {
    return mainHost() + "/stravarefreshtoken";
}
// Built on the fitness host, so isMainHostUrl rejects this address unless both roles share one
// origin.
std::string ValloraUrls::getStravaActivitiesURL(const std::string& userID) {
    return fitnessHost() + "/api/v3/athletes/" + userID + "/activities";
}
std::string ValloraUrls::getStravaActivityUrl(const std::string& activityID) {
    return fitnessHost() + "/api/v3/activities/" + activityID;
}
// The query is already open here too; anything added must start with "&".
std::string ValloraUrls::getStravaActivityStreamsUrl(const std::string& activityID) {
    return fitnessHost() + "/api/v3/activities/" + activityID +
           "/streams?resolution=high&keys=latlng,altitude,time";
}
std::string ValloraUrls::getTopoListUrl() {
    return mainHost() + "/topo/list.json";
}
std::string ValloraUrls::getProfileEditUrl() {
    return mainHost() + "/" + userName() + "/edit.json";
}
std::string ValloraUrls::getProfileUrl() {
    return mainHost() + "/" + userName();
}
std::string ValloraUrls::getProfileImageUrl() {
    return mainHost() + "/" + userName() + "/profileimg";
}
// Ends with "/" so that a tail can follow directly.
std::string ValloraUrls::getImageProxyUrl() {
    return mainHost() + "/imageproxy/";
}
std::string ValloraUrls::getPOIServiceUrl() {
    return mainHost() + "/" + userName() + "/poi.json";
}
std::string ValloraUrls::getOSMPOIServiceUrl() {
    return mainHost() + "/ops.json";
}
std::string ValloraUrls::getPGSimCompetitionsUrl() {
    return filesBucketHost() + "/vallora_sim_competitions.json";
}
std::string ValloraUrls::getAltitudeAtLocationUrl() {
    return terrainHost() + "/terrainserver/elevation";
}
// Ends without "/" or "?", so the caller's query must bring its own "?".
std::string ValloraUrls::getPlaceAutocompleteUrl() {
    return terrainHost() + "/terrainserver/places_autocomplete";
}
std::string ValloraUrls::getPlaceDetailsUrl() {
    return terrainHost() + "/terrainserver/places_details";
}
