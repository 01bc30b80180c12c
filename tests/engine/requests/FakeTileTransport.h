#pragma once
// A tile transport under the test's control: it records what was sent, answers when told to, ends
// aborted exchanges and times out exchanges on the world's clock once per frame, the way the real
// transport does, and checks that every exchange is answered exactly once.
#include "engine/requests/TileTransport.h"
#include "platform/core/Clock.h"
#include "platform/core/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace vtest {

class FakeTileTransport : public TileTransport {
public:
    struct Entry : Exchange {
        Request request;
        Callback callback;
        double startSeconds = 0;
        bool abortFlag = false;
        bool answered = false;
        void abort() override { abortFlag = true; }
    };

    FakeTileTransport(plat::World& world, const plat::Clock& clock) : world_(world), clock_(clock) {
        TileTransport::install(this);
        hook_ = world_.addFrameHook(plat::FramePhase::AfterInput, [this] { poll(); });
    }
    ~FakeTileTransport() override {
        // Unanswered exchanges hold their requests through the callbacks.
        for (auto& e : sent) e->callback = nullptr;
        world_.removeFrameHook(hook_);
        TileTransport::install(nullptr);
    }

    std::shared_ptr<Exchange> send(Request request, Callback callback) override {
        auto e = std::make_shared<Entry>();
        e->request = std::move(request);
        e->callback = std::move(callback);
        e->startSeconds = clock_.realtimeSeconds();
        sent.push_back(e);
        return e;
    }

    // Ends aborted exchanges and those past their timeout (strictly more seconds than allowed).
    void poll() {
        for (std::size_t i = 0; i < sent.size(); ++i) {
            auto e = sent[i];
            if (e->answered) continue;
            if (e->abortFlag) {
                Response r;
                r.aborted = true;
                r.error = "Aborted";
                answer(*e, r);
            } else if (clock_.realtimeSeconds() - e->startSeconds > e->request.timeoutSeconds) {
                Response r;
                r.timedOut = true;
                r.error = "TimeOut";
                answer(*e, r);
            }
        }
    }

    void answer(Entry& e, Response r) {
        ASSERT_FALSE(e.answered) << "answered twice: " << e.request.url;
        e.answered = true;
        Callback cb = std::move(e.callback);
        e.callback = nullptr;
        cb(r);
    }
    void succeed(Entry& e, std::string body = "bytes") {
        Response r;
        r.statusCode = 200;
        r.isSuccess = true;
        r.data.assign(body.begin(), body.end());
        answer(e, r);
    }
    void fail(Entry& e, long status = 404) {
        Response r;
        r.statusCode = status;
        r.error = "HTTP/1.1 404 Not Found";
        answer(e, r);
    }
    // An answer read from a cache, which ignores the abort flag.
    void answerFromCache(Entry& e) {
        Response r;
        r.statusCode = 200;
        r.isSuccess = true;
        r.data = {1, 2, 3};
        answer(e, r);
    }

    std::vector<std::shared_ptr<Entry>> running() const {
        std::vector<std::shared_ptr<Entry>> out;
        std::copy_if(sent.begin(), sent.end(), std::back_inserter(out),
                     [](const auto& e) { return !e->answered; });
        return out;
    }
    std::shared_ptr<Entry> byUrl(const std::string& url) const {
        for (const auto& e : sent)
            if (e->request.url == url) return e;
        return nullptr;
    }
    static std::string header(const Request& r, const std::string& name) {
        for (const auto& [k, v] : r.headers)
            if (k == name) return v;
        return {};
    }
    static bool hasHeader(const Request& r, const std::string& name) {
        return std::any_of(r.headers.begin(), r.headers.end(),
                           [&](const auto& h) { return h.first == name; });
    }

    std::vector<std::shared_ptr<Entry>> sent;

private:
    plat::World& world_;
    const plat::Clock& clock_;
    plat::World::HookId hook_ = 0;
};

} // namespace vtest
