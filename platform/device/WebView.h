#pragma once
// The phone's in-app web view. There is none on this system: the stand-in records what the app asks
// of it (the address loaded, shown or hidden, its frame, its settings) and reports a loaded page as
// finished at the next frame of the world it was made in. Main thread only.
#include "platform/core/World.h"

#include <functional>
#include <memory>
#include <string>

namespace plat {

struct WebViewFrame {
    float x = 0, y = 0, width = 0, height = 0;
};

class WebView {
public:
    using PageFinished = std::function<void(int statusCode, const std::string& url)>;

    explicit WebView(World& world);
    ~WebView();
    WebView(const WebView&) = delete;
    WebView& operator=(const WebView&) = delete;

    // Settings.
    bool allowThirdPartyCookies = false;
    bool showSpinnerWhileLoading = false;
    void onPageFinished(PageFinished handler) { pageFinished_ = std::move(handler); }

    void load(const std::string& url);
    // Shown and hidden with a transition of `duration` seconds (recorded; the stand-in switches at once).
    void show(bool fade, bool edgeAnimation, float duration);
    void hide(bool fade, bool edgeAnimation, float duration);
    void setFrame(const WebViewFrame& frame) { frame_ = frame; }

    // The address of the page shown ("" before the first load finished).
    const std::string& url() const { return url_; }
    // The address last asked for.
    const std::string& requestedUrl() const { return requested_; }
    bool visible() const { return visible_; }
    float lastTransitionDuration() const { return duration_; }
    const WebViewFrame& frame() const { return frame_; }
    int loads() const { return loads_; }

private:
    struct Shared {
        std::string pendingUrl;
        bool pending = false;
    };
    World& world_;
    World::HookId hook_{};
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
    PageFinished pageFinished_;
    std::string url_, requested_;
    bool visible_ = false;
    float duration_ = 0;
    WebViewFrame frame_;
    int loads_ = 0;
};

} // namespace plat
