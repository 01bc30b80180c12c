/*
 * Queues answers as closures in a list shared with a frame hook, which runs them after input on a
 * frame of the world, so a caller's callback is not run inside the call that asked for it. Results
 * are built at call time: changing outcome or userId afterwards does not alter an answer already
 * queued.
 */
#include "tests/support/services/FakeSocialLogin.h"

#include <nlohmann/json.hpp>

namespace vtest {

FakeSocialLogin::FakeSocialLogin(plat::World& world) : world_(world) {
    hook_ = world_.addFrameHook(plat::FramePhase::AfterInput, [shared = shared_] {
        // Take the list out before running it: a login callback that calls graphGet appends to
        // pending, and that answer then waits for the next run of the hook instead of growing the
        // vector being iterated.
        auto due = std::move(shared->pending);
        shared->pending.clear();
        for (auto& f : due)
            f();
    });
}

FakeSocialLogin::~FakeSocialLogin() {
    world_.removeFrameHook(hook_);
}

void FakeSocialLogin::init(InitDone initDone, VisibilityChanged visibilityChanged) {
    ++initCalls;
    visibility = std::move(visibilityChanged);
    shared_->pending.push_back([initDone = std::move(initDone)] {
        if (initDone) initDone();
    });
}

void FakeSocialLogin::logInWithReadPermissions(const std::vector<std::string>& permissions, LoginDone done) {
    logins.push_back(permissions);
    plat::SocialLoginResult r;
    switch (outcome) {
    case Outcome::User:
        r.loggedIn = true;
        r.token = {userId, token};
        break;
    case Outcome::Cancelled:
        r.cancelled = true;
        break;
    case Outcome::Error:
        r.error = errorText;
        break;
    }
    shared_->pending.push_back([r, done = std::move(done)] {
        if (done) done(r);
    });
}

void FakeSocialLogin::graphGet(const std::string& path, GraphDone done) {
    graphPaths.push_back(path);
    plat::SocialGraphResult r;
    r.ok = true;
    r.rawJson = nlohmann::json{{"id", userId}, {"name", name}, {"email", email}}.dump();
    shared_->pending.push_back([r, done = std::move(done)] {
        if (done) done(r);
    });
}

} // namespace vtest
