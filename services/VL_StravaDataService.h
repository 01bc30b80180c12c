#pragma once
// The link to the outside fitness service: the authorisation-code flow (the code exchange and the
// token renewal go through the main host), the seven stored fields, and the three API calls that
// list the athlete's activities and fetch one activity and its streams.
//
// Stored fields: "strava_token_type", "strava_expires_at", "strava_athlete_id",
// "strava_athlete_username" and "strava_athlete_profile" are plain preferences; the two secrets,
// "strava_refresh_token" and "strava_access_token", live only in the credential store, under the same
// names (a value left in the preferences moves there on first read). Connected means a non-empty
// athlete id.
//
// The authorisation address carries a random `state`; the returning link is accepted without one,
// refused with a wrong one, and its code is exchanged once. The renewal address keeps the peer's
// form (the token in the path); the log cuts everything after "refreshtoken=". The access token goes
// only to the fitness host, the renewal token only to the main host. Main thread only.
#include "engine/core/KaltoSingleton.h"
#include "engine/net/VL_HTTPRequest.h"
#include "services/OAuthReturn.h"
#include "services/StravaActivity.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace VL_HTTPRequestUtils {
class VL_HTTPResponse;
}
class VL_UserTrack;

class VL_StravaDataService : public KaltoSingleton<VL_StravaDataService> {
public:
    static constexpr std::string_view kTypeName = "VL_StravaDataService";
    static constexpr const char* kTokenType = "strava_token_type";
    static constexpr const char* kExpiresAt = "strava_expires_at";
    static constexpr const char* kRefreshToken = "strava_refresh_token";
    static constexpr const char* kAccessToken = "strava_access_token";
    static constexpr const char* kAthleteId = "strava_athlete_id";
    static constexpr const char* kAthleteUsername = "strava_athlete_username";
    static constexpr const char* kAthleteProfile = "strava_athlete_profile";
    static constexpr std::array<const char*, 5> kPlainFields{kTokenType, kExpiresAt, kAthleteId,
                                                             kAthleteUsername, kAthleteProfile};
    static constexpr std::array<const char*, 2> kSecretFields{kRefreshToken, kAccessToken};
    static constexpr int kTimeout = 10;
    static constexpr const char* kResponsePrefix = "STRAVA RESPONSE : ";

    using Callback = std::function<void()>;
    using Headers = std::shared_ptr<VL_HTTPRequestUtils::HeaderTable>;
    using Response = VL_HTTPRequestUtils::VL_HTTPResponse;

    // The app's client id at the fitness service (setting "fitnessClientId", empty by default).
    static std::string clientID();

    // Opens the fitness host's "/oauth/authorize" in the system browser, with a new `state`.
    void startAuthProcess();
    // The authorisation address startAuthProcess opens, for this state.
    static std::string authorizeUrl(std::string_view state);
    // The returning link (".../stravaredirect/...?code=...", or already ".../stravaoauth/..."), from
    // the deep-link router: checks it and exchanges its code through the main host's "/stravaoauth/...".
    // Returns whether the link was taken; a link of another host or path, with a wrong state, or replayed is
    // dropped (logged).
    bool handleDeepLink(const std::string& RawQueryString);
    // GET, no headers, no spinner, 10 s; a success stores the token answer, a failure changes nothing.
    void getToken(const std::string& redirectionUrl);
    // Writes the fields the token answer holds (not null); the athlete's only when it holds "athlete".
    static void storeStravaUserData(std::string_view json);

    // Runs callback with a valid token, renewing it first when it has expired (expiry at or before
    // now). No athlete id: the authorisation opens and ErrorCallback runs. A renewal refused by its
    // answer (its "errors" does not read as false, or it is no token answer) re-authorises and runs
    // ErrorCallback; a renewal that fails at the HTTP level runs neither.
    void CheckTokenAndExecute(Callback callback, Callback ErrorCallback);

    static std::string getUserID();
    static plat::DateTime getTokenExpirationDate();
    // {"Authorization": token type + " " + access token}.
    static Headers getAuthHeaders();

    void RequestUserActivities(std::function<void(std::vector<StravaActivity>)> callback,
                               Callback ErrorCallback, int page, int per_page);
    void RequestUserActivity(std::function<void(StravaActivity)> callback, const std::string& activityID);
    // The streams become a track on a background job; callback runs on the main thread. No track
    // (no position stream, unreadable answer): logged, no callback.
    void RequestUserActivityStreams(std::function<void(std::shared_ptr<VL_UserTrack>)> callback,
                                    const StravaActivity& activity);
    // Posts the deauthorisation (callback on its answer, whatever it is) and clears the seven fields
    // at once.
    void logout(Callback callback);

    // The flow's state and used codes (tests and the router's replay check).
    static oauth::ReturnGuard& returnGuard();

    // Secrets as stored (the plain preference moved first); "" when none.
    static std::string secret(const char* key);

protected:
    // Installs handleDeepLink as the deep-link router's handler of the returning link (rule 3), and
    // removes it when the service goes.
    void start() override;
    void onDestroy() override;

private:
    // 401: logs and re-authorises; false when the answer is not a success.
    bool checkConnectionError(const Response& response);
    static void logResponse(const Response& response);
};
