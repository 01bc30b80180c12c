#include "services/SorvinLoginRequests.h"

#include "app/SorvinLoadingMessageDisplay.h"
#include "engine/net/VL_HTTPResponse.h"
#include "engine/net/VL_HttpRequestFactory.h"
#include "engine/ui/KaltoMessageBoxManager.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/Redact.h"
#include "platform/core/World.h"
#include "platform/device/CredentialStore.h"
#include "platform/device/SocialLogin.h"
#include "platform/i18n/LocalizationManager.h"
#include "platform/net/WebRequest.h"
#include "platform/storage/Preferences.h"
#include "platform/text/DateTime.h"
#include "services/AccountAnswer.h"
#include "services/VL_AnalyticsWrapper.h"
#include "services/ValloraUrls.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace {

using VL_HTTPRequestUtils::VL_HTTPResponse;
using Json = nlohmann::ordered_json;

constexpr std::string_view kRefusedHost = "Account requests go only to the main host over https";
constexpr std::size_t kMaxLoggedBody = 2000;

// The answer given in place of a request that was not sent.
VL_HTTPResponse refused(const std::string& url) {
    plat::logErrorF("Not sent, not the main host's address: {}", url);
    return VL_HTTPResponse(0, 0.f, std::nullopt, std::string(kRefusedHost), false, false, nullptr, false,
                           nullptr);
}

// Values go in as JSON strings, escaped by the library (control characters too).
std::string userBody(std::initializer_list<std::pair<const char*, Json>> members) {
    Json user = Json::object();
    for (const auto& [name, value] : members)
        user[name] = value;
    Json body = Json::object();
    body["user"] = std::move(user);
    return body.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void okBox(const std::string& text) {
    KaltoMessageBoxManager::newOkMessageBoxNoAction(text);
}

void showServerError(std::int64_t status, std::string error) {
    KaltoMessageBoxManager* boxes = KaltoMessageBoxManager::Instance();
    if (!boxes) return;
    const std::string text =
        plat::LocalizationManager::instance().getTranslation(SorvinLoginRequests::kServerErrorTerm);
    boxes->newMultipleButtonMessageBox(text, {"OK", "More ..."},
                                       {KaltoMessageBox::Action{}, [status, error = std::move(error)] {
                                            okBox(fmt::format("{} : {}", status, error));
                                        }});
}

// Whether an account made by the social login was created at most a minute before now.
bool newSocialAccount(const Json& answer) {
    if (account::fieldText(answer, "provider") != "facebook") return false;
    const auto created = plat::DateTime::parse(account::fieldText(answer, "created_at"));
    if (!created) return false;
    const std::int64_t age = plat::DateTime::utcNow().ticks() - created->toUniversalTime().ticks();
    return age <= std::int64_t{SorvinLoginRequests::kNewSocialAccountSeconds} * plat::kTicksPerSecond;
}

std::string storedToken() {
    auto token = plat::credentialStore().get(SorvinLoginRequests::kTokenKey);
    if (!token) return {};
    plat::addRedactedValue(*token);
    return *token;
}

void storeToken(const std::string& token) {
    plat::Status s = token.empty() ? plat::credentialStore().remove(SorvinLoginRequests::kTokenKey)
                                   : plat::credentialStore().set(SorvinLoginRequests::kTokenKey, token);
    if (!s) plat::logError("Account token not stored: " + s.error().message);
    if (!token.empty()) plat::addRedactedValue(token);
}

} // namespace

// ---------------------------------------------------------------- requests

void SorvinLoginRequests::checkUserExists(const std::string& email, std::function<void()> userExistsCallBack,
                                          std::function<void()> userDoesntExistsCallback) {
    const std::string url = ValloraUrls::getUsersExistsUrl() + "?email=" + plat::WebRequest::urlEncode(email);
    VL_HttpRequestFactory::sendGetRequest(
        url,
        [yes = std::move(userExistsCallBack),
         no = std::move(userDoesntExistsCallback)](const VL_HTTPResponse& r) {
            if (r.IsSuccess() && r.DataAsText() == "true") {
                if (yes) yes();
            } else if (no) {
                no();
            }
        },
        true, kUserExistsTimeout);
}

void SorvinLoginRequests::sendLoginRequest(const std::string& login, const std::string& password) {
    const std::string url = ValloraUrls::getSignInUrl();
    if (!ValloraUrls::isMainHostUrl(url)) {
        loginSuccess(refused(url));
        return;
    }
    VL_HttpRequestFactory::sendPostRequest(url, userBody({{"email", login}, {"password", password}}),
                                           &SorvinLoginRequests::loginSuccess, true, kLoginTimeout);
}

void SorvinLoginRequests::sendSignUpRequest(const std::string& password, const std::string& email,
                                            const std::string& username, bool newsletter) {
    const std::string url = ValloraUrls::getSignUpUrl();
    if (!ValloraUrls::isMainHostUrl(url)) {
        signUpSuccess(refused(url));
        return;
    }
    VL_HttpRequestFactory::sendPostRequest(
        url,
        userBody(
            {{"email", email}, {"password", password}, {"username", username}, {"newsletter", newsletter}}),
        &SorvinLoginRequests::signUpSuccess, false, kSignUpTimeout);
}

void SorvinLoginRequests::validateToken(ResponseCallback callback) {
    const std::string url = ValloraUrls::getTokenValidationUrl();
    if (!ValloraUrls::isMainHostUrl(url)) {
        const VL_HTTPResponse r = refused(url);
        validateTokenSuccess(r);
        if (callback) callback(r);
        return;
    }
    VL_HttpRequestFactory::sendGetRequest(
        url,
        [callback = std::move(callback)](const VL_HTTPResponse& r) {
            validateTokenSuccess(r);
            if (callback) callback(r);
        },
        false, kValidateTokenTimeout, getConnectionHeaders());
}

void SorvinLoginRequests::sendFacebookLoginRequest() {
    plat::logInfo("sendFacebookLoginRequest");
    getFacebookToken([](const std::string& name, const std::string& email, const std::string& uid,
                        const std::string& token) {
        const std::string url = ValloraUrls::getFacebookSignInUrl();
        if (!ValloraUrls::isMainHostUrl(url)) {
            loginSuccess(refused(url));
            return;
        }
        VL_HttpRequestFactory::sendPostRequest(
            url, userBody({{"name", name}, {"email", email}, {"uid", uid}, {"token", token}}),
            &SorvinLoginRequests::loginSuccess, false, kSocialLoginTimeout);
    });
}

void SorvinLoginRequests::getFacebookToken(SocialTokenCallback callback) {
    plat::socialLogin().logInWithReadPermissions(
        {"public_profile", "email"}, [callback = std::move(callback)](const plat::SocialLoginResult& result) {
            if (result.loggedIn) {
                const std::string token = result.token.tokenString;
                if (!token.empty()) plat::addRedactedValue(token);
                plat::socialLogin().graphGet(
                    "me?fields=id,name,email", [callback, token](const plat::SocialGraphResult& me) {
                        if (!me.ok) {
                            plat::logError("Social login profile request failed: " + me.error);
                            return;
                        }
                        auto profile = account::parseAnswer(me.rawJson, "social login profile");
                        if (!profile) {
                            plat::logError(profile.error().message);
                            return;
                        }
                        if (callback)
                            callback(account::fieldText(*profile, "name"),
                                     account::fieldText(*profile, "email"),
                                     account::fieldText(*profile, "id"), token);
                    });
            } else {
                plat::logInfo("User cancelled login");
            }
            if (!result.error.empty()) okBox(result.error);
        });
}

// ---------------------------------------------------------------- answers

void SorvinLoginRequests::loginSuccess(const Response& response) {
    plat::logInfo(response.ToString());
    std::string failure = response.Error().value_or("");
    if (response.IsSuccess()) {
        auto answer = account::parseAnswer(response.DataAsText(), "the login answer");
        if (answer) {
            if (account::hasError(*answer)) {
                okBox(account::fieldText(*answer, "error"));
                return;
            }
            VL_AnalyticsWrapper::LogEvent(VL_AnalyticsWrapper::EventLogin);
            saveUserData(*answer, true);
            loadMap();
            if (newSocialAccount(*answer)) VL_AnalyticsWrapper::LogEvent(VL_AnalyticsWrapper::EventSignUp);
            return;
        }
        // Stores nothing: a success that says nothing readable is a failed login.
        plat::logError(answer.error().message);
        failure = answer.error().message;
    }
    VL_AnalyticsWrapper::LogEvent("UserLoginError");
    showServerError(response.StatusCode(), failure);
}

void SorvinLoginRequests::signUpSuccess(const Response& response) {
    if (response.IsSuccess()) {
        auto answer = account::parseAnswer(response.DataAsText(), "the sign-up answer");
        if (answer) {
            if (account::hasError(*answer)) {
                okBox(account::fieldText(*answer, "error"));
                return;
            }
            plat::logInfo("sign up done");
            VL_AnalyticsWrapper::LogEvent(VL_AnalyticsWrapper::EventSignUp);
            saveUserData(*answer, true);
            loadMap();
            return;
        }
        plat::logError(answer.error().message);
    }
    VL_AnalyticsWrapper::LogEvent("UserSignUpError");
    const std::string body = response.DataAsText();
    plat::logInfo(body.size() > kMaxLoggedBody ? body.substr(0, kMaxLoggedBody) + "..." : body);
    okBox(account::signUpErrorMessage(body));
}

void SorvinLoginRequests::validateTokenSuccess(const Response& response) {
    plat::logInfo("VALIDATE TOKEN");
    if (response.StatusCode() == 401) {
        plat::logInfo("user token not valid");
        return;
    }
    if (!response.IsSuccess()) return;
    auto answer = account::parseAnswer(response.DataAsText(), "the token check");
    // An answer that holds no account would blank the stored one: it changes nothing.
    if (!answer) {
        plat::logError(answer.error().message);
        return;
    }
    if (account::hasError(*answer)) {
        plat::logError("Token check refused: " + account::fieldText(*answer, "error"));
        return;
    }
    plat::logInfo("user token valid");
    saveUserData(*answer, false);
    VL_AnalyticsWrapper::LogEvent(VL_AnalyticsWrapper::EventLogin);
}

// ---------------------------------------------------------------- the stored account

SorvinLoginRequests::Headers SorvinLoginRequests::getConnectionHeaders() {
    return std::make_shared<VL_HTTPRequestUtils::HeaderTable>(
        VL_HTTPRequestUtils::HeaderTable{{"email", getUserEmail()}, {"user-token", getUserToken()}});
}

SorvinLoginRequests::Headers SorvinLoginRequests::headersFor(std::string_view url) {
    if (ValloraUrls::isMainHostUrl(url)) return getConnectionHeaders();
    return std::make_shared<VL_HTTPRequestUtils::HeaderTable>();
}

bool SorvinLoginRequests::UserHasAnAccount() {
    return plat::Preferences::hasKey("email") && !getUserToken().empty();
}

std::string SorvinLoginRequests::getUserEmail() {
    return plat::Preferences::getString("email");
}

std::string SorvinLoginRequests::getUserToken() {
    moveTokenOutOfPreferences();
    return storedToken();
}

std::string SorvinLoginRequests::getUserID() {
    return plat::Preferences::getString("id");
}
std::string SorvinLoginRequests::getUserUsername() {
    return plat::Preferences::getString("username");
}
std::string SorvinLoginRequests::getUserFirstname() {
    return plat::Preferences::getString("firstname");
}
std::string SorvinLoginRequests::getUserLastname() {
    return plat::Preferences::getString("lastname");
}
std::string SorvinLoginRequests::getUserExtra() {
    return plat::Preferences::getString("extra");
}

void SorvinLoginRequests::saveUserData(const nlohmann::ordered_json& data, bool update_auth_token) {
    for (const char* field : kAccountFields)
        plat::Preferences::setString(field, account::fieldText(data, field));
    if (update_auth_token) {
        moveTokenOutOfPreferences();
        storeToken(account::fieldText(data, "auth_token"));
    }
}

void SorvinLoginRequests::logout(bool showSignupForm) {
    for (const char* field : kAccountFields)
        plat::Preferences::deleteKey(field);
    plat::Preferences::deleteKey(kTokenKey);
    if (plat::Status s = plat::credentialStore().remove(kTokenKey); !s)
        plat::logError("Account token not removed: " + s.error().message);
    VL_AnalyticsWrapper::LogEvent("UserLoggedOut");
    plat::Preferences::setInt(kShowSignupFormKey, showSignupForm ? 1 : 0);
    (void)plat::Preferences::save();
    plat::world().loadScene(kLoginScene, plat::LoadSceneMode::Single);
}

void SorvinLoginRequests::loadMap() {
    if (auto* display = SorvinLoadingMessageDisplay::Instance())
        (void)display->displayLoadingMessage(SorvinLoadingMessageDisplay::kSpinnerFullScreen, "");
    (void)plat::world().loadSceneAsync(kMapScene, plat::LoadSceneMode::Single);
}

void SorvinLoginRequests::moveTokenOutOfPreferences() {
    if (!plat::Preferences::hasKey(kTokenKey)) return;
    const std::string old = plat::Preferences::getString(kTokenKey);
    if (!old.empty()) {
        plat::addRedactedValue(old);
        if (plat::Status s = plat::credentialStore().set(kTokenKey, old); !s) {
            // Kept where it is rather than lost; the next read tries again.
            plat::logError("Account token not moved to the credential store: " + s.error().message);
            return;
        }
    }
    plat::Preferences::deleteKey(kTokenKey);
    if (plat::Status s = plat::Preferences::save(); !s) plat::logError(s.error().message);
    plat::logInfo("Account token moved out of the stored preferences");
}

// ---------------------------------------------------------------- lifecycle

void SorvinLoginRequests::prepareSocialLogin(bool withVisibility) {
    plat::SocialLogin& social = plat::socialLogin();
    if (social.isInitialized()) {
        social.activateApp();
        social.setAutoLogAppEvents(true);
        return;
    }
    plat::SocialLogin::VisibilityChanged visibility;
    if (withVisibility)
        visibility = [](bool appShown) {
            if (plat::World* w = plat::World::currentOrNull()) w->time().timeScale = appShown ? 1.f : 0.f;
        };
    social.init(
        [] {
            plat::SocialLogin& s = plat::socialLogin();
            if (!s.isInitialized()) {
                plat::logError("Failed to Initialize the social login SDK");
                return;
            }
            s.activateApp();
            s.setAutoLogAppEvents(true);
        },
        std::move(visibility));
}

void SorvinLoginRequests::awake() {
    prepareSocialLogin(true);
}

void SorvinLoginRequests::onApplicationPause(bool paused) {
    if (!paused) prepareSocialLogin(false);
}
