#pragma once
// Starts the two watch makers' authorisations in the system browser; the makers' server receives
// them and the app learns the outcome through a returning link. The first address carries a random
// `state`; its returning link ("/oauth/suunto" on the main host) is accepted without one, refused
// with a wrong one, and only once (a replay is dropped). Main thread only.
#include "engine/core/KaltoSingleton.h"
#include "services/OAuthReturn.h"

#include <string>
#include <string_view>

class VL_OauthManager : public KaltoSingleton<VL_OauthManager> {
public:
    static constexpr std::string_view kTypeName = "VL_OauthManager";
    static constexpr std::string_view kSuuntoReturnPath = "/oauth/suunto";

    // The app's client id at the first watch service (setting "watchClientId", empty by default).
    static std::string clientID();

    void startSuuntoOauth();
    void startGarminOauth();
    // The two addresses as opened (the first one for this state).
    static std::string suuntoAuthorizeUrl(std::string_view state);
    static std::string garminAuthorizeUrl();

    // For the deep-link router, before it forwards a returning "/oauth/suunto" link: whether the link
    // (scheme "vallora", "https" or "http") is the main host's return address with an acceptable
    // state and a code not used before. A refusal is logged; the link must then be dropped.
    static bool acceptSuuntoReturn(std::string_view link);

    static oauth::ReturnGuard& returnGuard();

protected:
    // Installs the deep-link router's handler of the main host's "/oauth/" links (rule 13): a link
    // that acceptSuuntoReturn takes goes to the main host with the account (the router's
    // sendWatchCode); any other is dropped. Removed when the manager goes.
    void start() override;
    void onDestroy() override;
};

// The panel with the two watch buttons; shows its connection panel when enabled.
class VL_WatchesTrackListCtrl : public KaltoSingleton<VL_WatchesTrackListCtrl> {
public:
    static constexpr std::string_view kTypeName = "VL_WatchesTrackListCtrl";

    plat::SceneObject* connectDeviceUI = nullptr; // set by the scene

    void startSuuntoOauth();
    void startGarminOauth();

protected:
    void onEnable() override;
};
