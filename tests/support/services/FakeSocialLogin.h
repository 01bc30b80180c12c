#pragma once
// A social login service for tests: answers a login as a user, a cancel or an error at the next frame
// of the given world, and answers the profile request at the frame after. Installed process-wide
// while alive. Destroy it before the world.
#include "platform/core/World.h"
#include "platform/device/SocialLogin.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vtest {

class FakeSocialLogin final : public plat::SocialLogin {
public:
    enum class Outcome { User, Cancelled, Error };

    explicit FakeSocialLogin(plat::World& world);
    ~FakeSocialLogin() override;

    // What the next logins answer.
    Outcome outcome = Outcome::User;
    std::string userId = "10001", name = "Ada Lovelace", email = "ada@example.org";
    std::string token = "social-token-of-ada";
    std::string errorText = "The login dialog failed";
    bool initialized = true;

    // What the app did.
    int activations = 0;
    bool autoLogAppEvents = false;
    int initCalls = 0;
    std::vector<std::vector<std::string>> logins; // permissions of each login
    std::vector<std::string> graphPaths;
    VisibilityChanged visibility; // as given to init

    bool isInitialized() const override { return initialized; }
    void init(InitDone initDone, VisibilityChanged visibilityChanged) override;
    void activateApp() override { ++activations; }
    void setAutoLogAppEvents(bool on) override { autoLogAppEvents = on; }
    void logInWithReadPermissions(const std::vector<std::string>& permissions, LoginDone done) override;
    void graphGet(const std::string& path, GraphDone done) override;

private:
    struct Shared {
        std::vector<std::function<void()>> pending;
    };
    plat::World& world_;
    plat::World::HookId hook_;
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

} // namespace vtest
