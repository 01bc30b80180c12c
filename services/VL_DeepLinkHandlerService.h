#pragma once
// Turns a link into an action of the app. Links come from the platform's link activation (the app's
// own scheme "vallora://" and web links of the main host), notifications, a remote setting, the
// hosting web page and the contest join. handleUrl tries an ordered list of substring rules on the
// link, "vallora://" rewritten to "https://"; the first rule that matches acts and ends the routing.
//
// Rules that send the account headers or act on the account only act on links of the main host
// ("https://" + main host + "/"); such a rule matching a link of another host drops it (logged).
// Links are logged with their "code" and "state" values hidden, besides the log's own redaction.
// Main thread only.
#include "engine/core/KaltoSingleton.h"
#include "platform/device/LinkActivation.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class VL_DeepLinkHandlerService : public KaltoSingleton<VL_DeepLinkHandlerService> {
public:
    static constexpr std::string_view kTypeName = "VL_DeepLinkHandlerService";
    static constexpr const char* kFirstUseKey = "FirstUse";
    static constexpr const char* kOauthTimeoutKey = "OauthTimeout";
    static constexpr int kOauthTimeout = 25;
    static constexpr const char* kWatchConnectedText =
        "Your account is now connected to Vallora. You can now use your watch to record tracks and they "
        "will automatically sync with Vallora";
    // The text of the other return page, as it has always read (two blanks before "watch").
    static constexpr const char* kWatchConnectedCloseText =
        "Your account is now connected to Vallora. You can now use your  watch to record tracks and they "
        "will automatically sync with Vallora";
    static constexpr const char* kWatchErrorText =
        "There was an error connecting your account to Vallora. Please try again later";

    // Keys no link may write: the account, the fitness link, the user's points and contest entries.
    static constexpr std::array<std::string_view, 11> kProtectedKeys{
        "email", "username",       "firstname",   "lastname",         "id", "beta", "extra",
        "token", "showSignupForm", "UserPOIData", "UserPOIUpdateDate"};
    static constexpr std::array<std::string_view, 2> kProtectedPrefixes{"strava_", "livecontest_"};

    // Where the fitness service's returning links go (rule 3). The fitness link installs its handler
    // when it starts and removes it (null) when it goes; with none installed the link is logged only.
    using LinkHandler = std::function<void(const std::string& url)>;
    static void setFitnessLinkHandler(LinkHandler handler);
    // Where the watch service's code links of the main host go (rule 13). With none installed the
    // router hands the link to the main host itself (sendWatchCode).
    static void setWatchLinkHandler(LinkHandler handler);
    // GETs the link with the account headers (25 s, spinner); a success confirms the connection,
    // a failure keeps the answer in the app's log and says so.
    static void sendWatchCode(const std::string& url);

    void Instance_LinkActivated(const plat::LinkActivation& activation);
    // Stores "FirstUse" = 0 (a user who arrives through a link skips the first-use tutorial), logs
    // the link and routes it.
    void ParseAndExecute(const plat::LinkActivation& activation);
    void handleUrl(const std::string& url);

    // ---- helpers, public for tests and fuzzing
    // "https://" + main host + "/" begins the link.
    static bool isMainHostLink(std::string_view url);
    static bool isProtectedKey(std::string_view key);
    // The percent-decoded value of a query parameter, none when absent.
    static std::optional<std::string> queryValue(std::string_view url, std::string_view name);
    // The text after the last "/".
    static std::string lastSegment(std::string_view url);
    // The link as it may be logged: the values of "code" and "state" hidden.
    static std::string loggableLink(std::string_view url);

protected:
    void start() override;
    void onDestroy() override;

private:
    plat::LinkActivationEvent::Id listener_ = 0;
};
