#pragma once
// The user's account on the device and the calls to the account endpoints of the main host: whether
// an address has an account, login by e-mail and password or through the social login, sign-up,
// re-validation of the stored token, logout, and the two headers of every authenticated request.
//
// The account lives in the stored preferences ("email", "username", "firstname", "lastname", "id",
// "beta", "extra"), except the token, a secret kept in the platform's credential store under "token":
// never in the preferences, the log or a URL. A "token" left in the preferences by an older version
// moves to the credential store when first read.
//
// Account headers and passwords go only to the main host's origin (ValloraUrls::isMainHostUrl); a
// request that would leave it is not sent and fails. Answers are handled by static functions, so a
// request outliving this service is still handled. Main thread only.
#include "engine/core/KaltoSingleton.h"
#include "engine/net/VL_HTTPRequest.h"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace VL_HTTPRequestUtils {
class VL_HTTPResponse;
}

class SorvinLoginRequests : public KaltoSingleton<SorvinLoginRequests> {
public:
    static constexpr std::string_view kTypeName = "SorvinLoginRequests";
    // The credential-store key of the account token (and its old preference key).
    static constexpr const char* kTokenKey = "token";
    static constexpr const char* kShowSignupFormKey = "showSignupForm";
    static constexpr std::array<const char*, 7> kAccountFields{"email", "username", "firstname", "lastname",
                                                               "id",    "beta",     "extra"};
    static constexpr const char* kServerErrorTerm = "Login/serverError";
    static constexpr const char* kLoginScene = "Login";
    static constexpr const char* kMapScene = "Map";

    static constexpr int kUserExistsTimeout = 10;
    static constexpr int kLoginTimeout = 5;
    static constexpr int kSocialLoginTimeout = 10;
    static constexpr int kSignUpTimeout = 10;
    static constexpr int kValidateTokenTimeout = 5;
    // An account that the social login created this long ago or less counts as a sign-up.
    static constexpr int kNewSocialAccountSeconds = 60;

    using Headers = std::shared_ptr<VL_HTTPRequestUtils::HeaderTable>;
    using Response = VL_HTTPRequestUtils::VL_HTTPResponse;
    using ResponseCallback = std::function<void(const Response&)>;
    using SocialTokenCallback = std::function<void(const std::string& name, const std::string& email,
                                                   const std::string& uid, const std::string& token)>;

    // ---- requests
    // Calls userExistsCallBack only when the request succeeded with the body exactly "true".
    void checkUserExists(const std::string& email, std::function<void()> userExistsCallBack,
                         std::function<void()> userDoesntExistsCallback);
    void sendLoginRequest(const std::string& login, const std::string& password);
    void sendSignUpRequest(const std::string& password, const std::string& email, const std::string& username,
                           bool newsletter);
    // The callback always runs, with the answer (or the refusal when the URL is not the main host's).
    void validateToken(ResponseCallback callback);
    void sendFacebookLoginRequest();
    void getFacebookToken(SocialTokenCallback callback);

    // ---- answers
    static void loginSuccess(const Response& response);
    static void signUpSuccess(const Response& response);
    static void validateTokenSuccess(const Response& response);

    // ---- the stored account
    // "email" then "user-token", the stored values ("" when logged out). Attach them only to URLs for
    // which ValloraUrls::isMainHostUrl holds; headersFor does that check.
    static Headers getConnectionHeaders();
    static Headers getLoginHeaders() { return getConnectionHeaders(); }
    // The account headers when `url` is the main host's, else an empty table.
    static Headers headersFor(std::string_view url);
    static bool UserHasAnAccount();
    static bool checkUserDataInPrefs() { return UserHasAnAccount(); }
    static std::string getUserEmail();
    static std::string getUserToken();
    static std::string getUserID();
    static std::string getUserUsername();
    static std::string getUserFirstname();
    static std::string getUserLastname();
    static std::string getUserExtra();
    static void saveUserData(const nlohmann::ordered_json& data, bool update_auth_token);
    // Forgets the account (the token too), stores "showSignupForm" and loads the "Login" scene.
    static void logout(bool showSignupForm);
    // The full-screen loading message, then the "Map" scene loaded over frames.
    static void loadMap();

protected:
    void awake() override;
    void onApplicationPause(bool paused) override;

private:
    static void prepareSocialLogin(bool withVisibility);
    static void moveTokenOutOfPreferences();
};
