#pragma once
// The account fixture with the routes of group joins, the profile, the image proxy and files, and
// the real "Map" scene loaded on demand. Lazy images fetch through the fixture's client.
#include "app/VL_LazyLoadedImage.h"
#include "app/scenes/LoginScene.h"
#include "app/scenes/MapScene.h"
#include "tests/services/AccountFixture.h"
#include "tests/support/services/WebLinkRoutes.h"

namespace vtest {

struct WebLinkFixture : AccountFixture {
    WebLinkRoutes routes{server};

    void SetUp() override {
        AccountFixture::SetUp();
        VL_LazyLoadedImage::setWebClient(client.get());
        routes.addUser(ada().username);
    }
    void TearDown() override {
        AccountFixture::TearDown();
        VL_LazyLoadedImage::setWebClient(nullptr);
    }

    // The real map, as a login opens it.
    void openMap() {
        h().world().loadScene(vallora::kMapScene);
        // The map's own transport runs on the fixture's clock too.
        if (auto* processor = VL_HTTPRequestUtils::VL_HTTPRequestProcessor::Instance())
            processor->setClock([this] { return t; });
        for (int i = 0; i < 3; ++i)
            h().world().step(0.f);
    }
    void storeAccount(const StandInAccount& a) {
        SorvinLoginRequests::saveUserData(AccountApiServer::accountJson(a), true);
    }
    // Requests whose path begins with `prefix`.
    std::vector<HttpRequestRecord> requestsTo(const std::string& prefix) {
        std::vector<HttpRequestRecord> out;
        for (const auto& r : server.requests())
            if (r.path.rfind(prefix, 0) == 0) out.push_back(r);
        return out;
    }
    bool hasBox(const std::string& text) {
        for (const std::string& shown : boxTexts())
            if (shown == text) return true;
        return false;
    }
    KaltoMessageBox* box(const std::string& text) {
        for (KaltoMessageBox* b : boxes())
            if (b->messageZone && b->messageZone->text() == text) return b;
        return nullptr;
    }
};

} // namespace vtest
