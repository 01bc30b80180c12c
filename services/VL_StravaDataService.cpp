/*
 * Connects the app to an outside fitness account: it sends the user to the authorisation page,
 * takes the returning link, has its code exchanged for tokens and uses them for API calls. An API
 * request first passes through CheckTokenAndExecute, which lets it go at once, renews the token
 * before it, or starts the authorisation instead. The state lives outside the object, in the
 * preferences, the credential store and one static guard, so much of the code is static. Answers
 * come later, and those that need the service reach it through a handle that may be empty by then.
 */
#include "services/VL_StravaDataService.h"

#include "app/VL_DateUtils.h"
#include "engine/jobs/BackgroundJob.h"
#include "engine/net/VL_HTTPResponse.h"
#include "engine/net/VL_HttpRequestFactory.h"
#include "platform/core/Log.h"
#include "platform/core/Redact.h"
#include "platform/device/CredentialStore.h"
#include "platform/device/SystemBrowser.h"
#include "platform/net/HostSettings.h"
#include "platform/net/WebRequest.h"
#include "platform/storage/Preferences.h"
#include "platform/text/AsciiText.h"
#include "services/VL_DeepLinkHandlerService.h"
#include "services/ValloraUrls.h"
#include "tracks/VL_UserTrack.h"

#include <nlohmann/json.hpp>

#include <charconv>

namespace {

using VL_HTTPRequestUtils::VL_HTTPResponse;

// Limit in bytes for a response body written to the log; see capped().
constexpr std::size_t kMaxLoggedBody = 2000;
constexpr std::string_view kRedirectPath = "/stravaredirect/";
constexpr std::string_view kOauthPath = "/stravaoauth/";

// A secret left in the preferences by an older version goes to the credential store.
void moveOutOfPreferences(const char* key) {
    if (!plat::Preferences::hasKey(key)) return;
    const std::string old = plat::Preferences::getString(key);
    if (!old.empty()) {
        // Registered before the store is called, so the value is already known to the log's
        // redaction when an error is written below.
        plat::addRedactedValue(old);
        if (plat::Status s = plat::credentialStore().set(key, old); !s) {
            // Kept where it is rather than lost; the next read tries again.
            plat::logError(std::string("Fitness token not moved to the credential store: ") +
                           s.error().message);
            return;
        }
    }
    // Reached only when the store has taken the value or the old preference was empty, so no token
    // is lost by deleting it.
    plat::Preferences::deleteKey(key);
    if (plat::Status s = plat::Preferences::save(); !s) plat::logError(s.error().message);
}

void storeSecret(const char* key, const std::string& value) {
    // The leftover preference has to move first. Moved after the new value was set, it would
    // overwrite that value with the stale one.
    moveOutOfPreferences(key);
    if (!value.empty()) plat::addRedactedValue(value);
    // An empty value removes the entry instead of storing an empty secret.
    plat::Status s =
        value.empty() ? plat::credentialStore().remove(key) : plat::credentialStore().set(key, value);
    if (!s) plat::logError(std::string("Fitness token not stored: ") + s.error().message);
}

std::string capped(std::string body) {
    if (body.size() > kMaxLoggedBody) {
        // The size is taken before the cut, so a body of 5000 bytes ends as its first 2000 bytes
        // followed by "... (5000 bytes)".
        const std::size_t total = body.size();
        body.resize(kMaxLoggedBody);
        body += "... (" + std::to_string(total) + " bytes)";
    }
    return body;
}

// A path segment taken from outside data stays one segment.
std::string segment(const std::string& id) {
    return plat::WebRequest::urlEncode(id);
}

} // namespace

void VL_StravaDataService::start() {
    // The handler looks the service up when a link arrives and captures nothing, so it holds no
    // pointer that could outlive the object.
    VL_DeepLinkHandlerService::setFitnessLinkHandler([](const std::string& url) {
        if (auto* s = VL_StravaDataService::Instance()) (void)s->handleDeepLink(url);
    });
}

void VL_StravaDataService::onDestroy() {
    VL_DeepLinkHandlerService::setFitnessLinkHandler(nullptr);
}

oauth::ReturnGuard& VL_StravaDataService::returnGuard() {
    // Created on first use and kept until the program ends, so a login that is under way does not
    // depend on one service instance.
    static oauth::ReturnGuard guard;
    return guard;
}

std::string VL_StravaDataService::clientID() {
    return plat::HostSettings::shared().value(plat::SettingKey::FitnessClientId);
}

std::string VL_StravaDataService::authorizeUrl(std::string_view state) {
    return ValloraUrls::fitnessHost() + "/oauth/authorize?client_id=" + clientID() +
           "&response_type=code&redirect_uri=" + ValloraUrls::getStravaRedirectUrl() +
           "&state=" + std::string(state);
}

void VL_StravaDataService::startAuthProcess() {
    // begin() gives the state for this attempt; handleDeepLink later checks the returning query
    // against the same guard.
    const std::string url = authorizeUrl(returnGuard().begin());
    if (plat::Status s = plat::SystemBrowser::openURL(url); !s)
        plat::logError("Fitness authorisation page not opened: " + s.error().message);
}

// Normalises the link, checks where it points, checks its state, then builds the exchange address.
// The base of that address comes from ValloraUrls, and only the rest of the path and the query
// come from the link: "/stravaredirect/x?code=1" adds "x?code=1" to the base.
bool VL_StravaDataService::handleDeepLink(const std::string& RawQueryString) {
    std::string link = RawQueryString;
    if (plat::startsWithIgnoreCase(link, "vallora://")) link = "https://" + link.substr(10);
    const auto parts = oauth::splitLink(link);
    const auto main = oauth::splitLink(ValloraUrls::mainHost() + "/");
    // The code goes only to the main host, and only from its own return address.
    const bool redirect = parts && parts->path.starts_with(kRedirectPath);
    // Host and path are tested before the guard is asked, so a link from elsewhere cannot use up
    // the pending state. The host is compared without regard to case, the path exactly.
    if (!parts || !main || !plat::equalsIgnoreCase(parts->authority, main->authority) ||
        !(redirect || parts->path.starts_with(kOauthPath))) {
        plat::logError("Fitness return link refused: not the main host's return address");
        return false;
    }
    std::string why;
    if (!returnGuard().accept(parts->query, &why)) {
        plat::logError("Fitness return link refused: " + why);
        return false;
    }
    // "/stravaredirect/..." becomes "/stravaoauth/...", the query unchanged.
    std::string exchange = ValloraUrls::getStravaOauthPartialUrl() +
                           parts->path.substr(redirect ? kRedirectPath.size() : kOauthPath.size());
    if (!parts->query.empty()) exchange += "?" + parts->query;
    getToken(exchange);
    // Says only that the exchange has been started; the tokens are stored later, when its answer
    // arrives.
    return true;
}

void VL_StravaDataService::getToken(const std::string& redirectionUrl) {
    VL_HttpRequestFactory::sendGetRequest(
        redirectionUrl,
        [](const VL_HTTPResponse& r) {
            if (!r.IsSuccess()) return;
            plat::logInfo("strava new token success");
            storeStravaUserData(r.DataAsText());
        },
        false, kTimeout);
}

// Parses the whole answer before writing anything, so an unreadable one leaves the stored fields
// as they were.
void VL_StravaDataService::storeStravaUserData(std::string_view json) {
    auto answer = StravaTokenAnswer::parse(json);
    if (!answer) {
        plat::logError("Fitness token answer not stored: " + answer.error().message);
        return;
    }
    // A field missing from the answer keeps its stored value, while one that is present but empty
    // is written as empty.
    auto plain = [](const char* key, const std::optional<std::string>& v) {
        if (v) plat::Preferences::setString(key, *v);
    };
    plain(kTokenType, answer->tokenType);
    plain(kExpiresAt, answer->expiresAt);
    if (answer->refreshToken) storeSecret(kRefreshToken, *answer->refreshToken);
    if (answer->accessToken) storeSecret(kAccessToken, *answer->accessToken);
    if (answer->hasAthlete) {
        plain(kAthleteId, answer->athleteId);
        plain(kAthleteUsername, answer->athleteUsername);
        plain(kAthleteProfile, answer->athleteProfile);
    }
    if (plat::Status s = plat::Preferences::save(); !s) plat::logError(s.error().message);
}

// With a valid token callback runs before this method returns; after a renewal it runs later, from
// the answer. Callers therefore must not rely on either order.
void VL_StravaDataService::CheckTokenAndExecute(Callback callback, Callback ErrorCallback) {
    if (getUserID().empty()) {
        plat::logInfo("require strava login");
        startAuthProcess();
        if (ErrorCallback) ErrorCallback();
        return;
    }
    // An expiry equal to now already counts as expired. A missing or unreadable one is read as
    // second 0 and so leads to a renewal as well.
    if (getTokenExpirationDate() <= plat::DateTime::utcNow()) {
        plat::logInfo("require strava refresh");
        const std::string url =
            ValloraUrls::getStravaTokenRenewUrl() + "refreshtoken=" + secret(kRefreshToken);
        // The address carries the refresh token, so the host is checked before anything is sent.
        if (!ValloraUrls::isMainHostUrl(url)) {
            plat::logError("Fitness token not renewed: the renewal address is not the main host's");
            return;
        }
        plat::Handle<VL_StravaDataService> self{this};
        VL_HttpRequestFactory::sendGetRequest(
            url,
            [self, callback = std::move(callback),
             ErrorCallback = std::move(ErrorCallback)](const VL_HTTPResponse& r) {
                if (!r.IsSuccess()) return; // neither callback: the peer said nothing about the token
                plat::logInfo("strava refresh token ok");
                auto answer = StravaTokenAnswer::parse(r.DataAsText());
                // Checked before storing, so a refused renewal does not overwrite the old fields.
                if (answer && answer->errorsReadAsFalse) {
                    // Has to precede callback, which builds its request headers from the stored
                    // token.
                    storeStravaUserData(r.DataAsText());
                    if (callback) callback();
                    return;
                }
                if (!answer) plat::logError("Fitness token renewal: " + answer.error().message);
                if (VL_StravaDataService* s = self.get()) s->startAuthProcess();
                if (ErrorCallback) ErrorCallback();
            },
            false, kTimeout);
        // Both callbacks have been moved into the answer handler, so the code below must not be
        // reached with them.
        return;
    }
    plat::logInfo("strava token is valid");
    if (callback) callback();
}

std::string VL_StravaDataService::secret(const char* key) {
    // Run on each read, so a token still in the preferences is found there and moved before the
    // store is asked.
    moveOutOfPreferences(key);
    auto v = plat::credentialStore().get(key);
    // Callers cannot tell a missing entry from a failed read: both give an empty string.
    if (!v) return {};
    plat::addRedactedValue(*v);
    return *v;
}

std::string VL_StravaDataService::getUserID() {
    return plat::Preferences::getString(kAthleteId);
}

plat::DateTime VL_StravaDataService::getTokenExpirationDate() {
    const std::string text = plat::Preferences::getString(kExpiresAt);
    double seconds = 0;
    const char* end = text.data() + text.size();
    // from_chars does not depend on the locale, and the text must be a number to its very end:
    // "1700000000" is accepted, "1700000000s" is not, because p stops before the last character.
    // Empty text fails too.
    if (auto [p, ec] = std::from_chars(text.data(), end, seconds); ec != std::errc{} || p != end)
        seconds = 0; // unreadable: long expired
    return VL_DateUtils::UnixTimeStampToDateTime(seconds);
}

// Token type "Bearer" and token "abc" give "Bearer abc". The request methods call this inside
// their callback, after the token check, so a token renewed a moment before is the one sent.
VL_StravaDataService::Headers VL_StravaDataService::getAuthHeaders() {
    return std::make_shared<VL_HTTPRequestUtils::HeaderTable>(VL_HTTPRequestUtils::HeaderTable{
        {"Authorization", plat::Preferences::getString(kTokenType) + " " + secret(kAccessToken)}});
}

bool VL_StravaDataService::checkConnectionError(const Response& response) {
    // The service can reject a token whose stored expiry has not passed, for instance when access
    // was withdrawn, so the login is started again here. Other failures only return false.
    if (response.StatusCode() == 401) {
        plat::logInfo(capped(response.DataAsText()));
        startAuthProcess();
    }
    return response.IsSuccess();
}

void VL_StravaDataService::logResponse(const Response& response) {
    plat::logInfo(kResponsePrefix + capped(response.DataAsText()));
}

void VL_StravaDataService::RequestUserActivities(std::function<void(std::vector<StravaActivity>)> callback,
                                                 Callback ErrorCallback, int page, int per_page) {
    plat::Handle<VL_StravaDataService> self{this};
    // Two waits follow each other, one for a possible renewal and one for the list, so the
    // callback is handed from the outer lambda to the inner one.
    CheckTokenAndExecute(
        [self, callback = std::move(callback), page, per_page] {
            // Page 2 with 10 per page ends in "?page=2&per_page=10". The athlete id is read here,
            // after the check that it is not empty.
            const std::string url = ValloraUrls::getStravaActivitiesURL(segment(getUserID())) +
                                    "?page=" + std::to_string(page) + "&per_page=" + std::to_string(per_page);
            VL_HttpRequestFactory::sendGetRequest(
                url,
                [self, callback](const VL_HTTPResponse& r) {
                    VL_StravaDataService* s = self.get();
                    if (!s || !s->checkConnectionError(r)) return;
                    logResponse(r);
                    auto list = StravaActivity::getListFromJsonText(r.DataAsText());
                    if (!list) {
                        plat::logError("Fitness activity list: " + list.error().message);
                        return;
                    }
                    if (callback) callback(std::move(*list));
                },
                false, kTimeout, getAuthHeaders());
        },
        std::move(ErrorCallback));
}

void VL_StravaDataService::RequestUserActivity(std::function<void(StravaActivity)> callback,
                                               const std::string& activityID) {
    plat::Handle<VL_StravaDataService> self{this};
    // The nullptr passed as the second argument becomes an empty function, which
    // CheckTokenAndExecute tests before calling.
    CheckTokenAndExecute(
        [self, callback = std::move(callback), activityID] {
            VL_HttpRequestFactory::sendGetRequest(
                ValloraUrls::getStravaActivityUrl(segment(activityID)),
                [self, callback](const VL_HTTPResponse& r) {
                    VL_StravaDataService* s = self.get();
                    if (!s || !s->checkConnectionError(r)) return;
                    logResponse(r);
                    auto activity = StravaActivity::fromJsonText(r.DataAsText());
                    if (!activity) {
                        plat::logError("Fitness activity: " + activity.error().message);
                        return;
                    }
                    if (callback) callback(std::move(*activity));
                },
                true, kTimeout, getAuthHeaders());
        },
        nullptr);
}

void VL_StravaDataService::RequestUserActivityStreams(
    std::function<void(std::shared_ptr<VL_UserTrack>)> callback, const StravaActivity& activity) {
    plat::Handle<VL_StravaDataService> self{this};
    // The activity is captured by value at each stage, since the conversion needs it long after
    // the caller's reference may have ended.
    CheckTokenAndExecute(
        [self, callback = std::move(callback), activity] {
            VL_HttpRequestFactory::sendGetRequest(
                ValloraUrls::getStravaActivityStreamsUrl(segment(activity.id)),
                [self, callback, activity](const VL_HTTPResponse& r) {
                    VL_StravaDataService* s = self.get();
                    if (!s || !s->checkConnectionError(r)) return;
                    logResponse(r);
                    // The job works on copies only; the result comes back on the main thread.
                    auto result = std::make_shared<plat::Result<std::shared_ptr<VL_UserTrack>>>(
                        plat::fail("not converted"));
                    // The first function converts on the job and the second runs after it. Both
                    // hold the same result object, which starts as a failure and so stays one
                    // until a conversion has been written to it.
                    SimpleBackgroundJob::run(
                        [result, activity, body = r.DataAsText()] {
                            *result = StravaActivity::ActivityStreamToUserTrack(activity, body);
                        },
                        [result, callback] {
                            if (!*result) {
                                plat::logError("Fitness activity without a track: " +
                                               result->error().message);
                                return;
                            }
                            // The first star reaches the result, the second the shared track
                            // pointer inside it.
                            if (callback) callback(**result);
                        });
                },
                true, kTimeout, getAuthHeaders());
        },
        nullptr);
}

void VL_StravaDataService::logout(Callback callback) {
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    // Read now, because the loop below removes the token as soon as the request has been handed
    // over.
    body["access_token"] = secret(kAccessToken);
    // The replace handler makes dump() write U+FFFD for bytes that are not valid UTF-8, where the
    // default would throw.
    VL_HttpRequestFactory::sendPostRequest(
        ValloraUrls::fitnessHost() + "/oauth/deauthorize",
        body.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace),
        [callback = std::move(callback)](const VL_HTTPResponse&) {
            if (callback) callback();
        },
        false, kTimeout);
    // At once, without waiting for the answer.
    for (const char* key : kPlainFields)
        plat::Preferences::setString(key, "");
    // A secret is removed from both places. A copy left in the preferences would be moved back
    // into the credential store by the next call of secret().
    for (const char* key : kSecretFields) {
        plat::Preferences::deleteKey(key);
        if (plat::Status s = plat::credentialStore().remove(key); !s)
            plat::logError(std::string("Fitness token not removed: ") + s.error().message);
    }
    if (plat::Status s = plat::Preferences::save(); !s) plat::logError(s.error().message);
}
