#pragma once
// The social login service of a phone: its app registration, a login dialog that asks for read
// permissions, the access token of the logged-in user and requests to its graph API. There is none on
// this system: the stand-in answers every login with "not available". Tests install a fake that
// answers as a user, a cancel or an error. Main thread only; answers come on the main thread.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace plat {

struct SocialAccessToken {
    std::string userId;
    std::string tokenString; // a secret: never logged
};

struct SocialLoginResult {
    bool loggedIn = false;
    bool cancelled = false;
    std::string error; // shown to the user when not empty
    SocialAccessToken token;
};

struct SocialGraphResult {
    bool ok = false;
    std::string error;
    std::string rawJson; // the answer's body
};

class SocialLogin {
public:
    using InitDone = std::function<void()>;
    // Called with false while the service's own screens cover the app, true when it shows again.
    using VisibilityChanged = std::function<void(bool appShown)>;
    using LoginDone = std::function<void(const SocialLoginResult&)>;
    using GraphDone = std::function<void(const SocialGraphResult&)>;

    virtual ~SocialLogin() = default;
    virtual bool isInitialized() const = 0;
    virtual void init(InitDone initDone, VisibilityChanged visibility) = 0;
    virtual void activateApp() = 0;
    virtual void setAutoLogAppEvents(bool on) = 0;
    virtual void logInWithReadPermissions(const std::vector<std::string>& permissions, LoginDone done) = 0;
    // GET of a graph path such as "me?fields=id,name,email" with the current access token.
    virtual void graphGet(const std::string& path, GraphDone done) = 0;
};

// Says "not available" to every login; initialised at once.
class UnavailableSocialLogin final : public SocialLogin {
public:
    static constexpr const char* kNotAvailable = "Social login is not available on this system";

    bool isInitialized() const override { return true; }
    void init(InitDone initDone, VisibilityChanged) override {
        if (initDone) initDone();
    }
    void activateApp() override {}
    void setAutoLogAppEvents(bool) override {}
    void logInWithReadPermissions(const std::vector<std::string>&, LoginDone done) override;
    void graphGet(const std::string&, GraphDone done) override;
};

// The process-wide service (an UnavailableSocialLogin unless replaced).
SocialLogin& socialLogin();
// Replaces it; null restores the unavailable one.
void setSocialLogin(std::shared_ptr<SocialLogin> service);

} // namespace plat
