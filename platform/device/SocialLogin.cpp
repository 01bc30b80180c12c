/*
 * Holds the process-wide login service and, until another is set, answers logins and graph
 * requests with an error.
 */
#include "platform/device/SocialLogin.h"

namespace plat {

// The answer comes before this returns; cancelled stays false, so the error text marks the
// failure.
void UnavailableSocialLogin::logInWithReadPermissions(const std::vector<std::string>&, LoginDone done) {
    SocialLoginResult r;
    r.error = kNotAvailable;
    if (done) done(r);
}

void UnavailableSocialLogin::graphGet(const std::string&, GraphDone done) {
    SocialGraphResult r;
    r.error = kNotAvailable;
    if (done) done(r);
}

namespace {
std::shared_ptr<SocialLogin>& slot() {
    static std::shared_ptr<SocialLogin> s = std::make_shared<UnavailableSocialLogin>();
    return s;
}
} // namespace

SocialLogin& socialLogin() {
    return *slot();
}

void setSocialLogin(std::shared_ptr<SocialLogin> service) {
    slot() = service ? std::move(service) : std::make_shared<UnavailableSocialLogin>();
}

} // namespace plat
